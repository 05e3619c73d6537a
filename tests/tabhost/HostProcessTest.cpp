// Corvane.exe as a real process against a fake client window of the test's own: its exit codes
// and messages, the ready report and adoption as a child window (checked by window tree and
// geometry: under Wine a foreign child's drawing does not show), the one rename report of a page
// that moves to another server, the client's refresh, mute, unmute and key forwarding, and every
// way the host process ends. Game pages come from the service stand-in, shown by the browser
// stand-in registered in the test prefix.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessagePump.h"
#include "PlainWindow.h"
#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "WindowSearch.h"
#include "common/CopyDataReports.h"
#include "common/GameTabKey.h"
#include "common/HostCommandLine.h"
#include "common/WindowMessages.h"
#include "tools/ScopedHandle.h"
#include "tools/TextTools.h"

namespace {

std::wstring Widen(const std::string& text) { return AnsiToWide(text); }

std::wstring HostPath() { return TestEnv::ProgramFolder() + L"Corvane.exe"; }

using TestSupport::PumpUntil;
void PumpFor(DWORD ms) { TestSupport::Pump(ms); }

// Requests for exactly this path since the given log sequence number whose query ends in the
// player name (every test plays under a name of its own, as several test programs share the
// stand-in).
int RequestsFor(const std::string& path, const std::string& player, long long since) {
    const std::string tail = "username=" + player;
    int count = 0;
    for (const TestSupport::LoggedRequest& r : TestSupport::LoggedRequests(path, since)) {
        if (r.query.size() >= tail.size() && r.query.compare(r.query.size() - tail.size(), tail.size(), tail) == 0)
            ++count;
    }
    return count;
}

// UTF-8 percent-encoding of a name, as the service writes names into game URLs.
std::string Encoded(const wchar_t* name) { return UrlEncodeUtf8(WideToAnsi(name)); }

std::string GamePath(const char* gid, const char* sid) {
    return std::string("/game/play/") + gid + "/" + sid + "/";
}

std::wstring GameUrl(const char* gid, const char* sid, const wchar_t* gname, const wchar_t* sname,
                     const std::string& player) {
    return Widen(TestEnv::ServiceUrl(GamePath(gid, sid) + "?ismicroclient=yes&gname=" + Encoded(gname) + "&sname=" +
                                     Encoded(sname) + "&gid=" + gid + "&sid=" + sid + "&username=" + player));
}

std::string NewPlayer() {
    static unsigned counter = 0;
    return "tabhost" + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(GetTickCount() % 100000) + "x" +
           std::to_string(++counter);
}

const wchar_t kGame[] = L"烈焰传奇";
const wchar_t kServer1[] = L"双线1区";
const wchar_t kServer2[] = L"双线2区";
const wchar_t kMergedServer[] = L"老区（已合服）";

struct CopyDataRecord {
    ULONG_PTR kind;
    WPARAM wParam;
    bool textOk;
    std::wstring text;
};

struct ForwardedKey {
    WPARAM wParam;
    LPARAM lParam;
};

// The client's main window as far as a host sees it: it takes the reports and forwarded keys and,
// like the client, adopts a ready host's window into its body rectangle.
class FakeClient {
public:
    static constexpr RECT kBody = {10, 70, 10 + 640, 70 + 420};

    explicit FakeClient(bool adopt = true) : m_adopt(adopt) {
        hwnd = TestSupport::CreatePlainWindow(L"TabhostTestFakeClient", &FakeClient::WndProc, L"fake client",
                                              WS_OVERLAPPEDWINDOW, 20, 20, 800, 600, nullptr, this);
        // Shown without taking the foreground from test programs running beside this one.
        if (hwnd) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    }
    ~FakeClient() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    FakeClient(const FakeClient&) = delete;
    FakeClient& operator=(const FakeClient&) = delete;

