// The plug-in's WinHTTP request classes against the service stand-in: the bodies and headers
// they send (read back from the stand-in's request log) and what they make of the replies.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReportDecoding.h"
#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "installer/stat/HttpRequestByWinHttp.h"
#include "installer/stat/NurvMemOperation.h"
#include "tools/ScopedHandle.h"

namespace {

using HttpRequestVel::CHttpTransByPost;
using HttpRequestVel::TPostFieldInfo;
using MemFileOperation::CNurvMemOperation;

// Global because the callback receives no pointer to the running test; SetUp empties it so that no
// calls from an earlier test remain.
std::vector<std::pair<std::string, std::string>> g_progress;

void RecordProgress(const std::string& total, const std::string& received) {
    g_progress.emplace_back(total, received);
}

// One POST request with its sink and the streams of its fields.
class PostRequest : public testing::Test {
protected:
    void SetUp() override {
        g_progress.clear();
        m_request.m_pSink = &m_sink;
    }

    // Fields are sent in the order they are added. The request holds only a raw pointer to each
    // stream, while m_streams owns it; growth of that vector moves the unique_ptrs but not the
    // streams, so earlier pointers stay valid.
    void AddField(const std::string& name, const std::string& data, bool isFile = false,
                  const char* fileName = "") {
        m_streams.push_back(std::make_unique<CNurvMemOperation>(data.data(), static_cast<std::uint32_t>(data.size())));
        TPostFieldInfo field;
        field.name = name;
        field.data = m_streams.back().get();
        field.isFile = isFile;
        // Cuts a longer name to the size of the array and still ends it with a zero.
        lstrcpynA(field.fileName, fileName, sizeof(field.fileName));
        m_request.m_fields.push_back(field);
    }

    // Runs the request on this thread and gives the stand-in's log entry of it.
    Json::Value Post(const std::string& path) {
        // Taken before the request starts, so that entries of earlier requests to the same path
        // are not counted.
        const long long seq = TestSupport::LogSequence();
        m_request.SetUrl(TestEnv::ServiceUrl(path));
        // Without a completion event the request runs inside Start. Its 0 does not mean success:
        // an empty URL and a refused connection give 0 as well, so tests must ask IsSucceeded.
        EXPECT_EQ(0, m_request.Start());
        const Json::Value logged = TestSupport::LoggedEntries(path, seq);
        // No entry, or more than one, gives a null value, which fails the callers' isObject
        // checks.
        return logged.size() == 1 ? logged[0] : Json::Value();
    }

    // Built with an explicit size, because the received bytes have no terminating zero to rely on.
    std::string SinkText() const {
        return std::string(reinterpret_cast<const char*>(m_sink.Data()), m_sink.Size());
    }

