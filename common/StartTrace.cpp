#include "common/StartTrace.h"

#include <windows.h>

#include <string>

namespace {

// The trace file, opened on the first mark and kept open for the life of the process; null when
// no benchmark asked for marks.
HANDLE TraceFile() {
    static const HANDLE file = [] {
        wchar_t path[MAX_PATH] = {};
        const DWORD n = ::GetEnvironmentVariableW(L"KELVO_START_TRACE_FOR_TESTING", path, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return static_cast<HANDLE>(nullptr);
        const HANDLE h = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        return h == INVALID_HANDLE_VALUE ? static_cast<HANDLE>(nullptr) : h;
    }();
    return file;
}

}  // namespace

void MarkStartForTesting(const char* mark) {
    const HANDLE file = TraceFile();
    if (!file || !mark) return;
    LARGE_INTEGER now, freq;
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&freq);
    const long long us = static_cast<long long>(static_cast<double>(now.QuadPart) * 1e6 / static_cast<double>(freq.QuadPart));
    // One write per line in append mode, so the marks of several processes and threads never
    // interleave mid-line.
    const std::string line =
        std::to_string(::GetCurrentProcessId()) + " " + mark + " " + std::to_string(us) + "\n";
    DWORD written = 0;
    ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
