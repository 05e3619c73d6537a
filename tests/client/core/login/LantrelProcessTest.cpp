// Lantrel.exe as a player meets it: started under Wine against the service stand-in, its login
// window shows the service's login page, a login through the page hands over to the user-data
// request and ends the client (there is no main window yet), and a second start hands over to
// the running copy.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildSettings.h"
#include "TestEnvironment.h"
#include "Accessibility.h"
#include "MessagePump.h"
#include "PlainWindow.h"
#include "ServiceLog.h"
#include "WindowSearch.h"
#include "client/app/ClientStartup.h"
#include "client/core/config/ConfigStore.h"
#include "common/WindowMessages.h"
#include "tools/CryptoTools.h"
#include "tools/ScopedHandle.h"
#include "tools/TextTools.h"

namespace {

using TestSupport::PumpUntil;

std::wstring LantrelFolder() { return TestEnv::ProgramFolder() + L"..\\..\\..\\client\\"; }

// A client process this test started; ended at the end of the test if it is still running.
class ClientProcess {
public:
    bool Start(const std::wstring& arguments = std::wstring()) {
        const std::wstring folder = LantrelFolder();
        const std::wstring exe = folder + L"Lantrel.exe";
        std::wstring command = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
            return false;
        CloseHandle(pi.hThread);
        m_process.Reset(pi.hProcess);
        m_id = pi.dwProcessId;
        return true;
    }
    // Exit code once ended within the time (pumping this thread's messages meanwhile), or -1.
    long WaitExit(DWORD timeoutMs) {
        if (!m_process) return -1;
        const bool ended =
            PumpUntil([&]() { return WaitForSingleObject(m_process.Get(), 0) == WAIT_OBJECT_0; }, timeoutMs);
        if (!ended) return -1;
        DWORD code = 0;
        GetExitCodeProcess(m_process.Get(), &code);
        return static_cast<long>(code);
    }
    bool Running() const { return m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT; }
    DWORD Id() const { return m_id; }
    HANDLE Handle() const { return m_process.Get(); }
    ~ClientProcess() {
        if (Running()) {
            TerminateProcess(m_process.Get(), 99);
            WaitForSingleObject(m_process.Get(), 5000);
        }
    }

private:
    CScopedKernelHandle m_process;
    DWORD m_id = 0;
};

DWORD ProcessOf(HWND hwnd) { return TestSupport::ProcessOfWindow(hwnd); }

// The start-up login window of that process once it is visible (its page has loaded), or null.
HWND WaitForVisibleLogin(const ClientProcess& client, DWORD timeoutMs = 20000) {
    HWND found = nullptr;
    PumpUntil(
        [&]() {
            for (HWND w : TestSupport::TopLevelWindows(WindowIds::kLogin.className, WindowIds::kLogin.title)) {
                if (ProcessOf(w) == client.Id() && IsWindowVisible(w) &&
                    TestSupport::HasChildNamed(TestSupport::FindDescendant(w, L"KelvoBrowserPage"), L"loginbtn")) {
                    found = w;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

std::string Base64DecodeText(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int bits = 0, value = 0;
    for (char c : text) {
        if (c == '=') break;
        const size_t at = alphabet.find(c);
        if (at == std::string::npos) return std::string();
        value = (value << 6) | static_cast<int>(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((value >> bits) & 0xFF));
        }
    }
    return out;
}

// The login page's display of the auto-login switch.
const std::wstring kAutoOn = L"已开启";
const std::wstring kAutoOff = L"未开启";

class LantrelProcess : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        ASSERT_EQ(GetFileAttributesW((LantrelFolder() + L"Lantrel.exe").c_str()) == INVALID_FILE_ATTRIBUTES, false)
            << "Lantrel.exe is not built";
        // No client of an earlier test may still hold the single-instance mutex.
        PumpUntil([]() { return TestSupport::TopLevelWindows(WindowIds::kLogin.className, nullptr).empty(); }, 10000);
        // The first-run guide (modal at the main window's start) has been seen; read afresh, as
        // the clients of earlier tests changed the file.
        CConfigStore store(CConfigStore::DefaultPath());
        CConfigStore::CLock lock(store);
        store.Document().SetBool("Guide", true);
        store.Document().Save();
    }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(LantrelProcess, Login_ThroughTheServicePagePostsTheScrambledParameterAndOpensTheMainWindow) {
    const long long since = TestSupport::LogSequence();
    ClientProcess client;
    ASSERT_TRUE(client.Start());
    HWND login = WaitForVisibleLogin(client);
    ASSERT_NE(login, nullptr) << "the login window with the service's login page did not appear";
    RECT rc = {};
    GetWindowRect(login, &rc);
    EXPECT_EQ(rc.right - rc.left, 310);
    EXPECT_EQ(rc.bottom - rc.top, 433);

    HWND page = TestSupport::FindDescendant(login, L"KelvoBrowserPage");
    if (TestSupport::ValueByName(page, L"autologinstate") == kAutoOn) {
        // A login with auto-login on would make the service remember the player.
        ASSERT_TRUE(TestSupport::ClickByName(page, L"autologin"));
        ASSERT_TRUE(PumpUntil([&]() { return TestSupport::ValueByName(page, L"autologinstate") == kAutoOff; }, 5000));
    }
    ASSERT_TRUE(TestSupport::FillByName(page, L"username", L"张三"));
    ASSERT_TRUE(TestSupport::FillByName(page, L"password", L"zhangsan"));
    ASSERT_TRUE(TestSupport::ClickByName(page, L"loginbtn"));
    HWND main = nullptr;
    PumpUntil([&]() {
        for (HWND w : TestSupport::TopLevelWindows(WindowIds::kMainFrame.className, WindowIds::kMainFrame.title)) {
            if (ProcessOf(w) == client.Id() && IsWindowVisible(w)) main = w;
        }
        return main != nullptr;
    }, 30000);
    ASSERT_NE(main, nullptr) << "a completed login opens the main window";
    EXPECT_TRUE(TestSupport::TopLevelWindows(WindowIds::kLogin.className, WindowIds::kLogin.title).empty());
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(client.WaitExit(30000), 0);

    // Posts for this player whose access value reads back (Base64, mask, URL decoding) as this
    // player's uid and a token; other test programs post bad parameters for the same uid.
    const std::string prefix = "uid=10003&access=";
    std::vector<TestSupport::LoggedRequest> posts;
    std::string access, plain;
    for (const auto& post : TestSupport::LoggedPosts("/box/login/getUserInfoByUid", since, prefix)) {
        const std::string value = post.body.substr(prefix.size());
        std::string masked = Base64DecodeText(value);
        for (char& c : masked) c = static_cast<char>(c ^ BuildSettings::kParamScrambleMask);
        const std::string text = UrlDecode(masked);
        if (text.compare(0, 16, "uid=10003&token=") != 0 || text.size() <= 16) continue;
        posts.push_back(post);
        access = value;
        plain = text;
    }
    ASSERT_EQ(posts.size(), 1u);
    // The access value is exactly ScrambleParam of "uid=%s&token=%s", not re-encoded.
    EXPECT_EQ(ScrambleParam(plain), access);
    std::string reply;
    EXPECT_EQ(TestSupport::StandInRequest("POST", "/box/login/getUserInfoByUid", posts[0].body, &reply), 200)
        << "the service accepts the parameter the client sent: " << reply;
    // The hand-over navigation was cancelled: the page never reached it.
    EXPECT_TRUE(TestSupport::LoggedPageLoads("/box/login/handover", since).empty());
}

// Two starts in a row: the page's auto-login switch goes through g_FunSetAutoLogin into the
// configuration store and comes back through g_FunIsAutoLogin as a boolean the page's script
// understands.
TEST_F(LantrelProcess, AutoLogin_SetByThePageIsReadBackByTheNextStart) {
    std::wstring before;
    {
        ClientProcess client;
        ASSERT_TRUE(client.Start());
        HWND login = WaitForVisibleLogin(client);
        ASSERT_NE(login, nullptr);
        HWND page = TestSupport::FindDescendant(login, L"KelvoBrowserPage");
        before = TestSupport::ValueByName(page, L"autologinstate");
        ASSERT_TRUE(before == kAutoOn || before == kAutoOff);
        ASSERT_TRUE(TestSupport::ClickByName(page, L"autologin"));
        ASSERT_TRUE(PumpUntil([&]() { return TestSupport::ValueByName(page, L"autologinstate") != before; }, 5000));
        PostMessageW(login, WM_CLOSE, 0, 0);
        ASSERT_EQ(client.WaitExit(15000), 0);
    }
    ClientProcess client;
    ASSERT_TRUE(client.Start());
    HWND login = WaitForVisibleLogin(client);
    ASSERT_NE(login, nullptr);
    HWND page = TestSupport::FindDescendant(login, L"KelvoBrowserPage");
    EXPECT_EQ(TestSupport::ValueByName(page, L"autologinstate"), before == kAutoOn ? kAutoOff : kAutoOn);
    // Back to what it was.
    ASSERT_TRUE(TestSupport::ClickByName(page, L"autologin"));
    ASSERT_TRUE(PumpUntil([&]() { return TestSupport::ValueByName(page, L"autologinstate") == before; }, 5000));
    PostMessageW(login, WM_CLOSE, 0, 0);
    EXPECT_EQ(client.WaitExit(15000), 0);
}

TEST_F(LantrelProcess, Close_FromThePageEndsTheClientWithCodeZero) {
    ClientProcess client;
    ASSERT_TRUE(client.Start());
    HWND login = WaitForVisibleLogin(client);
    ASSERT_NE(login, nullptr);
    HWND page = TestSupport::FindDescendant(login, L"KelvoBrowserPage");
    ASSERT_TRUE(TestSupport::ClickByName(page, L"closebtn"));  // the page calls window.external.g_FunClose()
    EXPECT_EQ(client.WaitExit(15000), 0);
    EXPECT_TRUE(TestSupport::TopLevelWindows(WindowIds::kMainFrame.className, WindowIds::kMainFrame.title).empty());
}

TEST_F(LantrelProcess, SingleInstance_TwoQuickStartsLeaveOneClient) {
    ClientProcess first, second;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    // Either may win the mutex; the other ends at once with code 0.
    PumpUntil([&]() { return !first.Running() || !second.Running(); }, 20000);
    ClientProcess& ended = first.Running() ? second : first;
    ClientProcess& running = first.Running() ? first : second;
    EXPECT_EQ(ended.WaitExit(1000), 0);
    ASSERT_TRUE(running.Running());
    HWND login = WaitForVisibleLogin(running);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(TestSupport::TopLevelWindows(WindowIds::kLogin.className, WindowIds::kLogin.title).size(), 1u);
    PostMessageW(login, WM_CLOSE, 0, 0);
    EXPECT_EQ(running.WaitExit(15000), 0);
}

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

HWND MakeWindow(const wchar_t* className, const wchar_t* title) {
    return TestSupport::CreatePlainWindow(className, PlainProc, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                          100);
}

TEST_F(LantrelProcess, SingleInstance_SecondStartBringsTheLoginWindowForward) {
    ClientProcess first;
    ASSERT_TRUE(first.Start());
    HWND login = WaitForVisibleLogin(first);
    ASSERT_NE(login, nullptr);
    HWND other = MakeWindow(L"KelvoTestOtherWindow", L"other");
    SetForegroundWindow(other);
    ASSERT_TRUE(PumpUntil([&]() { return GetForegroundWindow() == other; }, 5000));

    ClientProcess second;
    ASSERT_TRUE(second.Start());
    // Other test programs may open windows meanwhile: watch for the login window coming to the
    // front from the second start on, rather than only looking at the end.
    bool broughtForward = false;
    PumpUntil(
        [&]() {
            broughtForward = broughtForward || GetForegroundWindow() == login;
            return broughtForward && !second.Running();
        },
        20000);
    EXPECT_EQ(second.WaitExit(1000), 0);
    EXPECT_TRUE(broughtForward);
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(TestSupport::TopLevelWindows(WindowIds::kLogin.className, WindowIds::kLogin.title).size(), 1u);
    DestroyWindow(other);
    PostMessageW(login, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitExit(15000), 0);
}

// A main window of a running client, played by this test: it holds the mutex and records what
// reaches its window.
class FakeRunningClient {
public:
    FakeRunningClient() {
        mutex.Reset(CreateMutexW(nullptr, FALSE, kSingleInstanceMutexName));
        hwnd = TestSupport::CreatePlainWindow(WindowIds::kMainFrame.className, &FakeRunningClient::Proc,
                                              WindowIds::kMainFrame.title, WS_POPUP, 0, 0, 50, 50);
        s_self = this;
    }
    ~FakeRunningClient() {
        DestroyWindow(hwnd);
        mutex.Reset();
        s_self = nullptr;
    }
    CScopedKernelHandle mutex;
    HWND hwnd = nullptr;
    int trayClicks = 0;
    WPARAM lastWParam = 99;
    LPARAM lastLParam = 0;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_TRAYICON_NOTIFY && s_self) {
            ++s_self->trayClicks;
            s_self->lastWParam = w;
            s_self->lastLParam = l;
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }
    static FakeRunningClient* s_self;
};
FakeRunningClient* FakeRunningClient::s_self = nullptr;

TEST_F(LantrelProcess, SingleInstance_SecondStartSendsTheTrayClickToTheMainWindow) {
    FakeRunningClient running;
    ASSERT_NE(running.hwnd, nullptr);
    ClientProcess second;
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(second.WaitExit(15000), 0);
    EXPECT_EQ(running.trayClicks, 1);
    EXPECT_EQ(running.lastWParam, 0u);
    EXPECT_EQ(running.lastLParam, static_cast<LPARAM>(WM_LBUTTONUP));
    EXPECT_TRUE(TestSupport::TopLevelWindows(WindowIds::kLogin.className, nullptr).empty());
}

TEST_F(LantrelProcess, SingleInstance_AHungMainWindowDoesNotHangTheSecondStart) {
    FakeRunningClient running;
    ClientProcess second;
    ASSERT_TRUE(second.Start());
    // This thread does not pump: the main window it owns is hung for the second start.
    const DWORD start = GetTickCount();
    const DWORD waited = WaitForSingleObject(second.Handle(), 20000);
    EXPECT_EQ(waited, WAIT_OBJECT_0) << "the second start still waits after 20 s";
    DWORD code = 1;
    GetExitCodeProcess(second.Handle(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_LT(GetTickCount() - start, 15000u);
    TestSupport::Pump(200);
}


// Logs the player 张三 in through the login page of that client; its visible main window, or null.
HWND LogInThroughThePage(const ClientProcess& client) {
    HWND login = WaitForVisibleLogin(client);
    if (!login) return nullptr;
    HWND page = TestSupport::FindDescendant(login, L"KelvoBrowserPage");
    if (TestSupport::ValueByName(page, L"autologinstate") == kAutoOn) {
        if (!TestSupport::ClickByName(page, L"autologin")) return nullptr;
        PumpUntil([&]() { return TestSupport::ValueByName(page, L"autologinstate") == kAutoOff; }, 5000);
    }
    if (!TestSupport::FillByName(page, L"username", L"张三") || !TestSupport::FillByName(page, L"password", L"zhangsan") ||
        !TestSupport::ClickByName(page, L"loginbtn"))
        return nullptr;
    HWND main = nullptr;
    PumpUntil([&]() {
        for (HWND w : TestSupport::TopLevelWindows(WindowIds::kMainFrame.className, WindowIds::kMainFrame.title))
            if (ProcessOf(w) == client.Id() && IsWindowVisible(w)) main = w;
        return main != nullptr;
    }, 30000);
    return main;
}

bool AnyQueryHolds(const std::vector<TestSupport::LoggedRequest>& requests, const std::string& text) {
    for (const auto& request : requests)
        if (request.query.find(text) != std::string::npos) return true;
    return false;
}

// A desktop shortcut's option: the game page of its server, or without a server the game's
// server-opening page, opens as a tab once the main window stands.
TEST_F(LantrelProcess, ShortcutOption_OpensTheGameOrItsServerOpeningPageAfterTheLogin) {
    const struct {
        const wchar_t* value;
        const char* gid;
        const char* pagePath;
    } cases[] = {
        {L"gid=1001|sid=2|gName=烈焰传奇|sName=双线2区|user=someone||", "1001", "/game/play/1001/2/"},
        {L"gid=1002|sid=|gName=龙城霸业|sName=|user=someone||", "1002", "/box/welcome/kaifu"},
    };
    for (const auto& c : cases) {
        const long long since = TestSupport::LogSequence();
        ClientProcess client;
        ASSERT_TRUE(client.Start(std::wstring(L"--shortcut=\"") + c.value + L"\""));
        HWND main = LogInThroughThePage(client);
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(PumpUntil([&]() {
            return AnyQueryHolds(TestSupport::LoggedRequests("/box/login/geturlbygid", since), std::string("gid=") + c.gid);
        }, 10000)) << "a tab of game " << c.gid << " was opened";
        EXPECT_TRUE(PumpUntil([&]() { return !TestSupport::LoggedPageLoads(c.pagePath, since).empty(); }, 20000))
            << "its page " << c.pagePath << " was loaded in the tab";
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(client.WaitExit(30000), 0);
    }
}

// The start options are read when the main window starts: an unknown one ends the client with
// code 1, "help" with code 0.
TEST_F(LantrelProcess, StartOptions_UnknownEndsWithOneAndHelpWithZeroAfterTheLogin) {
    const struct {
        const wchar_t* arguments;
        long code;
    } cases[] = {{L"--foo", 1}, {L"--shortcut", 1}, {L"--help", 0}};
    for (const auto& c : cases) {
        ClientProcess client;
        ASSERT_TRUE(client.Start(c.arguments));
        HWND login = WaitForVisibleLogin(client);
        ASSERT_NE(login, nullptr) << "the login comes first";
        HWND page = TestSupport::FindDescendant(login, L"KelvoBrowserPage");
        ASSERT_TRUE(TestSupport::FillByName(page, L"username", L"张三"));
        ASSERT_TRUE(TestSupport::FillByName(page, L"password", L"zhangsan"));
        ASSERT_TRUE(TestSupport::ClickByName(page, L"loginbtn"));
        EXPECT_EQ(client.WaitExit(30000), c.code) << c.arguments;
    }
}

}  // namespace