    std::vector<CopyDataRecord> Reports(ULONG_PTR kind) const {
        std::vector<CopyDataRecord> out;
        for (const CopyDataRecord& r : copyData)
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    HWND ReadyHost() const {
        for (const CopyDataRecord& r : copyData)
            if (r.kind == COPYDATA_HOST_READY) return reinterpret_cast<HWND>(r.wParam);
        return nullptr;
    }
    bool Forwarded(WPARAM vk, LPARAM lParam) const {
        for (const ForwardedKey& k : keys)
            if (k.wParam == vk && k.lParam == lParam) return true;
        return false;
    }
    bool ForwardedAny(WPARAM vk) const {
        for (const ForwardedKey& k : keys)
            if (k.wParam == vk) return true;
        return false;
    }

    HWND hwnd = nullptr;
    std::vector<CopyDataRecord> copyData;
    std::vector<ForwardedKey> keys;
    std::function<void()> onReady;  // runs inside the ready report, while the host waits

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_NCCREATE) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        }
        auto* self = reinterpret_cast<FakeClient*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == WM_COPYDATA) {
            const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            CopyDataRecord r = {record->dwData, wParam, false, std::wstring()};
            r.textOk = ReadCopyDataText(*record, r.text);
            self->copyData.push_back(r);
            if (record->dwData == COPYDATA_HOST_READY) {
                HWND host = reinterpret_cast<HWND>(wParam);
                if (self->m_adopt && IsWindow(host)) {
                    const LONG style = GetWindowLongW(host, GWL_STYLE);
                    SetWindowLongW(host, GWL_STYLE, (style & 0x3F33FFFF) | WS_CHILD);
                    SetParent(host, hwnd);
                    MoveWindow(host, kBody.left, kBody.top, kBody.right - kBody.left, kBody.bottom - kBody.top, TRUE);
                }
                if (self->onReady) self->onReady();
            }
            return TRUE;
        }
        if (self && msg == WM_FORWARDED_KEY) {
            self->keys.push_back({wParam, lParam});
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    bool m_adopt;
};

// A started Corvane.exe with its standard error on a pipe; terminated if a test leaves it running.
class HostProcess {
public:
    bool Start(const std::wstring& commandLine) {
        SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
        CScopedKernelHandle errWrite;
        if (!CreatePipe(m_errRead.Receive(), errWrite.Receive(), &sa, 64 * 1024)) return false;
        SetHandleInformation(m_errRead.Get(), HANDLE_FLAG_INHERIT, 0);
        CScopedFileHandle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          &sa, OPEN_EXISTING, 0, nullptr));
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = nul.Get();
        si.hStdOutput = nul.Get();
        si.hStdError = errWrite.Get();
        PROCESS_INFORMATION pi = {};
        std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
        line.push_back(L'\0');
        const BOOL ok = CreateProcessW(HostPath().c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                       &si, &pi);
        errWrite.Reset();
        nul.Reset();
        if (!ok) return false;
        CloseHandle(pi.hThread);
        m_process.Reset(pi.hProcess);
        pid = pi.dwProcessId;
        return true;
    }
    ~HostProcess() {
        if (m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_process.Get(), 99);
            WaitForSingleObject(m_process.Get(), 5000);
        }
    }
    bool Exited() const { return m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_OBJECT_0; }
    // Waits while handling this thread's messages, as the host may send to the fake client.
    bool WaitPumping(DWORD ms) {
        return PumpUntil([this] { return Exited(); }, ms);
    }
    DWORD ExitCode() const {
        DWORD code = 12345;
        GetExitCodeProcess(m_process.Get(), &code);
        return code;
    }
    std::string StandardError() {
        std::string text;
        char buffer[4096];
        DWORD avail = 0, read = 0;
        while (PeekNamedPipe(m_errRead.Get(), nullptr, 0, nullptr, &avail, nullptr) && avail > 0 &&
               ReadFile(m_errRead.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0)
            text.append(buffer, read);
        return text;
    }

    DWORD pid = 0;

private:
    CScopedKernelHandle m_process;
    CScopedKernelHandle m_errRead;
};

std::wstring HandleText(HWND hwnd) { return std::to_wstring(static_cast<long>(reinterpret_cast<LONG_PTR>(hwnd))); }

