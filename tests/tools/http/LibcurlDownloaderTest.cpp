#include "tools/http/LibcurlDownloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "HttpTestSupport.h"
#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "tools/ScopedHandle.h"

namespace {

// The first call returns the length with the terminating NUL, so the string is made one shorter.
// For "ab" n is 3, the string holds 2 characters and the second call puts its NUL on the string's
// own terminator. A failed conversion has n = 0 and gives an empty string.
std::string ToAnsi(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) {
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &result[0], n, nullptr, nullptr);
    }
    return result;
}

// A folder of that name counts as well, and a failed query counts as absent.
bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Binary mode keeps line ends as they are. A file that cannot be opened reads as empty, so an
// empty result does not prove that the file exists.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held; the stream's destructor flushes and closes it before the caller
// goes on.
void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

class ProgressRecorder : public CLibcurlCallback {
public:
    void OnProgress(void* userData, double total, double received) override {
        reports.push_back({userData, total, received});
    }
    struct Report {
        void* userData;
        double total;
        double received;
    };
    // Kept in order of arrival, so back() is the last report of the transfer.
    std::vector<Report> reports;
};

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = TestEnv::MakeTempFolder(L"dl");
        ASSERT_FALSE(m_folder.empty());
    }
    // RemoveDirectoryW takes an empty folder only, so the files go first. Subfolders are not
    // entered: a test that makes one has to remove it itself.
    void TearDown() override {
        WIN32_FIND_DATAW found;
        CScopedFindHandle find(FindFirstFileW((m_folder + L"*").c_str(), &found));
        if (find) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    DeleteFileW((m_folder + found.cFileName).c_str());
                }
            } while (FindNextFileW(find.Get(), &found));
        }
        RemoveDirectoryW(m_folder.c_str());
    }
    std::string Path(const std::wstring& name) const { return ToAnsi(m_folder + name); }

    // Must end with a separator, because file names and the "*" pattern are appended to it
    // directly.
    std::wstring m_folder;
};

struct FetchCase {
    const char* name;
    std::string path;
    bool ok;
    std::string content;  // expected file content when ok
};

// WithParamInterface adds GetParam without bringing in a second ::testing::Test base, which
// TestWithParam would do.
class DownloaderFetchTest : public DownloaderTest, public ::testing::WithParamInterface<FetchCase> {};

