#include "tools/http/HttpRequestByCurl.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "HttpTestSupport.h"
#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "tools/http/CurlGlobal.h"
#include "tools/MemFileOperation.h"
#include "tools/ScopedHandle.h"

using HttpRequestByCURL::CGetByCurl;
using HttpRequestByCURL::HTTP_RESULT_CANCELLED;
using HttpRequestByCURL::HTTP_RESULT_FAILED;
using HttpRequestByCURL::HTTP_RESULT_OK;
using MemFileOperation::CMemOperation;

namespace {

std::string SinkText(const CMemOperation& sink) {
    // A sink may have no buffer, and a string must not be built from a null pointer.
    if (sink.Data() == nullptr) {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(sink.Data()), sink.Size());
}

struct Report {
    unsigned long long at;
    std::string total;
    std::string received;
};
// The callback is a plain function with no user argument, so reports are collected here. A test
// that uses the list clears it first, or reports of an earlier test would be counted.
std::vector<Report> g_reports;

void RecordProgress(const std::string& total, const std::string& received) {
    g_reports.push_back({HttpTest::NowMs(), total, received});
}

// A sink that refuses every byte, as a full disk would.
class RefusingSink : public CMemOperation {
public:
    // Reporting fewer bytes written than offered is how a sink signals failure; the transfer must
    // then fail as a whole.
    unsigned Write(const void*, unsigned, unsigned) override { return 0; }
};

// A sink whose memory runs out at the first byte.
class ThrowingSink : public CMemOperation {
public:
    unsigned Write(const void*, unsigned, unsigned) override { throw std::bad_alloc(); }
};

// A manual-reset completion event, unsignalled.
CScopedKernelHandle MakeEvent() {
    // Manual reset keeps the event signalled after a wait, so a test can also check it later with
    // a wait of 0.
    return CScopedKernelHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

// One reply and what must come of it: the result of Start and the exact text left in the sink,
// which is empty for the failures.
struct StatusCase {
    const char* name;
    std::string url;
    int result;
    std::string body;
};

class HttpRequestStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(HttpRequestStatusTest, Start_ResultAndSinkFollowTheReply) {
    const StatusCase& c = GetParam();
    CGetByCurl request;
    CMemOperation sink;
    request.m_pSink = &sink;
    request.SetUrl(c.url);
    unsigned long long started = HttpTest::NowMs();
    EXPECT_EQ(request.Start(), c.result);
    EXPECT_LT(HttpTest::NowMs() - started, 20000u) << "must not hang";
    EXPECT_EQ(request.IsSucceeded(), c.result == HTTP_RESULT_OK);
    EXPECT_EQ(SinkText(sink), c.body);
    // The handles must be released by the time Start returns, after failures as well as successes.
    EXPECT_FALSE(request.HoldsCurlHandlesForTesting());
}

// The 404 reply with an HTML body still expects an empty sink: an error page must not pass for
// downloaded data. An empty 204 reply, by contrast, is a success. The names become part of the
// test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, HttpRequestStatusTest,
    ::testing::Values(
        StatusCase{"Ok", TestEnv::ServiceUrl("/download/req-ok?size=70000"), HTTP_RESULT_OK,
                   HttpTest::Pattern(70000)},
        StatusCase{"OkWithoutLength", TestEnv::ServiceUrl("/download/req-nolen?size=3000&length=0"),
                   HTTP_RESULT_OK, HttpTest::Pattern(3000)},
        StatusCase{"NoContent", TestEnv::ServiceUrl("/status/204?empty=1"), HTTP_RESULT_OK, ""},
        StatusCase{"NotFoundWithHtmlBody",
                   TestEnv::ServiceUrl("/status/404?body=%3Chtml%3Enot%20found%3C/html%3E"),
                   HTTP_RESULT_FAILED, ""},
        StatusCase{"NotFoundWithoutBody", TestEnv::ServiceUrl("/status/404?empty=1"),
                   HTTP_RESULT_FAILED, ""},
        StatusCase{"ServerErrorWithoutBody", TestEnv::ServiceUrl("/status/500?empty=1"),
                   HTTP_RESULT_FAILED, ""},
        StatusCase{"EmptyUrl", "", HTTP_RESULT_FAILED, ""},
        StatusCase{"FileUrlRefused", "file:///C:/windows/win.ini", HTTP_RESULT_FAILED, ""},
        StatusCase{"UnresolvableHost", "http://no-such-host.invalid/", HTTP_RESULT_FAILED, ""},
        StatusCase{"ConnectionRefused", "http://127.0.0.1:1/", HTTP_RESULT_FAILED, ""}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

TEST(HttpRequestTest, Start_TruncatedReplyFails) {
    CGetByCurl request;
    CMemOperation sink;
    request.m_pSink = &sink;
    // The reply announces 20000 bytes but ends after 5000; a short body must not count as success.
    request.SetUrl(TestEnv::ServiceUrl("/download-truncated/req?size=20000&sent=5000"));
    EXPECT_EQ(request.Start(), HTTP_RESULT_FAILED);
    EXPECT_FALSE(request.IsSucceeded());
}

TEST(HttpRequestTest, Start_SinkRefusingDataFails) {
    CGetByCurl request;
    RefusingSink sink;
    request.m_pSink = &sink;
    request.SetUrl(TestEnv::ServiceUrl("/download/req-refused?size=1000"));
    EXPECT_EQ(request.Start(), HTTP_RESULT_FAILED);
}

TEST(HttpRequestTest, Start_SinkThrowingFailsTheTransferInsteadOfTheProcess) {
    CGetByCurl request;
    ThrowingSink sink;
    request.m_pSink = &sink;
    request.SetUrl(TestEnv::ServiceUrl("/download/req-throwing?size=1000"));
    EXPECT_EQ(request.Start(), HTTP_RESULT_FAILED);
    EXPECT_FALSE(request.HoldsCurlHandlesForTesting());
}

TEST(HttpRequestTest, Start_BodyPastTheBoundFailsQuickly) {
    const size_t bound = static_cast<size_t>(CurlGlobal::kMaxReplyBytes);
    struct BoundCase {
        const char* name;
        std::string path;
        const char* fault;  // fault fields for the path, or null
        int result;
    } cases[] = {
        {"endless", "/download/req-endless", R"("mode": "endless")", HTTP_RESULT_FAILED},
        {"announced", "/download/req-announced", R"("mode": "endless", "length": 1000000000000, "ms": 200)",
         HTTP_RESULT_FAILED},
        {"one byte over", "/download/req-over?length=0&size=" + std::to_string(bound + 1), nullptr,
         HTTP_RESULT_FAILED},
        {"at the bound", "/download/req-bound?length=0&size=" + std::to_string(bound), nullptr, HTTP_RESULT_OK},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.path.substr(0, c.path.find('?'));
        if (c.fault) {
            ASSERT_TRUE(TestSupport::SetFault(R"({"path": ")" + path + R"(", )" + c.fault + "}"));
        }
        CGetByCurl request;
        CMemOperation sink;
        request.m_pSink = &sink;
        request.SetUrl(TestEnv::ServiceUrl(c.path));
        const unsigned long long started = HttpTest::NowMs();
        EXPECT_EQ(request.Start(), c.result);
        EXPECT_LT(HttpTest::NowMs() - started, 5000u) << "the bound ends the transfer";
        if (c.fault) TestSupport::ClearFaults(path);
        EXPECT_LE(sink.Size(), bound);
        if (c.result == HTTP_RESULT_OK) {
            EXPECT_TRUE(SinkText(sink) == HttpTest::Pattern(bound));
        }
    }
}

TEST(HttpRequestTest, Start_WithoutTimeoutsWaitsForSlowReply) {
    CGetByCurl request;
    CMemOperation sink;
    request.m_pSink = &sink;
    request.SetUrl(TestEnv::ServiceUrl("/slow/req-no-limit?ms=2500&body=late"));
    EXPECT_EQ(request.Start(), HTTP_RESULT_OK);
    EXPECT_EQ(SinkText(sink), "late");
}

TEST(HttpRequestTest, Start_TotalTimeoutCutsSlowReply) {
    CGetByCurl request;
    CMemOperation sink;
    request.m_pSink = &sink;
    // The fourth value is the total limit. The other three are set far higher, so that none of
    // them can end the transfer first.
    request.SetTimeouts(100000, 100000, 100000, 2000);
    request.SetUrl(TestEnv::ServiceUrl("/slow/req-limit?ms=3000"));
    unsigned long long started = HttpTest::NowMs();
    EXPECT_EQ(request.Start(), HTTP_RESULT_FAILED);
    unsigned long long elapsed = HttpTest::NowMs() - started;
    // The lower bound shows that the limit ended the transfer and not an early error; the upper
    // one lies below the 3000 ms of the reply, so it was not simply waited for.
    EXPECT_GE(elapsed, 1800u);
    EXPECT_LT(elapsed, 2900u);
}

TEST(HttpRequestTest, Start_WaitingBlocksInsteadOfSpinning) {
    // A long total time-out makes libcurl ask for waits of seconds; the wait must still block.
    CGetByCurl request;
    CMemOperation sink;
    request.m_pSink = &sink;
    request.SetTimeouts(0, 0, 0, 8000);
    request.SetUrl(TestEnv::ServiceUrl("/slow/req-nospin?ms=2500"));
    EXPECT_EQ(request.Start(), HTTP_RESULT_OK);
    // Blocking waits of at most a tenth of a second each; a spinning loop makes thousands.
    EXPECT_LT(request.ActivityWaitsForTesting(), 200u);
    // Guards the check above: a counter that is not kept up would pass it with zero.
    EXPECT_GT(request.ActivityWaitsForTesting(), 0u);
}

TEST(HttpRequestTest, Progress_ReportsKnownTotalAtMostTwiceASecondAndEndsEqual) {
    g_reports.clear();
    CGetByCurl request;
    CMemOperation sink;
    request.m_pSink = &sink;
    request.m_pfnProgress = &RecordProgress;
    request.SetUrl(TestEnv::ServiceUrl("/paced/req-progress?size=120000&chunks=6&ms=400"));
    unsigned long long started = HttpTest::NowMs();
    ASSERT_EQ(request.Start(), HTTP_RESULT_OK);
    unsigned long long elapsed = HttpTest::NowMs() - started;
    ASSERT_GE(g_reports.size(), 2u);
    size_t unequal = 0;
    for (size_t i = 0; i < g_reports.size(); ++i) {
        EXPECT_EQ(g_reports[i].total, "120000");
        // A report with equal numbers is the closing one and may come right after another; the
        // spacing rule applies to the rest.
        if (g_reports[i].total != g_reports[i].received) {
            ++unequal;
            if (i > 0) {
                // Slightly under the half second, to allow for the coarseness of the clock.
                EXPECT_GT(g_reports[i].at - g_reports[i - 1].at, 450u);
            }
        }
    }
    // A transfer of 2000 ms may give at most 2000 / 500 + 1 = 5 such reports; the extra one is the
    // report at the start.
    EXPECT_LE(unequal, elapsed / 500 + 1);
    EXPECT_EQ(g_reports.back().received, "120000");
    EXPECT_EQ(sink.Size(), 120000u);
}

TEST(HttpRequestTest, Progress_SilentWhileTotalUnknown) {
    g_reports.clear();
    CGetByCurl request;
    CMemOperation sink;
    request.m_pSink = &sink;
    request.m_pfnProgress = &RecordProgress;
    request.SetUrl(TestEnv::ServiceUrl("/paced/req-progress-nolen?size=30000&chunks=3&ms=300&length=0"));
    ASSERT_EQ(request.Start(), HTTP_RESULT_OK);
    // Without a length in the reply there is no total to show, so the callback must stay silent
    // although the data arrives in pieces.
    EXPECT_TRUE(g_reports.empty());
    EXPECT_EQ(sink.Size(), 30000u);
}

TEST(HttpRequestTest, SetHeadersAndUserAgent_AreSent) {
    CGetByCurl request;
    CMemOperation sink;
    request.m_pSink = &sink;
    std::list<std::string> headers = {"X-Kelvo-One: first", "X-Kelvo-Two: second value"};
    request.SetHeaders(headers);
    request.SetUserAgent("KelvoTest/1.0");
    request.SetUrl(TestEnv::ServiceUrl("/echo-headers/req"));
    ASSERT_EQ(request.Start(), HTTP_RESULT_OK);
    std::string text = SinkText(sink);
    // The line end is part of the search, so a value with anything added or cut off does not
    // match.
    EXPECT_NE(text.find("X-Kelvo-One: first\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("X-Kelvo-Two: second value\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("User-Agent: KelvoTest/1.0\r\n"), std::string::npos) << text;

    // The set-up was cleared with the transfer: the next one sends neither.
    CMemOperation second;
    // A fresh sink, so the headers echoed by the first request cannot be found again in the second
    // text.
    request.m_pSink = &second;
    request.SetUrl(TestEnv::ServiceUrl("/echo-headers/req-second"));
    ASSERT_EQ(request.Start(), HTTP_RESULT_OK);
    text = SinkText(second);
    EXPECT_EQ(text.find("X-Kelvo-One"), std::string::npos) << text;
    EXPECT_EQ(text.find("User-Agent"), std::string::npos) << text;
}

TEST(HttpRequestTest, Reuse_NeedsUrlAgainAndRunsNewTransfer) {
    CGetByCurl request;
    CMemOperation sink;
    request.m_pSink = &sink;
    request.SetUrl(TestEnv::ServiceUrl("/download/req-reuse?size=100"));
    ASSERT_EQ(request.Start(), HTTP_RESULT_OK);
    EXPECT_FALSE(request.HoldsCurlHandlesForTesting());
    EXPECT_EQ(request.Start(), HTTP_RESULT_FAILED) << "the URL was cleared";
    request.SetUrl(TestEnv::ServiceUrl("/download/req-reuse?size=200"));
    ASSERT_EQ(request.Start(), HTTP_RESULT_OK);
    // The sink is not set again, yet holds exactly the 200 new bytes: the pointer outlives the
    // transfer, and the 100 bytes of the first one are replaced, not added to.
    EXPECT_EQ(SinkText(sink), HttpTest::Pattern(200));
    EXPECT_FALSE(request.HoldsCurlHandlesForTesting());
}

TEST(HttpRequestTest, AsyncStart_ReturnsAtOnceAndSignalsCompletion) {
    CGetByCurl request;
    CMemOperation sink;
    CScopedKernelHandle done = MakeEvent();
    request.m_pSink = &sink;
    // The event is what makes Start asynchronous: it then returns a non-zero value at once and
    // leaves the work to a worker thread.
    request.SetCompletionEvent(done.Get());
    request.SetUrl(TestEnv::ServiceUrl("/slow/req-async?ms=1000&body=async%20body"));
    unsigned long long started = HttpTest::NowMs();
    EXPECT_NE(request.Start(), 0);
    // Below the 1000 ms delay of the reply, so Start cannot have waited for it.
    EXPECT_LT(HttpTest::NowMs() - started, 800u);
    // The worker writes to the sink until it signals, so the result and the text are read only
    // after this wait.
    ASSERT_EQ(WaitForSingleObject(done.Get(), 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(request.IsSucceeded());
    EXPECT_EQ(SinkText(sink), "async body");
}

TEST(HttpRequestTest, AsyncStart_FailureStillSignalsCompletion) {
    CGetByCurl request;
    CMemOperation sink;
    CScopedKernelHandle done = MakeEvent();
    request.m_pSink = &sink;
    request.SetCompletionEvent(done.Get());
    request.SetUrl(TestEnv::ServiceUrl("/status/503?empty=1"));
    EXPECT_NE(request.Start(), 0);
    // A failed transfer must signal too, or a caller waiting for the event would wait forever.
    ASSERT_EQ(WaitForSingleObject(done.Get(), 10000), WAIT_OBJECT_0);
    EXPECT_FALSE(request.IsSucceeded());
}

TEST(HttpRequestTest, Stop_CancelsAsyncTransferAndWaitsForWorker) {
    // On the heap, so that the test can destroy the object at a chosen moment and not at the end
    // of the scope.
    auto request = std::make_unique<CGetByCurl>();
    CMemOperation sink;
    CScopedKernelHandle done = MakeEvent();
    request->m_pSink = &sink;
    request->SetCompletionEvent(done.Get());
    request->SetUrl(TestEnv::ServiceUrl("/slow/req-stop-async?ms=5000"));
    ASSERT_NE(request->Start(), 0);
    // Gives the worker time to be in the middle of the request, so that Stop has a running
    // transfer to cancel.
    Sleep(300);
    unsigned long long started = HttpTest::NowMs();
    request->Stop();
    EXPECT_LT(HttpTest::NowMs() - started, 1500u);
    // Stop returned only after the worker let go: the completion came, the handles are gone,
    // and the object may be deleted at once.
    EXPECT_EQ(WaitForSingleObject(done.Get(), 0), WAIT_OBJECT_0);
    EXPECT_FALSE(request->IsSucceeded());
    EXPECT_FALSE(request->HoldsCurlHandlesForTesting());
    request->SetUrl(TestEnv::ServiceUrl("/download/req-after-stop?size=10"));
    EXPECT_EQ(request->Start(), HTTP_RESULT_OK);
    request.reset();
}

TEST(HttpRequestTest, Stop_FromAnotherThreadCancelsSynchronousTransfer) {
    CGetByCurl request;
    CMemOperation sink;
    request.m_pSink = &sink;
    request.SetUrl(TestEnv::ServiceUrl("/slow/req-stop-sync?ms=5000"));
    int result = 0;
    unsigned long long started = HttpTest::NowMs();
    // No event is set, so Start blocks this extra thread and Stop can come from the test's own
    // thread.
    std::thread transfer([&] { result = request.Start(); });
    Sleep(300);
    request.Stop();
    // Joining first makes it valid to read the result, which the other thread writes.
    transfer.join();
    EXPECT_EQ(result, HTTP_RESULT_CANCELLED);
    EXPECT_LT(HttpTest::NowMs() - started, 2000u);
    EXPECT_FALSE(request.IsSucceeded());
}

CGetByCurl* g_stoppedFromProgress = nullptr;

void StopOnFirstReport(const std::string&, const std::string&) {
    // This runs inside the transfer that is to be stopped, so Stop must return without waiting for
    // that transfer to end, or neither would finish.
    g_stoppedFromProgress->Stop();
}

TEST(HttpRequestTest, Stop_FromProgressCallbackEndsTransferAsCancelled) {
    CGetByCurl request;
    CMemOperation sink;
    g_stoppedFromProgress = &request;
    request.m_pSink = &sink;
    request.m_pfnProgress = &StopOnFirstReport;
    request.SetUrl(TestEnv::ServiceUrl("/paced/req-stop-progress?size=50000&chunks=5&ms=800"));
    unsigned long long started = HttpTest::NowMs();
    EXPECT_EQ(request.Start(), HTTP_RESULT_CANCELLED);
    // Four gaps of 800 ms add up to 3200 ms, so staying under 2500 shows that the rest was not
    // waited for.
    EXPECT_LT(HttpTest::NowMs() - started, 2500u);
    EXPECT_FALSE(request.HoldsCurlHandlesForTesting());
}

TEST(HttpRequestTest, Stop_OnIdleObjectClearsSetUp) {
    CGetByCurl request;
    CMemOperation sink;
    request.m_pSink = &sink;
    request.SetUrl(TestEnv::ServiceUrl("/download/req-idle?size=10"));
    request.Stop();
    // Stopping twice with nothing running must do no harm and return.
    request.Stop();
    EXPECT_EQ(request.Start(), HTTP_RESULT_FAILED) << "Stop forgot the URL";
}

}  // namespace
