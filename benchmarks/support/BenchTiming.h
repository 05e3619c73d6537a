// Timing helpers of the benchmark programs: a millisecond clock and the median of the runs.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace Bench {

// Milliseconds from the performance counter.
inline double NowMs() {
    static const LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

// The median of the runs; 0 when there were none.
inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace Bench