using TestSupport::ClassOf;
using TestSupport::RectInParent;
using TestSupport::TitleOf;

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Starts a host for a game URL as the client does and waits for its ready report.
class HostFixture : public ::testing::Test {
protected:
    void StartHost(const std::wstring& url, bool adopt = true) {
        client.reset(new FakeClient(adopt));
        ASSERT_TRUE(IsWindow(client->hwnd));
        startUrl = url;
        ASSERT_TRUE(host.Start(BuildHostCommandLine(HostPath(), url, client->hwnd)));
    }
    void WaitForReady() {
        ASSERT_TRUE(PumpUntil([this] { return client->ReadyHost() != nullptr || host.Exited(); }, 20000))
            << "no ready report";
        ASSERT_FALSE(host.Exited()) << "the host ended with " << host.ExitCode();
        hostWnd = client->ReadyHost();
    }

    std::unique_ptr<FakeClient> client;
    HostProcess host;
    std::wstring startUrl;
    HWND hostWnd = nullptr;
};

struct CommandLineCase {
    std::wstring arguments;  // "$P" stands for the fake client's handle
    DWORD exitCode;
    std::string firstErrorLine;  // "" for no output at all; "usage" for the usage text
};

TEST(HostCommandLine, ExitCodesAndMessagesOfRealProcesses) {
    FakeClient client;
    const std::wstring url = GameUrl("1001", "2", kGame, kServer2, NewPlayer());
    const CommandLineCase cases[] = {
        {L"", 0, "usage"},
        {L"--help", 0, "usage"},
        {L"--url=\"" + url + L"\" --pHwnd=$P -?", 0, "usage"},
        {L"--pHwnd=$P", 1, "need option: --url"},
        {L"--url=\"" + url + L"\"", 1, "need option: --pHwnd"},
        {L"--url=\"" + url + L"\" --pHwnd=12ab", 1, "invalid value for option --pHwnd: 12ab"},
        {L"--url=\"" + url + L"\" --pHwnd=$P --speed=3", 1, "unknown option: --speed"},
        {L"--url=\"" + url + L"\" --pHwnd", 1, "option needs a value: --pHwnd"},
        // Nothing to show or nobody to show it to: code 0 before any window.
        {L"--url=\"\" --pHwnd=$P", 0, ""},
        {L"--url=\"" + url + L"\" --pHwnd=0", 0, ""},
    };
    for (const CommandLineCase& c : cases) {
        std::wstring args = c.arguments;
        const size_t at = args.find(L"$P");
        if (at != std::wstring::npos) args.replace(at, 2, HandleText(client.hwnd));
        SCOPED_TRACE(WideToAnsi(args));
        HostProcess host;
        ASSERT_TRUE(host.Start(L"\"" + HostPath() + L"\" " + args));
        ASSERT_TRUE(host.WaitPumping(15000)) << "the host did not end";
        EXPECT_EQ(host.ExitCode(), c.exitCode);
        const std::string err = host.StandardError();
        if (c.firstErrorLine.empty()) {
            EXPECT_EQ(err, "");
        } else if (c.firstErrorLine == "usage") {
            EXPECT_EQ(FirstLine(err), "usage: Corvane.exe --url=string --pHwnd=int [options] ...") << err;
        } else {
            EXPECT_EQ(FirstLine(err), c.firstErrorLine) << err;
            EXPECT_NE(err.find("usage: Corvane.exe"), std::string::npos) << err;
        }
    }
    EXPECT_TRUE(client.copyData.empty()) << "a host that did not start reported to the client";
}

