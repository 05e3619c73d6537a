#include "tools/http/SimpleHttpByCurl.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "HttpTestSupport.h"
#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "tools/http/CurlGlobal.h"

namespace {

// The result is a libcurl code, not an HTTP status, and the body is compared on failure too.
struct GetCase {
    const char* name;
    std::string url;
    int result;
    std::string body;
};

class SimpleGetTest : public ::testing::TestWithParam<GetCase> {};

TEST_P(SimpleGetTest, Get_ReturnsCurlResultAndBodyWhateverTheStatus) {
    const GetCase& c = GetParam();
    std::string response;
    unsigned long long started = HttpTest::NowMs();
    EXPECT_EQ(CSimpleHttpByCurl().Get(c.url, &response), c.result);
    EXPECT_LT(HttpTest::NowMs() - started, 11000u) << "must not hang";
    EXPECT_EQ(response, c.body);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, SimpleGetTest,
    ::testing::Values(
        GetCase{"Ok", TestEnv::ServiceUrl("/download/simple-ok?size=40000"), CURLE_OK,
                HttpTest::Pattern(40000)},
        GetCase{"NotFoundKeepsBody", TestEnv::ServiceUrl("/status/404?body=missing%20page"),
                CURLE_OK, "missing page"},
        GetCase{"ServerErrorWithoutBody", TestEnv::ServiceUrl("/status/500?empty=1"), CURLE_OK, ""},
        GetCase{"EmptyUrl", "", CURLE_URL_MALFORMAT, ""},
        GetCase{"FileUrlRefused", "file:///C:/windows/win.ini", CURLE_UNSUPPORTED_PROTOCOL, ""},
        GetCase{"UnresolvableHost", "http://no-such-host.invalid/", CURLE_COULDNT_RESOLVE_HOST, ""},
        GetCase{"ConnectionRefused", "http://127.0.0.1:1/", CURLE_COULDNT_CONNECT, ""},
        GetCase{"Truncated", TestEnv::ServiceUrl("/download-truncated/simple?size=1000&sent=400"),
                CURLE_PARTIAL_FILE, HttpTest::Pattern(400)}),
    [](const ::testing::TestParamInfo<GetCase>& info) { return std::string(info.param.name); });

// The string is not cleared first, so a caller that reuses one has to empty it between calls.
TEST(SimpleHttpTest, Get_AppendsToTheResponse) {
    std::string response = "before:";
    EXPECT_EQ(CSimpleHttpByCurl().Get(TestEnv::ServiceUrl("/status/200?body=after"), &response),
              CURLE_OK);
    EXPECT_EQ(response, "before:after");
}

// The reply needs a body, here one byte: CURLE_WRITE_ERROR means that received data was not
// accepted.
TEST(SimpleHttpTest, Get_WithoutResponseStringFailsAsWriteError) {
    EXPECT_EQ(CSimpleHttpByCurl().Get(TestEnv::ServiceUrl("/status/200?body=x"), nullptr),
              CURLE_WRITE_ERROR);
}

// The echo must match byte for byte: the plus sign, the ready-made %2B and the two non-ASCII bytes
// go out unchanged. Encoding the fields is therefore the caller's job.
TEST(SimpleHttpTest, Post_SendsFieldsRawWithFormContentType) {
    std::string response;
    ASSERT_EQ(CSimpleHttpByCurl().Post(TestEnv::ServiceUrl("/echo-body/simple-post"),
                                       "a=1+2&b=%2B/=&c=\xD6\xD0", &response),
              CURLE_OK);
    EXPECT_EQ(response, "a=1+2&b=%2B/=&c=\xD6\xD0");
    std::string logged = TestSupport::LastLogged("/echo-body/simple-post");
    EXPECT_NE(logged.find("\"method\": \"POST\""), std::string::npos) << logged;
    EXPECT_NE(logged.find("application/x-www-form-urlencoded"), std::string::npos) << logged;
}

TEST(SimpleHttpTest, Post_StopsAtFirstNul) {
    // The explicit length 7 keeps the NUL and "b=2" in the string; without it the constructor
    // itself would stop at "a=1" and the test would prove nothing.
    std::string fields("a=1\0b=2", 7);
    std::string response;
    ASSERT_EQ(CSimpleHttpByCurl().Post(TestEnv::ServiceUrl("/echo-body/simple-nul"), fields, &response),
              CURLE_OK);
    EXPECT_EQ(response, "a=1");
}

// The route returns the request's headers as its body, so a header that was sent would show up in
// the response.
TEST(SimpleHttpTest, Get_SendsNoUserAgentAndNoProxyHeaders) {
    std::string response;
    ASSERT_EQ(CSimpleHttpByCurl().Get(TestEnv::ServiceUrl("/echo-headers/simple"), &response),
              CURLE_OK);
    EXPECT_EQ(response.find("User-Agent"), std::string::npos) << response;
    EXPECT_EQ(response.find("Proxy"), std::string::npos) << response;
}

TEST(SimpleHttpTest, Get_ConcurrentCallsOnSeveralThreads) {
    const int kThreads = 6;
    // Starts at -1, which differs from CURLE_OK, so a slot that was not written fails the check.
    std::vector<int> results(kThreads, -1);
    std::vector<std::string> bodies(kThreads);
    std::vector<std::thread> threads;
    CSimpleHttpByCurl http;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop goes on changing it. The vectors already
        // have their full size, so the threads write to separate elements that do not move,
        // without a lock.
        threads.emplace_back([&, i] {
            results[i] = http.Get(TestEnv::ServiceUrl("/paced/simple-threads?size=20000&chunks=2&ms=200"),
                                  &bodies[i]);
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(results[i], CURLE_OK);
        EXPECT_EQ(bodies[i], HttpTest::Pattern(20000));
    }
}

// Each reply the client keeps in memory has a bound: past it the call fails at once and hands
// on nothing (an endless blank padding after a valid reply would otherwise parse as that reply).
TEST(SimpleHttpTest, ReplyPastTheBound_FailsQuicklyAndAddsNothing) {
    const size_t bound = static_cast<size_t>(CurlGlobal::kMaxReplyBytes);
    struct BoundCase {
        const char* name;
        std::string path;
        const char* fault;  // fault fields for the path, or null
        int result;
        std::string body;  // what the call adds to the response
    } cases[] = {
        {"endless", "/echo-body/simple-endless", R"("mode": "endless")", CURLE_FILESIZE_EXCEEDED, ""},
        {"announced", "/echo-body/simple-announced", R"("mode": "endless", "length": 1000000000000, "ms": 200)",
         CURLE_FILESIZE_EXCEEDED, ""},
        {"one byte over", "/download/simple-over?length=0&size=" + std::to_string(bound + 1), nullptr,
         CURLE_FILESIZE_EXCEEDED, ""},
        {"at the bound", "/download/simple-bound?length=0&size=" + std::to_string(bound), nullptr, CURLE_OK,
         HttpTest::Pattern(bound)},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.path.substr(0, c.path.find('?'));
        if (c.fault) {
            ASSERT_TRUE(TestSupport::SetFault(R"({"path": ")" + path + R"(", )" + c.fault + "}"));
        }
        std::string response = "before:";
        const unsigned long long started = HttpTest::NowMs();
        const int result = CSimpleHttpByCurl().Post(TestEnv::ServiceUrl(c.path), "{\"NeedUpdate\": true}", &response);
        const unsigned long long elapsed = HttpTest::NowMs() - started;
        if (c.fault) TestSupport::ClearFaults(path);
        EXPECT_EQ(result, c.result);
        EXPECT_LT(elapsed, 5000u) << "the bound ends the call, not the time-out";
        EXPECT_TRUE(response == "before:" + c.body) << response.size();
    }
}

TEST(SimpleHttpTest, Get_TimesOutConnectingAfterEightSecondsAndInTotalAfterTen) {
    // Both slow cases run side by side, so the program waits about ten seconds, not eighteen.
    int blackhole = HttpTest::BlackholePort();
    // Checked before a thread starts, as returning past a joinable std::thread would end the
    // program.
    ASSERT_NE(blackhole, 0);
    struct TimeoutCase {
        const char* name;
        std::string url;
        // The windows meet at 9500 ms, so a connect timeout cannot pass for a total timeout or the
        // reverse.
        unsigned long long minMs;
        unsigned long long maxMs;
        std::string body;
        int result = -1;
        std::string response;
        unsigned long long elapsed = 0;
    };
    // The stall of 13000 ms is longer than the upper limit of 12000, so waiting for the server to
    // finish would fail the test. The half that arrived, "01234", must remain in the response.
    std::vector<TimeoutCase> cases = {
        // The server never accepts the connection.
        {"connect", "http://127.0.0.1:" + std::to_string(blackhole) + "/", 7500, 9500, ""},
        // The server accepts and sends half the body, then stalls past the total.
        {"total", TestEnv::ServiceUrl("/slow/simple-total?ms=13000&phase=body&body=0123456789"),
         9500, 12000, "01234"},
    };
    std::vector<std::thread> threads;
    for (TimeoutCase& c : cases) {
        // The capture refers to the vector's element itself, so cases must not grow while the
        // threads run.
        threads.emplace_back([&c] {
            unsigned long long started = HttpTest::NowMs();
            c.result = CSimpleHttpByCurl().Get(c.url, &c.response);
            c.elapsed = HttpTest::NowMs() - started;
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (const TimeoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, CURLE_OPERATION_TIMEDOUT);
        EXPECT_GE(c.elapsed, c.minMs);
        EXPECT_LT(c.elapsed, c.maxMs);
        EXPECT_EQ(c.response, c.body);
    }
}

}  // namespace
