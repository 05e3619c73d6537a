// The cleaner's rules by tables, folder sizes on test folders, and the cleaner window with the
// client's skin on a cache folder of the test's own (never the machine's), with the memory
// figures and the working-set trim through their seams (under Wine both are the host's or
// nothing).
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "tests/client/windows/ClockWindowTesting.h"
#include "MessagePump.h"
#include "SkinForTests.h"
#include "SymbolicLinks.h"
#include "WindowSearch.h"
#include "WindowPicture.h"
#include "common/WindowMessages.h"
#include "client/windows/cleaner/CleanLogic.h"
#include "client/windows/cleaner/CleanWnd.h"

namespace {

using TestSupport::Pump;
using TestSupport::PumpUntil;

void WriteFile(const std::wstring& path, size_t bytes) {
    std::ofstream out(path.c_str(), std::ios::binary);
    out << std::string(bytes, 'x');
}
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE);
    return path;
}
std::wstring LocalAppData() { return ShellFolder(CSIDL_LOCAL_APPDATA); }

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                TestSupport::RemoveSymbolicLink(path);
            else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}


TEST(CleanRules, SizeInMiB_Truncates) {
    EXPECT_EQ(SizeInMiB(0), 0);
    EXPECT_EQ(SizeInMiB(1048575), 0);
    EXPECT_EQ(SizeInMiB(1048576), 1);
    EXPECT_EQ(SizeInMiB(5 * 1048576ULL + 524288), 5);
    EXPECT_EQ(SizeInMiB(3000ULL * 1048576), 3000);
}

