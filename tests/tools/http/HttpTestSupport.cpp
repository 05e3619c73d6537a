#include "HttpTestSupport.h"

#include <windows.h>

#include <cstdlib>

#include "TestEnvironment.h"
#include "tools/http/SimpleHttpByCurl.h"

namespace HttpTest {

std::string Pattern(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        data[i] = static_cast<char>(i % 251);
    }
    return data;
}

bool SetFault(const std::string& faultJson) {
    std::string reply;
    return CSimpleHttpByCurl().Post(TestEnv::ServiceUrl("/__fault"), faultJson, &reply) == 0 &&
           reply == "ok";
}

int LoggedRequestCount(const std::string& path) {
    std::string reply;
    if (CSimpleHttpByCurl().Get(TestEnv::ServiceUrl("/__log/count?path=" + path), &reply) != 0 ||
        reply.empty()) {
        return -1;
    }
    return std::atoi(reply.c_str());
}

std::string LastLoggedRequest(const std::string& path) {
    std::string reply;
    if (CSimpleHttpByCurl().Get(TestEnv::ServiceUrl("/__log/last?path=" + path), &reply) != 0) {
        return std::string();
    }
    return reply == "null" ? std::string() : reply;
}

int BlackholePort() {
    std::string reply;
    if (CSimpleHttpByCurl().Post(TestEnv::ServiceUrl("/__blackhole"), "", &reply) != 0) {
        return 0;
    }
    size_t colon = reply.find(':');
    return colon == std::string::npos ? 0 : std::atoi(reply.c_str() + colon + 1);
}

unsigned long long NowMs() {
    return GetTickCount64();
}

}  // namespace HttpTest
