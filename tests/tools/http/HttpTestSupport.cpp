#include "HttpTestSupport.h"

#include <windows.h>

#include <cstdlib>

#include "ServiceLog.h"

namespace HttpTest {

std::string Pattern(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        data[i] = static_cast<char>(i % 251);
    }
    return data;
}

int BlackholePort() {
    std::string reply;
    if (TestSupport::StandInRequest("POST", "/__blackhole", "", &reply) != 200) {
        return 0;
    }
    // The port follows the first colon; a reply without one gives 0, like a failed request.
    size_t colon = reply.find(':');
    return colon == std::string::npos ? 0 : std::atoi(reply.c_str() + colon + 1);
}

unsigned long long NowMs() {
    return GetTickCount64();
}

}  // namespace HttpTest