TEST(CleanRules, CacheFolder_OnlyBelowLocalAppDataAndNeverARoot) {
    const std::wstring base = L"C:\\users\\me\\AppData\\Local";
    struct Case {
        const wchar_t* folder;
        bool safe;
    } cases[] = {
        {L"C:\\users\\me\\AppData\\Local\\Microsoft\\Windows\\INetCache", true},
        {L"c:\\USERS\\me\\appdata\\local\\Temp\\cache\\", true},
        {L"C:\\users\\me\\AppData\\Local", false},
        {L"C:\\users\\me\\AppData\\Local\\", false},
        {L"C:\\users\\me\\AppData\\LocalLow\\x", false},
        {L"C:\\users\\me\\AppData\\Local\\..\\Roaming", false},
        {L"C:\\users\\me\\AppData\\Local\\.\\x", false},
        {L"C:\\", false},
        {L"C:", false},
        {L"", false},
        {L"\\\\server\\share\\x", false},
        {L"Microsoft\\Windows\\INetCache", false},
        {L"D:\\users\\me\\AppData\\Local\\x", false},
        {L"C:\\users\\me\\AppData\\Local/../../x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsCacheFolderSafeToDelete(c.folder, base), c.safe) << c.folder;
    EXPECT_FALSE(IsCacheFolderSafeToDelete(L"C:\\x\\y", L"")) << "no local folder known";
}

TEST(CleanRules, Texts) {
    EXPECT_EQ(SelectedTypesText(0), L"已选择0项清理类型");
    EXPECT_EQ(SelectedTypesText(2), L"已选择2项清理类型");
    struct Case {
        bool cache, memory, cacheLeft;
        const wchar_t* text;
    } cases[] = {
        {true, true, false, L"已清理7MB缓存，增加12%可用内存"},
        {false, true, false, L"增加了12%可用内存"},
        {true, false, false, L"已清理7MB缓存"},
        {false, false, false, L""},
        // A cache the clean was not allowed to delete is not reported as cleaned.
        {true, true, true, L"缓存未清理，增加12%可用内存"},
        {true, false, true, L"缓存未清理"},
        {false, true, true, L"增加了12%可用内存"},
        {false, false, true, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanResultText(c.cache, c.memory, c.cacheLeft, 9, 2, 62, 50), c.text)
            << c.cache << c.memory << c.cacheLeft;
    EXPECT_EQ(CleanResultText(false, true, false, 0, 0, 40, 43), L"增加了-3%可用内存") << "a difference may be negative";
    EXPECT_EQ(MemoryLoadColor(69), 0xFF65BA04u);
    EXPECT_EQ(MemoryLoadColor(70), 0xFFFA7025u);
    EXPECT_STREQ(MemoryLoadTip(69), L"可用内存充足");
    EXPECT_STREQ(MemoryLoadTip(70), L"可用内存较少");
}

class CleanFolders : public testing::Test {
protected:
    void SetUp() override {
        // Below the local application-data folder, the only place the cleaner deletes a cache in.
        m_root = LocalAppData() + L"\\KelvoCleanTest" + std::to_wstring(GetCurrentProcessId());
        RemoveTree(m_root);
        ASSERT_TRUE(CreateDirectoryW(m_root.c_str(), nullptr));
        m_cache = m_root + L"\\cache";
        m_outside = m_root + L"\\outside";
        CreateDirectoryW(m_cache.c_str(), nullptr);
        CreateDirectoryW((m_cache + L"\\sub").c_str(), nullptr);
        CreateDirectoryW(m_outside.c_str(), nullptr);
        WriteFile(m_cache + L"\\a.bin", 1048576);
        WriteFile(m_cache + L"\\sub\\b.bin", 1048576 + 100);
        WriteFile(m_outside + L"\\keep.bin", 4 * 1048576);
    }
    void TearDown() override {
        for (const std::wstring& link : m_links) EXPECT_TRUE(TestSupport::RemoveSymbolicLink(link));
        RemoveTree(m_root);
    }
    // A symbolic link the fixture removes again (as a link, never through it).
    bool Link(const std::wstring& link, const std::wstring& target) {
        if (!TestSupport::MakeSymbolicLink(link, target)) return false;
        m_links.push_back(link);
        return true;
    }
    std::wstring m_root, m_cache, m_outside;
    std::vector<std::wstring> m_links;
};

TEST_F(CleanFolders, FolderSize_CountsFilesBelowButNoLinkTargets) {
    EXPECT_EQ(GetFolderSize(m_cache), 2 * 1048576ULL + 100);
    EXPECT_EQ(GetFolderSize(m_root + L"\\missing"), 0u);
    if (!Link(m_cache + L"\\link", m_outside)) GTEST_SKIP() << "no folder links here";
    EXPECT_EQ(GetFolderSize(m_cache), 2 * 1048576ULL + 100) << "the link's target is not the cache's";
}

std::vector<DWORD> g_trimmed;
std::atomic<int> g_trimDelayMs{0};
std::vector<int> g_loads;  // readings the memory seam gives, in turn (the last one repeats)
size_t g_loadReads = 0;

class CTestCleanWnd : public CCleanWnd {
public:
    CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
    CPaintManagerUI& PaintManager() { return m_PaintManager; }
};

class CleanWindow : public CleanFolders {
protected:
    static void SetUpTestSuite() { ClockTesting::SkinWindowTest::SetUpTestSuite(); }
    static void TearDownTestSuite() { ClockTesting::SkinWindowTest::TearDownTestSuite(); }
    void SetUp() override {
        CleanFolders::SetUp();
        g_trimmed.clear();
        g_trimDelayMs = 0;
        g_loads = {55};
        g_loadReads = 0;
        CCleanWnd::SetCacheFolderForTesting(m_cache);
        CCleanWnd::SetMemoryLoadReaderForTesting([](int* load) {
            *load = g_loads[g_loadReads < g_loads.size() ? g_loadReads : g_loads.size() - 1];
            ++g_loadReads;
            return true;
        });
        CCleanWnd::SetProcessTrimmerForTesting([](DWORD pid, HANDLE) {
            g_trimmed.push_back(pid);
            if (g_trimDelayMs) Sleep(g_trimDelayMs);
        });
    }
    void TearDown() override {
        for (HWND w : TestSupport::TopLevelWindows(WindowIds::kClean.className, nullptr)) DestroyWindow(w);
        Pump(30);
        CCleanWnd::SetCacheFolderForTesting(L"");
        CCleanWnd::SetMemoryLoadReaderForTesting(nullptr);
        CCleanWnd::SetProcessTrimmerForTesting(nullptr);
        CleanFolders::TearDown();
    }
    static CTestCleanWnd* Open() {
        return ClockTesting::CreateDialogWindow(new CTestCleanWnd, WindowIds::kClean);
    }
    static void Click(CTestCleanWnd* window, const wchar_t* name) { ClockTesting::ActivateNamed(window->PaintManager(), name); }
    static std::wstring Text(CTestCleanWnd* window, const wchar_t* name) { return window->Find(name)->GetText().Str(); }
    static bool Visible(CTestCleanWnd* window, const wchar_t* name) { return window->Find(name)->IsVisible(); }
    static void Check(CTestCleanWnd* window, const wchar_t* name, bool on) {
        static_cast<COptionUI*>(window->Find(name))->Selected(on);
    }
    static bool Finished(CTestCleanWnd* window) {
        return PumpUntil([&]() { return Text(window, L"msg1") == kCleanFinishedText; }, 10000);
    }
};

TEST_F(CleanWindow, Opening_ShowsTheCacheSizeAndTheMemoryLoad) {
    CTestCleanWnd* window = Open();
    ASSERT_TRUE(PumpUntil([&]() { return Text(window, L"CacheNum") == L"2MB"; }, 5000)) << Text(window, L"CacheNum");
    EXPECT_EQ(Text(window, L"MemPer"), L"55%");
    EXPECT_EQ(Text(window, L"MemTip"), L"可用内存充足");
    EXPECT_EQ(static_cast<CLabelUI*>(window->Find(L"MemPer"))->GetTextColor(), 0xFF65BA04u);
    EXPECT_EQ(Text(window, L"CacheTip"), L"无需清理");
    EXPECT_FALSE(Visible(window, L"Progress2"));
    EXPECT_FALSE(Visible(window, L"CancelBtn"));
    RECT rc;
    GetClientRect(window->GetHWND(), &rc);
    EXPECT_EQ(rc.right, 440);
    EXPECT_EQ(rc.bottom, 300);
    TestSupport::WindowPicture(window->GetHWND()).SaveBeside(L"clean-open.bmp");
}

TEST_F(CleanWindow, HighLoad_ShowsTheOrangeTip) {
    g_loads = {81};
    CTestCleanWnd* window = Open();
    EXPECT_EQ(Text(window, L"MemPer"), L"81%");
    EXPECT_EQ(Text(window, L"MemTip"), L"可用内存较少");
    EXPECT_EQ(static_cast<CLabelUI*>(window->Find(L"MemTip"))->GetTextColor(), 0xFFFA7025u);
}

TEST_F(CleanWindow, BothBoxesCleared_CleanDoesNothing) {
    CTestCleanWnd* window = Open();
    Check(window, L"OptCache", false);
    EXPECT_EQ(Text(window, L"msg"), L"已选择1项清理类型");
    Check(window, L"OptMem", false);
    EXPECT_EQ(Text(window, L"msg"), L"已选择0项清理类型");
    Click(window, L"CleanBtn");
    Pump(500);
    EXPECT_TRUE(Visible(window, L"CleanBtn"));
    EXPECT_FALSE(Visible(window, L"Progress2"));
    EXPECT_TRUE(g_trimmed.empty());
    EXPECT_TRUE(Exists(m_cache + L"\\a.bin"));
}

TEST_F(CleanWindow, MemoryOnly_TrimsEveryOpenableProcessAndLeavesTheCache) {
    g_loads = {55, 80, 61};  // opening, before, after
    CTestCleanWnd* window = Open();
    Check(window, L"OptCache", false);
    const int openable = CountOpenableProcesses();
    ASSERT_GT(openable, 0);
    Click(window, L"CleanBtn");
    ASSERT_TRUE(Finished(window));
    EXPECT_EQ(Text(window, L"msg"), L"增加了19%可用内存");
    // Other test programs start and end meanwhile, so the trimmed count is not compared.
    EXPECT_EQ(std::set<DWORD>(g_trimmed.begin(), g_trimmed.end()).size(), g_trimmed.size()) << "each once";
    EXPECT_NE(std::find(g_trimmed.begin(), g_trimmed.end(), GetCurrentProcessId()), g_trimmed.end());
    EXPECT_TRUE(Exists(m_cache + L"\\a.bin"));
    EXPECT_TRUE(Visible(window, L"CleanBtn"));
    EXPECT_FALSE(Visible(window, L"CancelBtn"));
    EXPECT_TRUE(Visible(window, L"Progress1"));
    EXPECT_FALSE(Visible(window, L"Progress2"));
    TestSupport::WindowPicture(window->GetHWND()).SaveBeside(L"clean-memory.bmp");
}

TEST_F(CleanWindow, Both_DeletesTheCacheAndReportsWhatWent) {
    g_loads = {55, 70, 64};
    WriteFile(m_cache + L"\\sub\\c.bin", 1048576);
    CTestCleanWnd* window = Open();
    Click(window, L"CleanBtn");
    ASSERT_TRUE(Finished(window));
    EXPECT_FALSE(Exists(m_cache));
    EXPECT_EQ(Text(window, L"msg"), L"已清理3MB缓存，增加6%可用内存");
    EXPECT_EQ(Text(window, L"CacheNum"), L"0MB");
    TestSupport::WindowPicture(window->GetHWND()).SaveBeside(L"clean-done.bmp");
}

TEST_F(CleanWindow, LockedFileAndLink_StopTheDeletionAndTheLinkTargetSurvives) {
    const bool linked = Link(m_cache + L"\\0link", m_outside);
    HANDLE locked = CreateFileW((m_cache + L"\\sub\\b.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    CTestCleanWnd* window = Open();
    Check(window, L"OptMem", false);
    Click(window, L"CleanBtn");
    ASSERT_TRUE(Finished(window));
    CloseHandle(locked);
    EXPECT_TRUE(Exists(m_cache + L"\\sub\\b.bin")) << "held open by another program";
    EXPECT_TRUE(Exists(m_outside + L"\\keep.bin")) << "what a link points to is never deleted";
    EXPECT_EQ(GetFolderSize(m_outside), 4 * 1048576ULL);
    const std::wstring msg = Text(window, L"msg");
    EXPECT_EQ(msg.substr(0, 3), L"已清理") << msg;
    if (!linked) std::printf("no folder links here: the link case was not exercised\n");
}

TEST_F(CleanWindow, LinksInTheCache_StayAndWhatTheyPointToSurvives) {
    // Folder links to a folder with a file and to an empty one (which removing the link would
    // remove under Wine), and a file link to a canary, all outside the cache.
    const std::wstring empty = m_root + L"\\emptyoutside";
    const std::wstring canary = m_root + L"\\canary.bin";
    ASSERT_TRUE(CreateDirectoryW(empty.c_str(), nullptr));
    WriteFile(canary, 10);
    if (!Link(m_cache + L"\\tooutside", m_outside) || !Link(m_cache + L"\\toempty", empty))
        GTEST_SKIP() << "no folder links here";
    const bool fileLinked = Link(m_cache + L"\\tocanary.bin", canary);
    if (fileLinked && !TestSupport::IsMarkedAsReparsePoint(m_cache + L"\\tocanary.bin")) {
        // Wine does not mark a file link: it looks like a plain file and would go with its target.
        EXPECT_TRUE(TestSupport::RemoveSymbolicLink(m_cache + L"\\tocanary.bin"));
        m_links.pop_back();
        std::printf("file links are not marked here: the file link case was not exercised\n");
    }
    CTestCleanWnd* window = Open();
    HWND hwnd = window->GetHWND();
    Check(window, L"OptMem", false);
    Click(window, L"CleanBtn");
    ASSERT_TRUE(Finished(window));
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(Exists(m_cache + L"\\a.bin"));
    EXPECT_FALSE(Exists(m_cache + L"\\sub\\b.bin"));
    EXPECT_TRUE(TestSupport::IsMarkedAsReparsePoint(m_cache + L"\\tooutside"));
    EXPECT_TRUE(TestSupport::IsMarkedAsReparsePoint(m_cache + L"\\toempty"));
    EXPECT_EQ(GetFolderSize(m_outside), 4 * 1048576ULL) << "what a link points to is never deleted";
    EXPECT_TRUE(Exists(empty)) << "an empty folder went through its link";
    EXPECT_TRUE(Exists(canary));
    EXPECT_EQ(Text(window, L"msg"), L"已清理2MB缓存");
}

TEST_F(CleanWindow, CacheItMayNotDelete_IsLeftAndReportedAsNotCleaned) {
    // Outside the local application-data folder (the roaming one), and a cache folder that is a
    // link to a folder below it.
    const std::wstring roaming =
        ShellFolder(CSIDL_APPDATA) + L"\\KelvoCleanTest" + std::to_wstring(GetCurrentProcessId());
    RemoveTree(roaming);
    ASSERT_TRUE(CreateDirectoryW(roaming.c_str(), nullptr));
    WriteFile(roaming + L"\\r.bin", 1048576);
    const std::wstring linkedCache = m_root + L"\\linkedcache";
    const bool linked = Link(linkedCache, m_outside);
    struct Case {
        std::wstring folder;
        std::wstring keep;
        bool memory;
        const wchar_t* text;
    } cases[] = {
        {roaming, roaming + L"\\r.bin", false, L"缓存未清理"},
        {roaming, roaming + L"\\r.bin", true, L"缓存未清理，增加6%可用内存"},
        {linkedCache, m_outside + L"\\keep.bin", false, L"缓存未清理"},
    };
    for (const Case& c : cases) {
        if (c.folder == linkedCache && !linked) {
            std::printf("no folder links here: the linked cache was not exercised\n");
            continue;
        }
        g_loads = {55, 70, 64};
        g_loadReads = 0;
        CCleanWnd::SetCacheFolderForTesting(c.folder);
        CTestCleanWnd* window = Open();
        Check(window, L"OptMem", c.memory);
        Click(window, L"CleanBtn");
        ASSERT_TRUE(Finished(window));
        EXPECT_EQ(Text(window, L"msg"), c.text);
        EXPECT_TRUE(Exists(c.keep));
        EXPECT_TRUE(Exists(c.folder));
        if (c.memory) TestSupport::WindowPicture(window->GetHWND()).SaveBeside(L"clean-cache-left.bmp");
        DestroyWindow(window->GetHWND());
        Pump(30);
    }
    RemoveTree(roaming);
}

TEST_F(CleanWindow, CancelDuringTheTrim_StopsAfterTheCurrentProcessWithoutAResult) {
    g_trimDelayMs = 300;
    CTestCleanWnd* window = Open();
    Check(window, L"OptCache", false);
    Click(window, L"CleanBtn");
    EXPECT_TRUE(Visible(window, L"CancelBtn"));
    EXPECT_EQ(Text(window, L"msg1"), kCleanRunningText);
    ASSERT_TRUE(PumpUntil([]() { return !g_trimmed.empty(); }, 5000));
    Click(window, L"CancelBtn");
    EXPECT_TRUE(Visible(window, L"CleanBtn"));
    EXPECT_EQ(Text(window, L"msg1"), kCleanIdleText);
    Pump(1200);
    EXPECT_LE(g_trimmed.size(), 2u);
    EXPECT_EQ(Text(window, L"msg"), L"已选择1项清理类型") << "no result after a cancel";
    EXPECT_EQ(Text(window, L"msg1"), kCleanIdleText);
}

TEST_F(CleanWindow, CloseDuringAClean_WaitsUntilTheCleanHasEnded) {
    g_trimDelayMs = 50;
    CTestCleanWnd* window = Open();
    Check(window, L"OptCache", false);
    HWND hwnd = window->GetHWND();
    Click(window, L"CleanBtn");
    ASSERT_TRUE(PumpUntil([]() { return !g_trimmed.empty(); }, 5000));
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&]() { return !IsWindow(hwnd); }, 10000));
    const size_t trimmedWhenGone = g_trimmed.size();
    EXPECT_GT(trimmedWhenGone, 1u) << "the clean went on after the close was asked for";
    Pump(500);
    EXPECT_EQ(g_trimmed.size(), trimmedWhenGone) << "the worker had ended before the window went";
}

}  // namespace