// The file must exist exactly when the call reports success. An empty body with a good status
// still leaves a file of zero bytes, while a body cut off at 20000 of 50000 bytes leaves none. The
// 404 with a page checks that error text is not kept as if it were the download.
TEST_P(DownloaderFetchTest, FetchToFile_OnlyFinishedDownloadsLeaveAFile) {
    const FetchCase& c = GetParam();
    std::string file = Path(L"target.bin");
    {
        CLibcurlDownloader downloader;
        EXPECT_EQ(downloader.FetchToFile(TestEnv::ServiceUrl(c.path).c_str(), file.c_str()), c.ok);
    }
    // Existence is asserted before the content: a missing file reads as "" and would otherwise
    // satisfy the Empty case.
    ASSERT_EQ(FileExists(file), c.ok);
    if (c.ok) {
        EXPECT_EQ(ReadFile(file), c.content);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, DownloaderFetchTest,
    ::testing::Values(
        FetchCase{"WithLength", "/download/dl-length?size=150000", true, HttpTest::Pattern(150000)},
        FetchCase{"WithoutLength", "/download/dl-nolength?size=9000&length=0", true,
                  HttpTest::Pattern(9000)},
        FetchCase{"Empty", "/download/dl-empty?size=0", true, ""},
        FetchCase{"Truncated", "/download-truncated/dl?size=50000&sent=20000", false, ""},
        FetchCase{"NotFoundWithBody", "/status/404?body=%3Chtml%3Egone%3C/html%3E", false, ""},
        FetchCase{"NotFoundWithoutBody", "/status/404?empty=1", false, ""},
        FetchCase{"ServerError", "/status/500", false, ""}),
    [](const ::testing::TestParamInfo<FetchCase>& info) { return std::string(info.param.name); });

// The old content is longer than the new one, 5000 bytes against 1000, so a leftover tail would
// break the comparison.
TEST_F(DownloaderTest, FetchToFile_ReplacesExistingFile) {
    std::string file = Path(L"existing.bin");
    WriteFile(file, std::string(5000, 'x'));
    {
        CLibcurlDownloader downloader;
        ASSERT_TRUE(downloader.FetchToFile(TestEnv::ServiceUrl("/download/dl-replace?size=1000").c_str(),
                                           file.c_str()));
        EXPECT_EQ(downloader.m_nLastResult, 0);
    }
    EXPECT_EQ(ReadFile(file), HttpTest::Pattern(1000));
}

// An older complete file is lost too when the new transfer fails; the downloader does not bring it
// back.
TEST_F(DownloaderTest, FetchToFile_InterruptedLeavesNoFileAndKeepsCurlResult) {
    std::string file = Path(L"interrupted.bin");
    WriteFile(file, "an older complete file");
    ASSERT_TRUE(TestSupport::SetFault(R"({"path": "/download/dl-reset", "mode": "reset"})"));
    CLibcurlDownloader downloader;
    EXPECT_FALSE(downloader.FetchToFile(TestEnv::ServiceUrl("/download/dl-reset").c_str(), file.c_str()));
    EXPECT_NE(downloader.m_nLastResult, 0);
    EXPECT_FALSE(FileExists(file));

    // A fresh downloader meets a short body, 100 of 8000 bytes, which libcurl reports as
    // CURLE_PARTIAL_FILE.
    CLibcurlDownloader second;
    EXPECT_FALSE(second.FetchToFile(
        TestEnv::ServiceUrl("/download-truncated/dl-interrupted?size=8000&sent=100").c_str(), file.c_str()));
    EXPECT_EQ(second.m_nLastResult, CURLE_PARTIAL_FILE);
    EXPECT_FALSE(FileExists(file));
}

TEST_F(DownloaderTest, FetchToFile_MissingFolderFailsWithoutTraffic) {
    const std::string urlPath = "/download/dl-missing-folder";
    std::string file = Path(L"no-such-folder\\file.bin");
    CLibcurlDownloader downloader;
    // A preset value tells an untouched m_nLastResult from a written one. Together with the zero
    // log entries it shows that the call gives up before a request goes out.
    downloader.m_nLastResult = 12345;
    EXPECT_FALSE(downloader.FetchToFile(TestEnv::ServiceUrl(urlPath).c_str(), file.c_str()));
    EXPECT_EQ(downloader.m_nLastResult, 12345);
    EXPECT_EQ(TestSupport::LoggedCount(urlPath), 0);
}

// The source file really exists, so the failure comes from the refused scheme and not from a
// missing file.
TEST_F(DownloaderTest, FetchToFile_RefusesNonHttpUrl) {
    std::string source = Path(L"source.txt");
    WriteFile(source, "local secret");
    std::string file = Path(L"copy.txt");
    std::string url = "file:///" + source;
    CLibcurlDownloader downloader;
    EXPECT_FALSE(downloader.FetchToFile(url.c_str(), file.c_str()));
    EXPECT_EQ(downloader.m_nLastResult, CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_FALSE(FileExists(file));
}

// The name passes through the system code page in Path and is then looked up by its wide form, so
// the code page must contain both characters for this test to pass.
TEST_F(DownloaderTest, FetchToFile_ChinesePathInSystemCodePage) {
    std::string file = Path(L"\u56FE\u6807.ico");
    {
        CLibcurlDownloader downloader;
        ASSERT_TRUE(downloader.FetchToFile(TestEnv::ServiceUrl("/download/dl-chinese?size=777").c_str(),
                                           file.c_str()));
    }
    EXPECT_EQ(GetFileAttributesW((m_folder + L"\u56FE\u6807.ico").c_str()) != INVALID_FILE_ATTRIBUTES, true);
    EXPECT_EQ(ReadFile(file).size(), 777u);
}

TEST_F(DownloaderTest, FetchToFile_ReportsProgressWithUserDataAndUserOptions) {
    std::string file = Path(L"progress.bin");
    ProgressRecorder recorder;
    // Just the address matters: it has to come back unchanged as userData.
    int marker = 0;
    {
        CLibcurlDownloader downloader;
        downloader.m_pCallback = &recorder;
        downloader.m_pUserData = &marker;
        // Options set on m_pCurl before the call must survive FetchToFile; the user agent in the
        // service's log proves it for this one.
        curl_easy_setopt(downloader.m_pCurl, CURLOPT_USERAGENT, "KelvoDownloader/1.0");
        // curl_easy_setopt is variadic and reads a long for this option, hence the suffix.
        curl_easy_setopt(downloader.m_pCurl, CURLOPT_CONNECTTIMEOUT, 2L);
        ASSERT_TRUE(downloader.FetchToFile(
            TestEnv::ServiceUrl("/paced/dl-progress?size=30000&chunks=3&ms=300").c_str(), file.c_str()));
    }
    ASSERT_FALSE(recorder.reports.empty());
    for (const auto& report : recorder.reports) {
        EXPECT_EQ(report.userData, &marker);
    }
    // The last report must show the finished transfer, with received equal to the total of 30000.
    EXPECT_EQ(recorder.reports.back().total, 30000.0);
    EXPECT_EQ(recorder.reports.back().received, 30000.0);
    std::string logged = TestSupport::LastLogged("/paced/dl-progress");
    EXPECT_NE(logged.find("KelvoDownloader/1.0"), std::string::npos) << logged;
}

// Sets the stop flag once the download has written something, as the update window's close does.
class StopOnProgress : public CLibcurlCallback {
public:
    explicit StopOnProgress(std::atomic<bool>& stop) : m_stop(stop) {}
    void OnProgress(void*, double, double received) override {
        if (received > 0) m_stop = true;
    }

private:
    std::atomic<bool>& m_stop;
};

class ThrowingProgress : public CLibcurlCallback {
public:
    void OnProgress(void*, double, double) override { throw std::bad_alloc(); }
};

TEST_F(DownloaderTest, FetchToFile_PastTheSizeBoundFailsAndLeavesNoFile) {
    struct BoundCase {
        const char* name;
        std::string path;
        const char* fault;  // fault fields for the path, or null
        bool ok;
    } cases[] = {
        {"endless", "/download/dl-bound-endless", R"("mode": "endless")", false},
        {"announced", "/download/dl-bound-announced", R"("mode": "endless", "length": 1000000000000, "ms": 200)",
         false},
        {"one byte over", "/download/dl-bound-over?length=0&size=100001", nullptr, false},
        {"announced over", "/download/dl-bound-over-length?size=100001", nullptr, false},
        {"at the bound", "/download/dl-bound-at?length=0&size=100000", nullptr, true},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.path.substr(0, c.path.find('?'));
        if (c.fault) {
            ASSERT_TRUE(TestSupport::SetFault(R"({"path": ")" + path + R"(", )" + c.fault + "}"));
        }
        const std::string file = Path(L"bounded.bin");
        const unsigned long long started = HttpTest::NowMs();
        {
            CLibcurlDownloader downloader;
            downloader.m_nMaxFileBytes = 100000;
            EXPECT_EQ(downloader.FetchToFile(TestEnv::ServiceUrl(c.path).c_str(), file.c_str()), c.ok);
        }
        EXPECT_LT(HttpTest::NowMs() - started, 5000u);
        if (c.fault) TestSupport::ClearFaults(path);
        EXPECT_EQ(FileExists(file), c.ok);
        if (c.ok) {
            EXPECT_TRUE(ReadFile(file) == HttpTest::Pattern(100000));
        }
    }
}

TEST_F(DownloaderTest, FetchToFile_StopFlagEndsAnEndlessDownloadAndLeavesNoFile) {
    const std::string urlPath = "/download/dl-stop";
    ASSERT_TRUE(TestSupport::SetFault(R"({"path": ")" + urlPath + R"(", "mode": "endless", "ms": 20})"));
    const std::string file = Path(L"stopped.bin");
    std::atomic<bool> stop{false};
    StopOnProgress stopper(stop);
    bool ok = true;
    const unsigned long long started = HttpTest::NowMs();
    {
        CLibcurlDownloader downloader;
        downloader.m_pStop = &stop;
        downloader.m_pCallback = &stopper;
        ok = downloader.FetchToFile(TestEnv::ServiceUrl(urlPath).c_str(), file.c_str());
        EXPECT_EQ(downloader.m_nLastResult, CURLE_ABORTED_BY_CALLBACK);
    }
    TestSupport::ClearFaults(urlPath);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(stop);
    EXPECT_LT(HttpTest::NowMs() - started, 5000u);
    EXPECT_FALSE(FileExists(file));

    // A flag set from another thread while nothing arrives ends the wait too.
    const std::string slowPath = "/slow/dl-stop-waiting";
    std::atomic<bool> later{false};
    std::thread setter([&later] {
        Sleep(500);
        later = true;
    });
    CLibcurlDownloader waiting;
    waiting.m_pStop = &later;
    const unsigned long long waitStarted = HttpTest::NowMs();
    EXPECT_FALSE(waiting.FetchToFile(TestEnv::ServiceUrl(slowPath + "?ms=20000").c_str(), file.c_str()));
    setter.join();
    EXPECT_LT(HttpTest::NowMs() - waitStarted, 5000u);
    EXPECT_FALSE(FileExists(file));

    // A flag already set starts nothing.
    CLibcurlDownloader stopped;
    stopped.m_pStop = &later;
    EXPECT_FALSE(stopped.FetchToFile(TestEnv::ServiceUrl("/download/dl-stop-before").c_str(), file.c_str()));
    EXPECT_EQ(TestSupport::LoggedCount("/download/dl-stop-before"), 0);
}

TEST_F(DownloaderTest, FetchToFile_ThrowingProgressCallbackFailsTheDownloadNotTheProcess) {
    const std::string file = Path(L"throwing.bin");
    ThrowingProgress progress;
    CLibcurlDownloader downloader;
    downloader.m_pCallback = &progress;
    EXPECT_FALSE(downloader.FetchToFile(TestEnv::ServiceUrl("/download/dl-throwing?size=1000").c_str(), file.c_str()));
    EXPECT_FALSE(FileExists(file));
}

TEST_F(DownloaderTest, CallbackEx_IgnoresReports) {
    std::string file = Path(L"icon.ico");
    // Declared before the downloader, so it outlives the object that points to it.
    CLibcurlCallbackEx ignore;
    CLibcurlDownloader downloader;
    downloader.m_pCallback = &ignore;
    EXPECT_TRUE(downloader.FetchToFile(TestEnv::ServiceUrl("/download/dl-ex?size=100").c_str(), file.c_str()));
}

}  // namespace