    CHttpTransByPost m_request;
    CNurvMemOperation m_sink;
    std::vector<std::unique_ptr<CNurvMemOperation>> m_streams;
};

TEST_F(PostRequest, UrlEncodedField_IsSentAsAmpersandNameEqualsData) {
    AddField("installparam", "abc");
    const Json::Value logged = Post("/echo/nurv-urlencoded");
    ASSERT_TRUE(logged.isObject());
    EXPECT_EQ("POST", logged["method"].asString());
    EXPECT_EQ("&installparam=abc", logged["body"].asString());
    // One "&", twelve characters of name, one "=" and three of data: 1 + 12 + 1 + 3 = 17.
    EXPECT_EQ(17, logged["body_length"].asInt());
    EXPECT_EQ("application/x-www-form-urlencoded", logged["headers"]["Content-Type"].asString());
    EXPECT_EQ("Mozilla/5.0 (Windows NT 5.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/30.0.1599.101 Safari/537.36",
              logged["headers"]["User-Agent"].asString());
    EXPECT_TRUE(m_request.IsSucceeded());
    // The echo reply is JSON that repeats the length it received, so finding it in the sink proves
    // the way back as well.
    EXPECT_NE(std::string::npos, SinkText().find("\"body_length\": 17")) << SinkText();
    EXPECT_EQ(17u, m_request.GetBodyLength());
}

// Data goes out as it is, with "+", "/", "=" and blanks unescaped. A caller whose receiver decodes
// form data has to escape the values before adding them.
TEST_F(PostRequest, UrlEncodedFields_AreJoinedByAmpersandsUnescaped) {
    AddField("a", "1+2/3=");
    AddField("b", "x y");
    const Json::Value logged = Post("/echo/nurv-two-fields");
    EXPECT_EQ("&a=1+2/3=&b=x y", logged["body"].asString());
    EXPECT_TRUE(m_request.IsSucceeded());
}

// One file field switches the body to multipart. Every line break counts: the part opens with a
// break and "--", a blank line parts its headers from the data, and the last boundary carries a
// further "--".
TEST_F(PostRequest, FileField_IsSentAsMultipartWithTheBoundary) {
    AddField("upload", "DATA", true, "report.bin");
    const Json::Value logged = Post("/echo/nurv-file");
    const std::string boundary = HttpRequestVel::kBoundaryText;
    const std::string expected = "\r\n--" + boundary + "\r\n" +
                                 "Content-Disposition:form-data;name=\"upload\";filename=\"report.bin\"\r\n"
                                 "Content-Type:application/octet-stream\r\n\r\n"
                                 "DATA" +
                                 "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(expected, logged["body"].asString());
    EXPECT_EQ("multipart/form-data; boundary=" + boundary, logged["headers"]["Content-Type"].asString());
    EXPECT_TRUE(m_request.IsSucceeded());
}

// The length is computed apart from the sending, so the two can drift when the format of a part
// changes. The fields cover a plain value, a large file and empty data.
TEST_F(PostRequest, GetBodyLength_MatchesTheBytesSentForMixedFields) {
    AddField("plain", "1");
    // A file name without the file flag is ignored: the blank line follows directly after
    // name="named", with no filename and no content type.
    AddField("named", "two", false, "named.txt");
    AddField("file", std::string(2500, 'f'), true, "big.bin");
    AddField("empty", "");
    const Json::Value logged = Post("/echo/nurv-mixed");
    ASSERT_TRUE(logged.isObject());
    EXPECT_EQ(static_cast<int>(m_request.GetBodyLength()), logged["body_length"].asInt());
    EXPECT_NE(std::string::npos, logged["body"].asString().find("name=\"named\"\r\n\r\ntwo"));
    EXPECT_TRUE(m_request.IsSucceeded());
}

TEST_F(PostRequest, LargeReply_ReachesTheSinkWholeAndReportsTheEnd) {
    m_request.m_pfnProgress = &RecordProgress;
    AddField("installparam", "abc");
    Post("/download/nurv-large?size=3000");
    EXPECT_TRUE(m_request.IsSucceeded());
    ASSERT_EQ(3000u, m_sink.Size());
    // The expected bytes repeat every 251, a prime, so a lost or doubled block of 256 bytes would
    // shift the pattern and be noticed: byte 250 is 250, byte 251 is 0, byte 256 is 5.
    for (unsigned i = 0; i < 3000; ++i)
        ASSERT_EQ(i % 251, m_sink.Data()[i]) << "byte " << i;
    EXPECT_EQ("3000", m_request.ContentLengthText());
    ASSERT_FALSE(g_progress.empty());
    // Only the last call is fixed, since the number of calls depends on how the reply is split up
    // on its way.
    EXPECT_EQ(std::make_pair(std::string("3000"), std::string("3000")), g_progress.back());
}

TEST_F(PostRequest, ReplyWithoutSink_IsNotASuccess) {
    // Undoes what SetUp attached, so the reply has nowhere to go.
    m_request.m_pSink = nullptr;
    AddField("installparam", "abc");
    Post("/echo/nurv-no-sink");
    EXPECT_FALSE(m_request.IsSucceeded());
}

// The request was sent, but the reply never came: the transfer failed.
TEST_F(PostRequest, ConnectionResetAfterSending_IsNotASuccess) {
    const std::string path = "/echo/nurv-reset";
    TestSupport::SetFault("{\"path\": \"" + path + "\", \"mode\": \"reset\"}");
    AddField("installparam", "abc");
    const Json::Value logged = Post(path);
    // Cleared before the checks, so that no later request to this path meets the fault.
    TestSupport::ClearFaults(path);
    EXPECT_TRUE(logged.isObject()) << "the request reached the stand-in";
    EXPECT_FALSE(m_request.IsSucceeded());
}

TEST_F(PostRequest, ReplyCutShortOfItsLength_IsNotASuccess) {
    const std::string path = "/download/nurv-truncated";
    TestSupport::SetFault("{\"path\": \"" + path + "\", \"mode\": \"truncated\", \"bytes\": 100}");
    AddField("installparam", "abc");
    // The fault is registered for the bare path, while the request adds the size: 2000 bytes are
    // asked for and the fault is set to 100.
    m_request.SetUrl(TestEnv::ServiceUrl(path + "?size=2000"));
    m_request.Start();
    TestSupport::ClearFaults(path);
    EXPECT_FALSE(m_request.IsSucceeded());
}

TEST_F(PostRequest, EmptyUrl_SendsNothingAndFails) {
    AddField("installparam", "abc");
    m_request.SetUrl("");
    EXPECT_EQ(0, m_request.Start());
    EXPECT_FALSE(m_request.IsSucceeded());
}

TEST_F(PostRequest, RefusedConnection_FailsWithoutHanging) {
    AddField("installparam", "abc");
    m_request.SetUrl("http://127.0.0.1:1/box/login/install");
    // The unsigned difference below stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x100 gives 512 ms.
    const DWORD started = GetTickCount();
    EXPECT_EQ(0, m_request.Start());
    EXPECT_FALSE(m_request.IsSucceeded());
    EXPECT_LT(GetTickCount() - started, 20000u);
}

// The field is added once and must be sent whole a second time, so a failed run may neither use up
// its stream nor leave anything behind in the body.
TEST_F(PostRequest, Start_AgainAfterAFailureRunsAFreshRequest) {
    AddField("installparam", "again");
    m_request.SetUrl("http://127.0.0.1:1/box/login/install");
    m_request.Start();
    ASSERT_FALSE(m_request.IsSucceeded());
    const Json::Value logged = Post("/echo/nurv-again");
    EXPECT_EQ("&installparam=again", logged["body"].asString());
    EXPECT_TRUE(m_request.IsSucceeded());
}

TEST_F(PostRequest, Start_WhileTheWorkerRunsReturnsWaitTimeout) {
    // Manual reset: once signalled, the event stays so, even if the worker finishes before the
    // wait begins.
    CScopedKernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_NE(nullptr, done.Get());
    AddField("installparam", "abc");
    m_request.SetUrl(TestEnv::ServiceUrl("/slow/nurv-busy?ms=1500"));
    m_request.SetTimeouts(0, 10000, 10000, 10000);
    m_request.SetCompletionEvent(done.Get());
    // With a completion event set, Start returns at once and gives the worker's handle as an int.
    // The slow reply of 1500 ms keeps that worker busy while the second Start is tried.
    const int worker = m_request.Start();
    EXPECT_NE(0, worker);
    EXPECT_EQ(static_cast<int>(WAIT_TIMEOUT), m_request.Start());
    // The sink and the result belong to the worker until the event is signalled, so they are read
    // only after this wait.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done.Get(), 20000));
    EXPECT_TRUE(m_request.IsSucceeded());
    EXPECT_EQ("slow reply", SinkText());
    // The worker has ended (or is about to): wait for it before the object goes.
    WaitForSingleObject(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(worker)), 5000);
}

// The query keeps its "?", so path and extraInfo joined give back the full request target.
TEST(SplitUrl, SplitUrl_GivesHostPortPathAndQuery) {
    HttpRequestVel::TUrlParts parts;
    ASSERT_TRUE(HttpRequestVel::SplitUrl("http://127.0.0.1:18086/box/login/install?x=1&y=2", parts));
    EXPECT_EQ("127.0.0.1", parts.host);
    EXPECT_EQ(18086, parts.port);
    EXPECT_EQ("/box/login/install", parts.path);
    EXPECT_EQ("?x=1&y=2", parts.extraInfo);
    EXPECT_FALSE(HttpRequestVel::SplitUrl("not a url", parts));
}

}  // namespace
