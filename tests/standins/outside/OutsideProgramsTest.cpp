// The outside-program stand-ins as the client meets them: "iexplore.exe" found by bare name in
// the project's Wine prefix, Clipmere.exe found beside the program that starts it, each logging
// what it was started with.
#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "tools/ScopedHandle.h"

namespace {

std::string ToCodePage(const std::wstring& text, UINT codePage) {
    int n = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 1u, '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

std::string ReadFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OutsideProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestEnv::MakeTempFolder(L"outside_");
        ASSERT_FALSE(folder_.empty());
        SetEnvironmentVariableW(L"KELVO_STANDIN_LOG_DIR", folder_.c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"KELVO_STANDIN_LOG_DIR", nullptr);
        DeleteFileW((folder_ + L"iexplore.log").c_str());
        DeleteFileW((folder_ + L"Clipmere.log").c_str());
        RemoveDirectoryW(folder_.c_str());
    }

    // Starts a program by bare name as the client does (ShellExecute, verb "open") and waits
    // for it to end.
    static void StartAndWait(const std::string& file, const std::string& parameters) {
        SHELLEXECUTEINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = "open";
        info.lpFile = file.c_str();
        info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
        info.nShow = SW_SHOW;
        ASSERT_TRUE(ShellExecuteExA(&info)) << file << " not found, error " << GetLastError();
        ASSERT_NE(info.hProcess, nullptr);
        CScopedKernelHandle process(info.hProcess);
        EXPECT_EQ(WaitForSingleObject(process.Get(), 20000), WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(process.Get(), &code);
        EXPECT_EQ(code, 0u);
    }

    std::wstring folder_;
};

TEST_F(OutsideProgramsTest, IExplore_FoundByBareNameLogsEachAddressItWasGiven) {
    // The address goes in double quotes in the system code page, as the client passes it.
    const std::wstring addresses[] = {
        L"http://127.0.0.1:1/pay?uid=10001&gid=1001&sid=1",
        L"http://127.0.0.1:1/news/\x4E2D\x6587 page",
    };
    std::string expected;
    for (const std::wstring& address : addresses) {
        StartAndWait("iexplore.exe", "\"" + ToCodePage(address, CP_ACP) + "\"");
        expected += "iexplore.exe\t" + ToCodePage(address, CP_UTF8) + "\n";
    }
    EXPECT_EQ(ReadFile(folder_ + L"iexplore.log"), expected)
        << "is the iexplore stand-in installed in the prefix (scripts/prefix.d/40-outside-programs.sh)?";
}

TEST_F(OutsideProgramsTest, Clipmere_FoundBesideTheStartingProgramLogsItsStart) {
    StartAndWait("Clipmere.exe", std::string());
    EXPECT_EQ(ReadFile(folder_ + L"Clipmere.log"), "Clipmere.exe\n");
}

TEST_F(OutsideProgramsTest, StartLog_KeepsOneStartOnOneLine) {
    StartAndWait("Clipmere.exe", "\"a\tb\" c\\d");
    EXPECT_EQ(ReadFile(folder_ + L"Clipmere.log"), "Clipmere.exe\ta\\tb\tc\\\\d\n");
}

}  // namespace