TEST_F(HostFixture, ReadyReport_GivesTheTabKeyAndAWindowThatTheClientAdopts) {
    const std::string player = NewPlayer();
    const std::string path = GamePath("1001", "2");
    const long long since = TestSupport::LogSequence();
    ASSERT_GE(since, 0) << "the service stand-in does not answer";
    StartHost(GameUrl("1001", "2", kGame, kServer2, player));
    int pageRequestsAtReady = -1;
    client->onReady = [&] { pageRequestsAtReady = RequestsFor(path, player, since); };
    WaitForReady();

    const std::vector<CopyDataRecord> ready = client->Reports(COPYDATA_HOST_READY);
    ASSERT_EQ(ready.size(), 1u);
    ASSERT_TRUE(ready[0].textOk) << "the key is not terminated within cbData";
    EXPECT_EQ(ready[0].text, GameTabKeyFromUrl(startUrl).Str());
    EXPECT_EQ(ready[0].text, std::wstring(kGame) + L"-" + kServer2 + L"-" + Widen(player));
    // The start URL is opened only after the client has handled the report.
    EXPECT_EQ(pageRequestsAtReady, 0);

    EXPECT_EQ(TestSupport::ProcessOfWindow(hostWnd), host.pid);
    EXPECT_EQ(ClassOf(hostWnd), L"CorvaneWnd");
    EXPECT_EQ(TitleOf(hostWnd), L"CorvaneWnd");

    // Adopted: a visible child of the client's window over its body rectangle.
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(hostWnd) != FALSE; }, 10000));
    EXPECT_EQ(GetParent(hostWnd), client->hwnd);
    EXPECT_TRUE(IsChild(client->hwnd, hostWnd));
    EXPECT_NE(GetWindowLongW(hostWnd, GWL_STYLE) & WS_CHILD, 0);
    const RECT rc = RectInParent(hostWnd);
    EXPECT_EQ(rc.left, FakeClient::kBody.left);
    EXPECT_EQ(rc.top, FakeClient::kBody.top);
    EXPECT_EQ(rc.right, FakeClient::kBody.right);
    EXPECT_EQ(rc.bottom, FakeClient::kBody.bottom);

    // The game page is then fetched, into the browser's window inside the host window.
    EXPECT_TRUE(PumpUntil([&] { return RequestsFor(path, player, since) >= 1; }, 15000));
    HWND browser = GetWindow(hostWnd, GW_CHILD);
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(IsChild(client->hwnd, browser));

    // Its only other window is the keeper, hidden.
    std::vector<HWND> topLevel = TestSupport::TopLevelWindowsOfProcess(host.pid);
    int keepers = 0;
    for (HWND w : topLevel) {
        if (ClassOf(w) == L"TabWnd") {
            ++keepers;
            EXPECT_FALSE(IsWindowVisible(w));
            EXPECT_EQ(TitleOf(w), L"TabWnd");
        } else {
            EXPECT_FALSE(IsWindowVisible(w)) << WideToAnsi(ClassOf(w));
        }
    }
    EXPECT_EQ(keepers, 1);
    EXPECT_TRUE(client->Reports(COPYDATA_TAB_RENAMED).empty());
}

TEST_F(HostFixture, PageMovingToAnotherServer_SendsExactlyOneRenameReport) {
    const std::string player = NewPlayer();
    const long long since = TestSupport::LogSequence();
    StartHost(GameUrl("1001", "3", kGame, kMergedServer, player));
    WaitForReady();
    // The merged server's page moves on to server 1 after a second.
    ASSERT_TRUE(PumpUntil([&] { return !client->Reports(COPYDATA_TAB_RENAMED).empty(); }, 20000))
        << "no rename report";
    std::vector<CopyDataRecord> renamed = client->Reports(COPYDATA_TAB_RENAMED);
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0].wParam, 0u);
    ASSERT_TRUE(renamed[0].textOk);
    const std::wstring startKey = std::wstring(kGame) + L"-" + kMergedServer + L"-" + Widen(player);
    const std::wstring newKey = std::wstring(kGame) + L"-" + kServer1 + L"-" + Widen(player);
    EXPECT_EQ(renamed[0].text,
              L"OldText=" + startKey + L"|NewText=" + newKey + L"|GameID=1001|ServerID=1|");
    EXPECT_EQ(client->Reports(COPYDATA_HOST_READY)[0].text, startKey);

    // A refresh now opens the page the report was about; that navigation, to a key other than
    // the start key, brings no second report.
    const long long beforeRefresh = TestSupport::LogSequence();
    PostMessageW(hostWnd, WM_HOST_REFRESH, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return RequestsFor(GamePath("1001", "1"), player, beforeRefresh) >= 1; }, 15000));
    PumpFor(1500);
    EXPECT_EQ(client->Reports(COPYDATA_TAB_RENAMED).size(), 1u);
    EXPECT_EQ(RequestsFor(GamePath("1001", "3"), player, beforeRefresh), 0);
    EXPECT_EQ(RequestsFor(GamePath("1001", "3"), player, since), 1);
}

TEST_F(HostFixture, RefreshBeforeAnyReport_OpensTheStartUrlAgain_AfterMuteAndUnmute) {
    const std::string player = NewPlayer();
    const std::string path = GamePath("1001", "2");
    const long long since = TestSupport::LogSequence();
    StartHost(GameUrl("1001", "2", kGame, kServer2, player));
    WaitForReady();
    ASSERT_TRUE(PumpUntil([&] { return RequestsFor(path, player, since) == 1; }, 15000));
    PostMessageW(hostWnd, WM_HOST_MUTE, 0, 0);
    PostMessageW(hostWnd, WM_HOST_UNMUTE, 0, 0);
    PostMessageW(hostWnd, WM_HOST_REFRESH, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return RequestsFor(path, player, since) == 2; }, 15000));
    PumpFor(500);
    EXPECT_FALSE(host.Exited());
    EXPECT_TRUE(client->Reports(COPYDATA_TAB_RENAMED).empty());
}

TEST_F(HostFixture, KeyDownsGoToTheClient_OtherKeyMessagesDoNot) {
    StartHost(GameUrl("1002", "7", L"龙城霸业", L"火爆7服", NewPlayer()));
    WaitForReady();
    PumpFor(300);
    const LPARAM f5Down = 0x003F0001;
    const LPARAM altADown = 0x201E0001;
    PostMessageW(hostWnd, WM_KEYDOWN, VK_F5, f5Down);
    PostMessageW(hostWnd, WM_SYSKEYDOWN, 'A', altADown);
    PostMessageW(hostWnd, WM_KEYUP, VK_F7, static_cast<LPARAM>(0xC0410001));
    PostMessageW(hostWnd, WM_CHAR, VK_F8, 1);
    EXPECT_TRUE(PumpUntil([&] { return client->Forwarded(VK_F5, f5Down) && client->Forwarded('A', altADown); }, 10000));
    PumpFor(500);
    EXPECT_FALSE(client->ForwardedAny(VK_F7));
    EXPECT_FALSE(client->ForwardedAny(VK_F8));
    // A key pressed in the page: the browser's innermost window gets it.
    HWND page = hostWnd;
    while (GetWindow(page, GW_CHILD)) page = GetWindow(page, GW_CHILD);
    ASSERT_NE(page, hostWnd);
    const LPARAM f6Down = 0x00400001;
    PostMessageW(page, WM_KEYDOWN, VK_F6, f6Down);
    EXPECT_TRUE(PumpUntil([&] { return client->Forwarded(VK_F6, f6Down); }, 10000));
}

TEST_F(HostFixture, WmDestroyFromTheClient_EndsTheHostProcess) {
    StartHost(GameUrl("1001", "1", kGame, kServer1, NewPlayer()));
    WaitForReady();
    PumpFor(500);
    PostMessageW(hostWnd, WM_DESTROY, 0, 0);
    ASSERT_TRUE(host.WaitPumping(5000)) << "the host still runs";
    EXPECT_EQ(host.ExitCode(), 0u);
}

TEST_F(HostFixture, ClientWindowGone_WatchdogEndsTheHostWithinAboutTwoSeconds) {
    // Not adopted, so destroying the client's window reaches the host only through its watchdog.
    StartHost(GameUrl("1001", "2", kGame, kServer2, NewPlayer()), false);
    WaitForReady();
    PumpFor(1500);
    ASSERT_FALSE(host.Exited());
    EXPECT_EQ(GetParent(hostWnd), nullptr);
    DestroyWindow(client->hwnd);
    const DWORD gone = GetTickCount();
    ASSERT_TRUE(host.WaitPumping(6000)) << "the host still runs";
    const DWORD took = GetTickCount() - gone;
    EXPECT_LE(took, 3500u) << "the host needed " << took << " ms";
    EXPECT_EQ(host.ExitCode(), 0u);
}

TEST(HostWatchdog, ParentHandleNamingNoWindow_HostEndsOnItsOwn) {
    HWND gone = TestSupport::CreatePlainWindow(L"TabhostTestGoneWindow", nullptr, L"", 0, 0, 0, 10, 10);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    HostProcess host;
    ASSERT_TRUE(host.Start(BuildHostCommandLine(HostPath(), GameUrl("1001", "2", kGame, kServer2, NewPlayer()), gone)));
    ASSERT_TRUE(host.WaitPumping(10000)) << "the host still runs";
    EXPECT_EQ(host.ExitCode(), 0u);
    EXPECT_EQ(host.StandardError(), "");
}

// The fake client in a process of its own (tabhost_fake_client.exe), killed by the test.
class FakeClientProcess {
public:
    bool Start() {
        SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
        CScopedKernelHandle outWrite;
        if (!CreatePipe(m_outRead.Receive(), outWrite.Receive(), &sa, 4096)) return false;
        SetHandleInformation(m_outRead.Get(), HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = outWrite.Get();
        si.hStdError = outWrite.Get();
        PROCESS_INFORMATION pi = {};
        const std::wstring path = TestEnv::ProgramFolder() + L"tabhost_fake_client.exe";
        std::wstring line = L"\"" + path + L"\"";
        const BOOL ok = CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
        outWrite.Reset();
        if (!ok) return false;
        CloseHandle(pi.hThread);
        m_process.Reset(pi.hProcess);
        // Its first line is its window handle.
        std::string text;
        const DWORD end = GetTickCount() + 15000;
        while (text.find('\n') == std::string::npos && static_cast<LONG>(end - GetTickCount()) > 0) {
            DWORD avail = 0, read = 0;
            char buffer[64];
            if (PeekNamedPipe(m_outRead.Get(), nullptr, 0, nullptr, &avail, nullptr) && avail > 0 &&
                ReadFile(m_outRead.Get(), buffer, sizeof(buffer), &read, nullptr))
                text.append(buffer, read);
            else
                Sleep(20);
        }
        hwnd = reinterpret_cast<HWND>(static_cast<LONG_PTR>(std::atol(text.c_str())));
        return IsWindow(hwnd) != FALSE;
    }
    void Kill() {
        TerminateProcess(m_process.Get(), 3);
        WaitForSingleObject(m_process.Get(), 5000);
    }
    ~FakeClientProcess() {
        if (m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) Kill();
    }

    HWND hwnd = nullptr;

private:
    CScopedKernelHandle m_process;
    CScopedKernelHandle m_outRead;
};

TEST(HostWatchdog, ClientProcessKilled_HostEndsWithinAboutTwoSeconds) {
    FakeClientProcess client;
    ASSERT_TRUE(client.Start());
    HostProcess host;
    ASSERT_TRUE(host.Start(BuildHostCommandLine(HostPath(), GameUrl("1001", "2", kGame, kServer2, NewPlayer()),
                                                client.hwnd)));
    // Embedded in the other process's window.
    HWND hostWnd = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            hostWnd = FindWindowExW(client.hwnd, nullptr, L"CorvaneWnd", nullptr);
            return hostWnd != nullptr || host.Exited();
        },
        20000));
    ASSERT_NE(hostWnd, nullptr);
    PumpFor(1000);
    ASSERT_FALSE(host.Exited());
    client.Kill();
    const DWORD gone = GetTickCount();
    ASSERT_TRUE(host.WaitPumping(6000)) << "the host still runs";
    const DWORD took = GetTickCount() - gone;
    EXPECT_LE(took, 3500u) << "the host needed " << took << " ms";
    EXPECT_EQ(host.ExitCode(), 0u);
}

TEST_F(HostFixture, WmQuitThenClientGone_HostEnds) {
    // What the client does when it closes: WM_QUIT to every host, then its window goes.
    StartHost(GameUrl("1001", "1", kGame, kServer1, NewPlayer()));
    WaitForReady();
    PumpFor(500);
    PostMessageW(hostWnd, WM_QUIT, 0, 0);
    // Only the game window's thread ends; the process waits for the client's window to go.
    PumpFor(2500);
    EXPECT_FALSE(host.Exited());
    DestroyWindow(client->hwnd);
    ASSERT_TRUE(host.WaitPumping(6000)) << "the host still runs";
    EXPECT_EQ(host.ExitCode(), 0u);
}

}  // namespace
