// The main window's keys and window modes end to end under Wine: a real login with the service
// stand-in, the settings window and its reset prompt over the client's configuration, global hot
// keys proven by another process (hotkey_probe.exe) that can or cannot take the same combination,
// full screen with its bar, and game tabs of real Corvane.exe hosts detached into their own
// windows and back. One main window serves the cases in order; the last case closes the client.
// Modifier keys are held through SendInput: a posted key message carries no modifier state.
// Every wait has a bound and says what it waited for; a call that never returns (a window of
// another process that does not answer) is caught by the case watchdog, which ends the program
// naming the case and the wait it was in.
#include <gtest/gtest.h>

#include "common/WindowMessages.h"
#include "UIlib.h"

#include <tlhelp32.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Accessibility.h"
#include "ServiceLog.h"
#include "SkinForTests.h"
#include "tests/client/core/mainwnd/MainFrameForTests.h"
#include "TestEnvironment.h"
#include "ToolkitForTests.h"
#include "WindowPicture.h"
#include "WindowSearch.h"
#include "client/core/ClientMessageBox.h"
#include "client/core/config/ConfigStore.h"
#include "client/core/mainwnd/GameWnd.h"
#include "client/core/HotKeyText.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/app/SecondaryWindows.h"
#include "client/core/UserInfo.h"
#include "client/core/controls/BrowserTabUI.h"
#include "client/windows/settings/SettingWnd.h"
#include "tools/system/RegistryTools.h"
#include "tools/text/TextConvert.h"
#include "tools/text/UrlText.h"

namespace {

using MainFrameForTests::GameUrl;

const char* const kStoredCodes[] = {"XH", "AJ", "QL", "DL", "YC", "QP"};

// Runs the thread's messages as the client's loop does (pre-message filters, accelerators).
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    return TestSupport::PumpUntil(done, timeoutMs, TestSupport::ToolkitPumpOptions());
}
void Pump(DWORD ms) { TestSupport::Pump(ms, TestSupport::ToolkitPumpOptions()); }

int LogCount(const std::string& prefix) { return TestSupport::LoggedCountWithPrefix(UrlEncode(prefix)); }

// The case running now and what it waits for, read by the case watchdog.
std::mutex g_caseLock;
std::string g_caseName;
std::string g_waitNote;
DWORD g_caseStart = 0;

// Names what the case waits for while the object lives.
class CWaitNote {
public:
    explicit CWaitNote(std::string what) {
        std::lock_guard<std::mutex> lock(g_caseLock);
        m_previous = g_waitNote;
        g_waitNote = std::move(what);
    }
    ~CWaitNote() {
        std::lock_guard<std::mutex> lock(g_caseLock);
        g_waitNote = m_previous;
    }
    CWaitNote(const CWaitNote&) = delete;
    CWaitNote& operator=(const CWaitNote&) = delete;

private:
    std::string m_previous;
};

// A case that runs longer than this is stuck in a call that does not return: far above what the
// slowest case takes on a loaded machine, far below CTest's limit for the whole program.
constexpr DWORD kCaseLimitMs = 120000;

void StartCase(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_caseLock);
    g_caseName = name;
    g_waitNote.clear();
    g_caseStart = ::GetTickCount();
}
void EndCase() {
    std::lock_guard<std::mutex> lock(g_caseLock);
    g_caseName.clear();
}

// Ends the program, with the case and its wait on the error output, once a case is over its limit.
void StartCaseWatchdog() {
    static bool started = false;
    if (started) return;
    started = true;
    std::thread([] {
        for (;;) {
            ::Sleep(1000);
            std::lock_guard<std::mutex> lock(g_caseLock);
            if (g_caseName.empty() || ::GetTickCount() - g_caseStart < kCaseLimitMs) continue;
            std::fprintf(stderr, "\n%s has run for %lu s and does not return; it waits for: %s\n", g_caseName.c_str(),
                         static_cast<unsigned long>(kCaseLimitMs / 1000),
                         g_waitNote.empty() ? "(no wait named)" : g_waitNote.c_str());
            std::fflush(stderr);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        }
    }).detach();
}

// Pumps until done() answers true; a time-out fails the case with what it waited for.
bool WaitFor(const std::string& what, const std::function<bool()>& done, DWORD timeoutMs) {
    CWaitNote note(what);
    if (PumpUntil(done, timeoutMs)) return true;
    ADD_FAILURE() << "waited " << timeoutMs << " ms for " << what;
    return false;
}


// hotkey_probe.exe: 0 when it could take the combination (nobody holds it), 1 when not.
DWORD RunProbe(UINT modifiers, UINT vk, DWORD holdMs, PROCESS_INFORMATION* keep = nullptr) {
    std::wstring cmd = L"\"" + TestEnv::ProgramFolder() + L"hotkey_probe.exe\" " + std::to_wstring(modifiers) + L" " +
                       std::to_wstring(vk);
    if (holdMs) cmd += L" " + std::to_wstring(holdMs);
    std::vector<wchar_t> buf(cmd.begin(), cmd.end());
    buf.push_back(0);
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "hotkey_probe.exe could not be started";
        return 99;
    }
    ::CloseHandle(pi.hThread);
    if (keep) {
        *keep = pi;
        return 0;
    }
    if (!WaitFor("hotkey_probe.exe to try " + std::to_string(modifiers) + " " + std::to_string(vk) + " and end",
                 [&] { return ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 10000))
        ::TerminateProcess(pi.hProcess, 99);
    DWORD code = 99;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hProcess);
    return code;
}
bool HeldByAnotherProgram(UINT modifiers, UINT vk) { return RunProbe(modifiers, vk, 0) == 1; }

// Another program holds the combination while the returned process runs.
PROCESS_INFORMATION HoldElsewhere(UINT modifiers, UINT vk) {
    HANDLE holding = ::CreateEventW(nullptr, TRUE, FALSE, L"KelvoHotKeyProbeHolding");
    ::ResetEvent(holding);
    PROCESS_INFORMATION pi = {};
    RunProbe(modifiers, vk, 20000, &pi);
    if (::WaitForSingleObject(holding, 10000) != WAIT_OBJECT_0)
        ADD_FAILURE() << "hotkey_probe.exe did not take " << modifiers << " " << vk << " within 10 s";
    ::CloseHandle(holding);
    return pi;
}

void SendKey(WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof(INPUT));
}

// The press of vk at `target` with the modifiers held through the system's keyboard state.
void PressWith(const std::vector<WORD>& modifiers, UINT vk, HWND target) {
    for (WORD m : modifiers) SendKey(m, false);
    WaitFor("the held modifiers to be down", [&] {
        for (WORD m : modifiers)
            if (::GetAsyncKeyState(m) >= 0) return false;
        return true;
    }, 5000);
    bool alt = false;
    for (WORD m : modifiers) alt = alt || m == VK_MENU;
    ::PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
    Pump(100);
    if (alt) {
        // Alt released with no other key seen by the focused frame's default handling opens its
        // system menu under Wine (the posted key never reached it; the focus may even have moved
        // to a new window): a Shift tap while Alt is held stands in for the key a person presses.
        SendKey(VK_SHIFT, false);
        SendKey(VK_SHIFT, true);
        Pump(50);
    }
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) SendKey(*m, true);
    WaitFor("the held modifiers to be up again", [&] {
        for (WORD m : modifiers)
            if (::GetAsyncKeyState(m) < 0) return false;
        return true;
    }, 5000);
    Pump(100);
}
void Press(UINT vk, HWND target) { PressWith({}, vk, target); }

// The toolkit window object of a window of this process.
CPaintManagerUI* PaintManagerOf(HWND window) {
    auto* object = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    auto* skinned = dynamic_cast<WindowImplBase*>(object);
    return skinned ? skinned->GetPaintManager() : nullptr;
}

// The messages sent to the main window while a hook is set (the account windows' openers).
std::vector<UINT> g_sentToMain;
HWND g_watchedMain = nullptr;
LRESULT CALLBACK WatchSends(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->hwnd == g_watchedMain &&
        (sent->message == WM_OPEN_ADD_ACCOUNT || sent->message == WM_OPEN_MGR_ACCOUNT))
        g_sentToMain.push_back(sent->message);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

std::wstring AutoRunValue() {
    std::wstring value;
    if (RegReadString(HKEY_CURRENT_USER, kAutoRunKey, kAutoRunValueName, value, 1024) != 1) return L"(none)";
    return value;
}

class KeysRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        StartCaseWatchdog();
        StartCase("KeysRoad set-up");
        s_player = std::make_unique<CMessageBoxPlayerForTesting>();
        CWaitNote note("the login and the first main window");
        ASSERT_TRUE(MainFrameForTests::SetUpClient(L"client_mainwnd_keys_test.exe"));
        CConfigStore& store = CConfigStore::Instance();
        // A fresh configuration has no bindings at all.
        for (const char* code : kStoredCodes) store.SetHotKeyText(code, "");
        s_closeExit = store.GetCloseExit();
        s_autoLogin = store.GetAutoLogin();
        s_frame = MainFrameForTests::OpenMainFrame(&s_main, &Pump);
        ASSERT_NE(s_frame, nullptr);
        EndCase();
    }
    void SetUp() override { StartCase(std::string("KeysRoad.") + ::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    void TearDown() override { EndCase(); }
    static void TearDownTestSuite() {
        StartCase("KeysRoad tear-down");
        CWaitNote note("closing the main window and the detached game windows");
        if (s_main && ::IsWindow(s_main)) {
            ::DestroyWindow(s_main);
            Pump(300);
        }
        for (HWND w : TestSupport::TopLevelWindows(kGameWndClassName, nullptr)) ::DestroyWindow(w);
        CConfigStore& store = CConfigStore::Instance();
        for (const char* code : kStoredCodes) store.SetHotKeyText(code, "");
        store.SetCloseExit(s_closeExit);
        store.SetAutoLogin(s_autoLogin);
        store.SetAutoRun(false);
        RegRemoveValue(HKEY_CURRENT_USER, kAutoRunKey, kAutoRunValueName);
        s_player.reset();
        EndCase();
    }

    static CControlUI* Main(const wchar_t* name) { return s_frame->GetPaintManager()->FindControl(name); }
    static HWND SettingWindow() { return FindWindowByIdentity(WindowIds::kSetting); }
    static CControlUI* Setting(const wchar_t* name) {
        return g_settingWnd ? g_settingWnd->GetPaintManager()->FindControl(name) : nullptr;
    }
    static std::wstring Stored(const char* code) { return AnsiToWide(CConfigStore::Instance().GetHotKeyText(code)); }
    static HWND OpenSettings() {
        HWND w = OpenSecondaryWindow(s_main, *s_frame->GetPaintManager(), SecondaryWindows::kSetting);
        Pump(200);
        return w;
    }
    // The key pressed while the edit `code` has the focus.
    static void CaptureInto(const wchar_t* code, UINT vk, const std::vector<WORD>& modifiers = {}) {
        g_settingWnd->GetPaintManager()->SetFocus(Setting(code));
        PressWith(modifiers, vk, SettingWindow());
    }
    static void CloseSettings() {
        if (HWND w = SettingWindow()) ::DestroyWindow(w);
        Pump(200);
    }

    static int WaitForEmbedded(size_t count) {
        WaitFor("the hosts of " + std::to_string(count) + " game tabs to report and be embedded", [&] {
            const auto& tabs = s_frame->GameTabs();
            if (tabs.size() < count) return false;
            for (const TGameTabInfo& r : tabs)
                if (!r.hostWnd) return false;
            return true;
        }, 30000);
        return static_cast<int>(s_frame->GameTabs().size());
    }
    // Host windows are moved without waiting for their process: the place is read until the host
    // has taken it. expected() is read again on every look (layouts may still move).
    static bool WaitForPlace(HWND child, HWND parent, const std::function<RECT()>& expected, const std::string& what) {
        RECT rc = {}, want = {};
        CWaitNote note(what);
        if (PumpUntil([&] {
                rc = ClientRectOf(child, parent);
                want = expected();
                return ::EqualRect(&rc, &want) != FALSE;
            }, 10000))
            return true;
        ADD_FAILURE() << "waited 10 s for " << what << ": at (" << rc.left << ", " << rc.top << ", " << rc.right << ", "
                      << rc.bottom << "), not (" << want.left << ", " << want.top << ", " << want.right << ", "
                      << want.bottom << ")";
        return false;
    }
    static RECT ClientRectOf(HWND child, HWND parent) {
        RECT rc;
        ::GetWindowRect(child, &rc);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }

    // The settings window's notices among the boxes asked since the player last forgot them.
    static std::vector<std::wstring> Notices() {
        std::vector<std::wstring> texts;
        for (const CMessageBoxPlayerForTesting::TAskedBox& box : s_player->Asked())
            if (box.text == kHotKeyConflictText || box.text == kHotKeyTakenText) texts.push_back(box.text);
        return texts;
    }

    static CMainFrameWnd* s_frame;
    static HWND s_main;
    static bool s_closeExit;
    static bool s_autoLogin;
    static std::unique_ptr<CMessageBoxPlayerForTesting> s_player;
};
CMainFrameWnd* KeysRoad::s_frame = nullptr;
HWND KeysRoad::s_main = nullptr;
std::unique_ptr<CMessageBoxPlayerForTesting> KeysRoad::s_player;
bool KeysRoad::s_closeExit = false;
bool KeysRoad::s_autoLogin = false;

TEST_F(KeysRoad, FreshConfigurationBindsNothingAndHoldsNoGlobalKey) {
    for (const char* code : kStoredCodes) EXPECT_EQ(Stored(code), L"无") << code;
    EXPECT_FALSE(HeldByAnotherProgram(MOD_ALT, 'D'));
    EXPECT_FALSE(HeldByAnotherProgram(0, VK_F11));
    EXPECT_STREQ(Main(L"XHBtn")->GetToolTip(), L"保存多个帐号并支持同时多开");
    EXPECT_STREQ(Main(L"bosskey")->GetToolTip(), L"老板来了?点击隐藏");
    EXPECT_STREQ(Main(L"FullScreenBtn")->GetToolTip(), L"全屏游戏");
}

TEST_F(KeysRoad, SettingsOpenOnceShowingTheStoredTextsOnBothPages) {
    HWND first = OpenSettings();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OpenSettings(), first);
    EXPECT_EQ(TestSupport::TopLevelWindows(WindowIds::kSetting.className, WindowIds::kSetting.title).size(), 1u);
    EXPECT_EQ(::GetWindow(first, GW_OWNER), s_main);
    for (const char* code : kStoredCodes) EXPECT_STREQ(Setting(AnsiToWide(code).c_str())->GetText(), L"无") << code;
    EXPECT_STREQ(Setting(L"SX")->GetText(), L"F5");
    EXPECT_STREQ(Setting(L"QH")->GetText(), L"Ctrl + Tab");
    EXPECT_FALSE(Setting(L"SX")->IsEnabled());
    auto* pages = static_cast<CTabLayoutUI*>(Setting(L"SettingPageSwitch"));
    EXPECT_EQ(pages->GetCurSel(), 0);
    TestSupport::WindowPicture(first).SaveBeside(L"settings-hotkeys.bmp");
    ASSERT_TRUE(TestSupport::ClickByName(first, L"NormalSetting"));
    Pump(100);
    EXPECT_EQ(pages->GetCurSel(), 1);
    EXPECT_TRUE(Setting(L"OptAutoRun")->IsVisible());
    TestSupport::WindowPicture(first).SaveBeside(L"settings-general.bmp");
    ASSERT_TRUE(TestSupport::ClickByName(first, L"HotKeySetting"));
    Pump(100);
    EXPECT_EQ(pages->GetCurSel(), 0);
}

TEST_F(KeysRoad, CaptureBindsThePressedCombinationAndRenamesTheTooltips) {
    ASSERT_NE(SettingWindow(), nullptr);
    const CDuiString a = KeyNameOfVk('A');
    CaptureInto(L"XH", 'A');  // a character key alone becomes Ctrl + Alt + key
    EXPECT_EQ(Stored("XH"), L"Ctrl + Alt + " + a.Str());
    EXPECT_STREQ(Setting(L"XH")->GetText(), (L"Ctrl + Alt + " + a.Str()).c_str());
    EXPECT_STREQ(Main(L"XHBtn")->GetToolTip(), (L"保存多个帐号并支持同时多开【Ctrl+Alt+" + a.Str() + L"】").c_str());
    EXPECT_STREQ(Main(L"XHBtn2")->GetToolTip(), Main(L"XHBtn")->GetToolTip());
    EXPECT_EQ(s_frame->HotKeys()["XH"].text, WideToAnsi(L"Ctrl + Alt + " + a.Str()));

    CaptureInto(L"AJ", VK_F9);
    EXPECT_EQ(Stored("AJ"), L"F9");
    // Held modifiers come in the fixed order, whatever the order of pressing.
    CaptureInto(L"AJ", VK_F9, {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(Stored("AJ"), L"Ctrl + Shift + F9");
    EXPECT_STREQ(Main(L"RecordBtn")->GetToolTip(), L"录制脚本，解放双手【Ctrl+Shift+F9】");
    CaptureInto(L"AJ", VK_TAB);  // Tab alone cannot be bound
    EXPECT_EQ(Stored("AJ"), L"Ctrl + Shift + F9");
    CaptureInto(L"AJ", VK_CONTROL, {VK_CONTROL});  // a lone modifier is no combination
    EXPECT_EQ(Stored("AJ"), L"Ctrl + Shift + F9");
    CaptureInto(L"AJ", VK_DELETE);
    EXPECT_EQ(Stored("AJ"), L"无");
    EXPECT_STREQ(Main(L"RecordBtn")->GetToolTip(), L"录制脚本，解放双手");
    // The fixed fields and a window without a focused field change nothing.
    g_settingWnd->GetPaintManager()->SetFocus(nullptr);
    Press(VK_F9, SettingWindow());
    EXPECT_EQ(Stored("AJ"), L"无");
    EXPECT_EQ(Stored("QL"), L"无");
}

// Answers the modal reset prompt as soon as it shows. Its modal loop runs inside the pump that
// delivers the click: a prompt that is not there, or not gone after its answer, within
// kPromptWaitMs is closed, which ends that loop, and the case fails.
constexpr DWORD kPromptWaitMs = 10000;
std::wstring g_promptAnswer;
bool g_promptAnswered = false;
bool g_promptForced = false;
DWORD g_promptStart = 0;
UINT_PTR g_promptTimer = 0;
void (*g_promptShown)(HWND prompt) = nullptr;
void CALLBACK AnswerPrompt(HWND, UINT, UINT_PTR id, DWORD) {
    HWND prompt = FindWindowByIdentity(WindowIds::kResetHotKeyTip);
    const bool late = ::GetTickCount() - g_promptStart >= kPromptWaitMs;
    if (prompt && ::IsWindowVisible(prompt) && !g_promptAnswered && !late) {
        if (g_promptShown) g_promptShown(prompt);
        g_promptAnswered = TestSupport::ClickByName(prompt, g_promptAnswer);
    } else if (!prompt && (g_promptAnswered || late)) {
        ::KillTimer(nullptr, id);
        if (g_promptTimer == id) g_promptTimer = 0;
    } else if (prompt && late && !g_promptForced) {
        g_promptForced = true;
        ::PostMessageW(prompt, WM_CLOSE, 0, 0);
    }
}
void ClickResetAndAnswer(HWND settings, const wchar_t* answer, void (*shown)(HWND prompt) = nullptr) {
    if (g_promptTimer) ::KillTimer(nullptr, g_promptTimer);
    g_promptAnswer = answer;
    g_promptAnswered = false;
    g_promptForced = false;
    g_promptShown = shown;
    g_promptStart = ::GetTickCount();
    g_promptTimer = ::SetTimer(nullptr, 0, 100, &AnswerPrompt);
    CWaitNote note("the reset prompt to show, take the answer " + WideToAnsi(answer) + " and close");
    ASSERT_TRUE(TestSupport::ClickByName(settings, L"ResetBtn"));
    WaitFor("the reset prompt to take its answer and close", [] {
        return !FindWindowByIdentity(WindowIds::kResetHotKeyTip) && (g_promptAnswered || g_promptForced);
    }, kPromptWaitMs + 5000);
    EXPECT_FALSE(g_promptForced) << "the reset prompt was still open " << kPromptWaitMs / 1000
                                 << " s after the click (answer " << WideToAnsi(answer) << ")";
    Pump(100);
}

TEST_F(KeysRoad, ResetWritesTheDefaultsOnlyWhenConfirmedAndHoldsTheGlobalKeys) {
    HWND settings = SettingWindow();
    ASSERT_NE(settings, nullptr);
    const std::wstring xh = Stored("XH");
    for (const wchar_t* answer : {L"no", L"closebtn"}) {
        ClickResetAndAnswer(settings, answer);
        EXPECT_TRUE(g_promptAnswered) << WideToAnsi(answer);
        EXPECT_EQ(FindWindowByIdentity(WindowIds::kResetHotKeyTip), nullptr);
        EXPECT_EQ(Stored("XH"), xh);
        EXPECT_EQ(Stored("YC"), L"无");
        EXPECT_TRUE(::IsWindowEnabled(settings));
    }
    ClickResetAndAnswer(settings, L"yes");
    EXPECT_TRUE(g_promptAnswered);
    const wchar_t* defaults[] = {L"Alt + A", L"Alt + Z", L"Alt + S", L"Alt + X", L"Alt + D", L"F11"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Stored(kStoredCodes[i]), defaults[i]) << kStoredCodes[i];
        EXPECT_STREQ(Setting(AnsiToWide(kStoredCodes[i]).c_str())->GetText(), defaults[i]) << kStoredCodes[i];
        EXPECT_EQ(s_frame->HotKeys()[kStoredCodes[i]].text, WideToAnsi(defaults[i])) << kStoredCodes[i];
    }
    EXPECT_TRUE(HeldByAnotherProgram(MOD_ALT, 'D'));
    EXPECT_TRUE(HeldByAnotherProgram(0, VK_F11));
    // The reset leaves the tooltips as they were until the next captured binding.
    EXPECT_STREQ(Main(L"bosskey")->GetToolTip(), L"老板来了?点击隐藏");
    TestSupport::WindowPicture(settings).SaveBeside(L"settings-after-reset.bmp");
}

TEST_F(KeysRoad, ResetPromptLooksRight) {
    HWND settings = SettingWindow();
    ASSERT_NE(settings, nullptr);
    static bool shown = false;
    shown = false;
    ClickResetAndAnswer(settings, L"no", [](HWND prompt) {
        shown = true;
        EXPECT_FALSE(::IsWindowEnabled(FindWindowByIdentity(WindowIds::kSetting)));  // modal
        TestSupport::WindowPicture(prompt).SaveBeside(L"reset-prompt.bmp");
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(FindWindowByIdentity(WindowIds::kResetHotKeyTip), nullptr);
}

TEST_F(KeysRoad, ConflictKeepsTheWindowOpenAndDefersTheGlobalKeys) {
    HWND settings = SettingWindow();
    ASSERT_NE(settings, nullptr);
    s_player->Forget();
    CaptureInto(L"QL", VK_F5);  // the refresh key is taken
    EXPECT_EQ(Stored("QL"), L"F5");
    // While the conflict lasts a new boss key is stored but the old registration stays.
    CaptureInto(L"YC", VK_F10);
    EXPECT_EQ(Stored("YC"), L"F10");
    EXPECT_TRUE(HeldByAnotherProgram(MOD_ALT, 'D'));
    EXPECT_FALSE(HeldByAnotherProgram(0, VK_F10));
    ASSERT_TRUE(TestSupport::ClickByName(settings, L"closebtn"));
    Pump(200);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0], kHotKeyConflictText);
    EXPECT_TRUE(::IsWindow(settings));
    // Clearing the conflict registers both keys from the stored texts.
    CaptureInto(L"QL", VK_DELETE);
    EXPECT_EQ(Stored("QL"), L"无");
    EXPECT_TRUE(HeldByAnotherProgram(0, VK_F10));
    EXPECT_FALSE(HeldByAnotherProgram(MOD_ALT, 'D'));
    EXPECT_TRUE(HeldByAnotherProgram(0, VK_F11));
    EXPECT_STREQ(Main(L"bosskey")->GetToolTip(), L"老板来了?【F10】隐藏");
    // Two functions on one combination are a conflict too.
    CaptureInto(L"QL", VK_F10);
    ASSERT_TRUE(TestSupport::ClickByName(settings, L"closebtn"));
    Pump(200);
    EXPECT_EQ(Notices().size(), 2u);
    EXPECT_TRUE(::IsWindow(settings));
    CaptureInto(L"QL", VK_DELETE);
    EXPECT_EQ(Notices().size(), 2u);
}

TEST_F(KeysRoad, CombinationHeldByAnotherProgramIsNotShownAsBound) {
    ASSERT_NE(SettingWindow(), nullptr);
    s_player->Forget();
    PROCESS_INFORMATION holder = HoldElsewhere(0, VK_F12);
    CaptureInto(L"YC", VK_F12);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0], kHotKeyTakenText);
    EXPECT_EQ(Stored("YC"), L"无");
    EXPECT_STREQ(Setting(L"YC")->GetText(), L"无");
    EXPECT_FALSE(HeldByAnotherProgram(0, VK_F10));  // the old boss key went with the rebinding
    ::TerminateProcess(holder.hProcess, 0);
    ::WaitForSingleObject(holder.hProcess, 5000);
    ::CloseHandle(holder.hProcess);
    CaptureInto(L"YC", 'D', {VK_MENU});
    EXPECT_EQ(Stored("YC"), L"Alt + " + KeyNameOfVk('D').Str());
    EXPECT_TRUE(HeldByAnotherProgram(MOD_ALT, 'D'));
}

TEST_F(KeysRoad, AutostartWritesAndRemovesTheRunValue) {
    HWND settings = SettingWindow();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(TestSupport::ClickByName(settings, L"NormalSetting"));
    Pump(100);
    auto* autoRun = static_cast<COptionUI*>(Setting(L"OptAutoRun"));
    // Opened with AutoRun off (nothing stored): the check box was cleared, which removed the value.
    EXPECT_FALSE(autoRun->IsSelected());
    EXPECT_EQ(AutoRunValue(), L"(none)");
    wchar_t self[260] = {};
    ::GetModuleFileNameW(nullptr, self, 260);
    autoRun->Activate();
    Pump(50);
    EXPECT_EQ(AutoRunValue(), L"\"" + std::wstring(self) + L"\"");
    autoRun->Activate();
    Pump(50);
    EXPECT_EQ(AutoRunValue(), L"(none)");
    // The close choice is stored at once.
    static_cast<COptionUI*>(Setting(L"OptExit"))->Activate();
    Pump(50);
    EXPECT_TRUE(CConfigStore::Instance().GetCloseExit());
    static_cast<COptionUI*>(Setting(L"OptMin"))->Activate();
    Pump(50);
    EXPECT_FALSE(CConfigStore::Instance().GetCloseExit());
    CloseSettings();
    // A Run value written by something else goes when the settings open with autostart off.
    RegWriteString(HKEY_CURRENT_USER, kAutoRunKey, kAutoRunValueName, L"\"C:\\other.exe\"");
    OpenSettings();
    EXPECT_EQ(AutoRunValue(), L"(none)");
    CloseSettings();
}

TEST_F(KeysRoad, FullScreenFromTheHallHidesTheFrameAndShowsTheBar) {
    ASSERT_TRUE(static_cast<CBrowserTabUI*>(Main(L"BrowserTabHome"))->IsSelected());
    ::SendMessageW(s_main, WM_HOTKEY, HOTKEY_ID_FULL_SCREEN, 0);
    Pump(300);
    EXPECT_TRUE(s_frame->IsFullScreen());
    EXPECT_TRUE(::IsZoomed(s_main));
    EXPECT_FALSE(Main(L"header")->IsVisible());
    EXPECT_FALSE(Main(L"foot")->IsVisible());
    RECT client;
    ::GetClientRect(s_main, &client);
    RECT body = Main(L"body")->GetPos();
    EXPECT_EQ(body.left, 0);
    EXPECT_EQ(body.top, 0);
    EXPECT_EQ(body.right, client.right);
    EXPECT_EQ(body.bottom, client.bottom);
    HWND bar = FindWindowByIdentity(WindowIds::kFullScreenTool);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(::GetWindow(bar, GW_OWNER), s_main);
    EXPECT_TRUE(::GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT rc;
    ::GetWindowRect(bar, &rc);
    EXPECT_EQ(rc.right - rc.left, 340);
    EXPECT_EQ(rc.bottom - rc.top, 30);
    EXPECT_EQ(rc.left, (::GetSystemMetrics(SM_CXSCREEN) - 340) / 2);
    EXPECT_EQ(rc.top, 0);
    TestSupport::WindowPicture(bar).SaveBeside(L"fullscreen-bar.bmp");
    // After three seconds only its lowest two rows are left on the screen.
    EXPECT_TRUE(PumpUntil([&] {
        ::GetWindowRect(bar, &rc);
        return rc.top == 2 - 30;
    }, 6000));
    ::SendMessageW(s_main, WM_HOTKEY, HOTKEY_ID_FULL_SCREEN, 0);
    Pump(300);
    EXPECT_FALSE(s_frame->IsFullScreen());
    EXPECT_FALSE(::IsZoomed(s_main));
    EXPECT_TRUE(Main(L"header")->IsVisible());
    EXPECT_TRUE(Main(L"foot")->IsVisible());
    EXPECT_EQ(Main(L"body")->GetPadding().left, 2);
    EXPECT_TRUE(PumpUntil([] { return FindWindowByIdentity(WindowIds::kFullScreenTool) == nullptr; }, 3000));
}

TEST_F(KeysRoad, FullScreenBarNamesItsKeyAndCanBeLocked) {
    s_frame->ToggleFullScreen();
    Pump(200);
    HWND bar = FindWindowByIdentity(WindowIds::kFullScreenTool);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(PaintManagerOf(bar), nullptr);
    CControlUI* exit = PaintManagerOf(bar)->FindControl(L"exitFullScreen");
    EXPECT_STREQ(exit->GetText(), L"【F11】退出全屏");
    EXPECT_STREQ(exit->GetToolTip(), L"【F11】退出全屏");
    EXPECT_TRUE(TestSupport::ClickByName(bar, L"unlock"));
    Pump(100);
    EXPECT_FALSE(PaintManagerOf(bar)->FindControl(L"unlock")->IsVisible());
    EXPECT_TRUE(PaintManagerOf(bar)->FindControl(L"lock")->IsVisible());
    Pump(3800);
    RECT rc;
    ::GetWindowRect(bar, &rc);
    EXPECT_EQ(rc.top, 0) << "a locked bar stays down";
    EXPECT_TRUE(TestSupport::ClickByName(bar, L"exitFullScreen"));
    Pump(300);
    EXPECT_FALSE(s_frame->IsFullScreen());
    EXPECT_TRUE(PumpUntil([] { return FindWindowByIdentity(WindowIds::kFullScreenTool) == nullptr; }, 3000));
}

TEST_F(KeysRoad, FullScreenKeyDoesNothingWhileTheClientIsHidden) {
    ::ShowWindow(s_main, SW_HIDE);
    ::SendMessageW(s_main, WM_HOTKEY, HOTKEY_ID_FULL_SCREEN, 0);
    Pump(200);
    EXPECT_FALSE(s_frame->IsFullScreen());
    EXPECT_FALSE(::IsWindowVisible(s_main));
    EXPECT_EQ(FindWindowByIdentity(WindowIds::kFullScreenTool), nullptr);
    ::ShowWindow(s_main, SW_SHOW);
    ::SetForegroundWindow(s_main);
    Pump(200);
}

TEST_F(KeysRoad, BossHotKeyHidesTheClientAndShowsItAgain) {
    HWND settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    ::SendMessageW(s_main, WM_HOTKEY, HOTKEY_ID_BOSS, 0);
    Pump(200);
    EXPECT_FALSE(::IsWindowVisible(s_main));
    EXPECT_FALSE(::IsWindowVisible(settings));
    EXPECT_TRUE(s_frame->IsHiddenByBossKey());
    ::SendMessageW(s_main, WM_HOTKEY, HOTKEY_ID_BOSS, 0);
    Pump(200);
    EXPECT_TRUE(::IsWindowVisible(s_main));
    EXPECT_TRUE(::IsWindowVisible(settings));
    CloseSettings();
    ::SetForegroundWindow(s_main);
    Pump(100);
}

TEST_F(KeysRoad, F5AndCtrlTabRunThroughTheDispatchOnce) {
    const std::wstring user = AnsiToWide(g_userInfo.username);
    s_frame->OpenGameTab(GameUrl(L"1001", L"1", L"烈焰传奇", L"双线1区", user));
    s_frame->OpenGameTab(GameUrl(L"1002", L"1", L"龙城霸业", L"首服", user));
    ASSERT_EQ(WaitForEmbedded(2), 2);
    s_frame->GameTabs()[0].tab->Selected(true);
    Pump(200);
    const std::string page = "/game/play/1001/1/";
    const int before = LogCount(page);
    Press(VK_F5, s_main);
    EXPECT_TRUE(PumpUntil([&] { return LogCount(page) > before; }, 10000)) << "the host did not reload";
    Pump(1500);
    EXPECT_EQ(LogCount(page), before + 1);
    // Ctrl + Tab: game 1 -> game 2 -> the hall -> game 1.
    PressWith({VK_CONTROL}, VK_TAB, s_main);
    EXPECT_TRUE(s_frame->GameTabs()[1].tab->IsSelected());
    PressWith({VK_CONTROL}, VK_TAB, s_main);
    EXPECT_TRUE(static_cast<CBrowserTabUI*>(Main(L"BrowserTabHome"))->IsSelected());
    PressWith({VK_CONTROL}, VK_TAB, s_main);
    EXPECT_TRUE(s_frame->GameTabs()[0].tab->IsSelected());
    // A key the client does not bind is left alone.
    Press('Q', s_main);
    EXPECT_TRUE(s_frame->GameTabs()[0].tab->IsSelected());
}

RECT WorkAreaAtOrigin() {
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return RECT{0, 0, work.right - work.left, work.bottom - work.top};
}

TEST_F(KeysRoad, FullScreenFromAGameTabGivesTheGameTheWorkArea) {
    ASSERT_EQ(s_frame->GameTabs().size(), 2u);
    s_frame->GameTabs()[0].tab->Selected(true);
    Pump(100);
    HWND host = s_frame->GameTabs()[0].hostWnd;
    ASSERT_TRUE(::IsWindow(host)) << "the first game tab has no host window";
    {
        CWaitNote note("ToggleFullScreen to return (it maximizes the main window and moves the game's host)");
        s_frame->ToggleFullScreen();
    }
    ASSERT_TRUE(s_frame->IsFullScreen());
    WaitForPlace(host, s_main, &WorkAreaAtOrigin, "the game's host window to fill the work area");
    {
        CWaitNote note("ToggleFullScreen to return (it restores the main window and moves the game's host)");
        s_frame->ToggleFullScreen();
    }
    ASSERT_FALSE(s_frame->IsFullScreen());
    WaitForPlace(host, s_main, [] { return Main(L"body")->GetPos(); }, "the game's host window to be back over \"body\"");
    WaitFor("the full-screen bar to close", [] { return FindWindowByIdentity(WindowIds::kFullScreenTool) == nullptr; },
            5000);
}

// Stops every thread of a process, as a crash being reported or a debugger does, until Resume or
// kLongestFreezeMs: then its own thread resumes it (so a caller that waits for the process is
// never stuck) and ResumedByTimeOut tells that the caller was still waiting.
class CFrozenProcess {
public:
    static constexpr DWORD kLongestFreezeMs = 10000;

    explicit CFrozenProcess(DWORD pid) : m_release(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        THREADENTRY32 entry = {sizeof(entry)};
        for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
            if (entry.th32OwnerProcessID != pid) continue;
            HANDLE thread = ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
            if (thread && ::SuspendThread(thread) != static_cast<DWORD>(-1)) m_threads.push_back(thread);
            else if (thread) ::CloseHandle(thread);
        }
        ::CloseHandle(snapshot);
        m_watch = std::thread([this] {
            if (::WaitForSingleObject(m_release, kLongestFreezeMs) != WAIT_OBJECT_0) m_resumedByTimeOut = true;
            for (HANDLE thread : m_threads) ::ResumeThread(thread);
        });
    }
    ~CFrozenProcess() {
        Resume();
        for (HANDLE thread : m_threads) ::CloseHandle(thread);
        ::CloseHandle(m_release);
    }
    size_t Threads() const { return m_threads.size(); }
    bool ResumedByTimeOut() const { return m_resumedByTimeOut; }
    void Resume() {
        ::SetEvent(m_release);
        if (m_watch.joinable()) m_watch.join();
    }

private:
    HANDLE m_release;
    std::vector<HANDLE> m_threads;
    std::atomic<bool> m_resumedByTimeOut{false};
    std::thread m_watch;
};

// A game host that does not answer must not hang the client: entering full screen moves it
// without waiting, and it takes the work area once it runs again. (The main window is maximized
// first: under Wine a resize of the main window itself erases its children synchronously, also
// those of other processes.)
TEST_F(KeysRoad, FullScreenDoesNotWaitForAHostThatDoesNotAnswer) {
    ASSERT_TRUE(s_frame->GameTabs()[0].tab->IsSelected());
    HWND host = s_frame->GameTabs()[0].hostWnd;
    const DWORD pid = TestSupport::ProcessOfWindow(host);
    ASSERT_NE(pid, 0u);
    {
        CWaitNote note("the main window to maximize");
        ::SendMessageW(s_main, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    }
    Pump(300);
    ASSERT_TRUE(::IsZoomed(s_main));
    {
        CFrozenProcess frozen(pid);
        ASSERT_GT(frozen.Threads(), 0u) << "the host's threads could not be stopped";
        CWaitNote note("ToggleFullScreen to return while the host is stopped");
        s_frame->ToggleFullScreen();
        EXPECT_FALSE(frozen.ResumedByTimeOut()) << "entering full screen waited for the stopped host";
        EXPECT_TRUE(s_frame->IsFullScreen());
    }
    WaitForPlace(host, s_main, &WorkAreaAtOrigin, "the host, running again, to fill the work area");
    {
        CWaitNote note("ToggleFullScreen to return (leaving full screen)");
        s_frame->ToggleFullScreen();
    }
    EXPECT_FALSE(s_frame->IsFullScreen());
    EXPECT_FALSE(::IsZoomed(s_main));
    WaitForPlace(host, s_main, [] { return Main(L"body")->GetPos(); }, "the host to be back over \"body\"");
    WaitFor("the full-screen bar to close", [] { return FindWindowByIdentity(WindowIds::kFullScreenTool) == nullptr; },
            5000);
}

TEST_F(KeysRoad, F5InTheHallPageReloadsItOnce) {
    static_cast<CBrowserTabUI*>(Main(L"BrowserTabHome"))->Selected(true);
    ::SetForegroundWindow(s_main);
    Pump(200);
    HWND page = TestSupport::FindDescendant(s_main, L"KelvoBrowserPage");
    ASSERT_NE(page, nullptr);
    const std::string base = TestEnv::ServiceBase();
    std::string path = g_userInfo.box_page.compare(0, base.size(), base) == 0 ? g_userInfo.box_page.substr(base.size())
                                                                                : g_userInfo.box_page;
    path = path.substr(0, path.find('?'));
    const int before = LogCount(path);
    Press(VK_F5, page);
    EXPECT_TRUE(PumpUntil([&] { return LogCount(path) > before; }, 10000)) << "the hall page did not reload";
    Pump(1500);
    EXPECT_EQ(LogCount(path), before + 1) << "one press, one reload";
}

TEST_F(KeysRoad, EqualTextsRunTheFirstFunctionInTheMapsOrder) {
    g_watchedMain = s_main;
    g_sentToMain.clear();
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &WatchSends, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const bool anyAccount = !CConfigStore::Instance().GetAccounts().empty();
    s_frame->HotKeys()["XH"].text = "F9";
    Press(VK_F9, s_main);
    ASSERT_EQ(g_sentToMain.size(), 1u);
    EXPECT_EQ(g_sentToMain[0], anyAccount ? WM_OPEN_MGR_ACCOUNT : WM_OPEN_ADD_ACCOUNT);
    // "DL" comes before "XH": the game is detached and no account window is asked for.
    s_frame->HotKeys()["DL"].text = "F9";
    s_frame->GameTabs()[0].tab->Selected(true);
    ::SetActiveWindow(s_main);
    Pump(100);
    Press(VK_F9, s_main);
    EXPECT_EQ(g_sentToMain.size(), 1u);
    ASSERT_TRUE(s_frame->GameTabs()[0].detached);
    ::UnhookWindowsHookEx(hook);
    s_frame->AttachGameWindow(s_frame->GameTabs()[0].gameWnd);
    Pump(300);
    EXPECT_FALSE(s_frame->GameTabs()[0].detached);
    s_frame->LoadHotKeys();
    EXPECT_EQ(s_frame->HotKeys()["DL"].text, "Alt + X");
}

TEST_F(KeysRoad, DetachMovesTheSelectedGameIntoItsOwnWindowAndBack) {
    // With the hall selected there is nothing to detach.
    static_cast<CBrowserTabUI*>(Main(L"BrowserTabHome"))->Selected(true);
    EXPECT_FALSE(s_frame->DetachGameTab());
    TGameTabInfo first = s_frame->GameTabs()[0];
    first.tab->Selected(true);
    ::SetActiveWindow(s_main);
    Pump(100);
    const std::wstring title = first.tab->GetText().Str();
    s_frame->OnDL();  // the main window is the active one: detach
    Pump(300);
    const TGameTabInfo& r = s_frame->GameTabs()[0];
    ASSERT_TRUE(r.detached);
    HWND game = r.gameWnd;
    ASSERT_TRUE(::IsWindow(game));
    wchar_t text[256] = {};
    ::GetWindowTextW(game, text, 256);
    EXPECT_EQ(std::wstring(text), title);
    EXPECT_EQ(::GetParent(game), nullptr);
    EXPECT_EQ(::GetParent(r.hostWnd), game);
    EXPECT_FALSE(r.tab->IsVisible());
    EXPECT_TRUE(static_cast<CBrowserTabUI*>(Main(L"BrowserTabHome"))->IsSelected());
    EXPECT_EQ(s_frame->GetSelectedGameTab(), -1);
    EXPECT_TRUE(::GetWindowLongW(game, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    ::SetWindowPos(game, nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER);
    Pump(200);
    RECT rc = ClientRectOf(r.hostWnd, game);
    EXPECT_EQ(rc.left, 2);
    EXPECT_EQ(rc.top, 30);
    EXPECT_EQ(rc.right - rc.left, 796);
    EXPECT_EQ(rc.bottom - rc.top, 568);
    TestSupport::WindowPicture(game).SaveBeside(L"detached-game.bmp");
    // F5 on the window's own frame reloads its game; the sound buttons swap.
    const std::string gamePage = "/game/play/1001/1/";
    const int loads = LogCount(gamePage);
    Press(VK_F5, game);
    EXPECT_TRUE(PumpUntil([&] { return LogCount(gamePage) > loads; }, 10000)) << "the detached host did not reload";
    CPaintManagerUI* pm = PaintManagerOf(game);
    ASSERT_NE(pm, nullptr);
    ASSERT_TRUE(TestSupport::ClickByName(game, L"Voice"));
    Pump(100);
    EXPECT_FALSE(pm->FindControl(L"Voice")->IsVisible());
    EXPECT_TRUE(pm->FindControl(L"Mute")->IsVisible());
    ASSERT_TRUE(TestSupport::ClickByName(game, L"Mute"));
    Pump(100);
    EXPECT_TRUE(pm->FindControl(L"Voice")->IsVisible());
    EXPECT_FALSE(pm->FindControl(L"Mute")->IsVisible());
    EXPECT_STREQ(pm->FindControl(L"StandAlone")->GetToolTip(), L"合并窗口【Alt+X】");
    // The selection of other tabs leaves the detached host alone.
    s_frame->GameTabs()[1].tab->Selected(true);
    Pump(100);
    EXPECT_TRUE(::IsWindowVisible(r.hostWnd));
    EXPECT_EQ(::GetParent(r.hostWnd), game);

    // The detached window's "StandAlone" takes it back: it is the active window.
    ::SetActiveWindow(game);
    Pump(100);
    ASSERT_TRUE(TestSupport::ClickByName(game, L"StandAlone"));
    Pump(300);
    EXPECT_FALSE(s_frame->GameTabs()[0].detached);
    EXPECT_EQ(::GetParent(s_frame->GameTabs()[0].hostWnd), s_main);
    EXPECT_TRUE(s_frame->GameTabs()[0].tab->IsVisible());
    EXPECT_TRUE(s_frame->GameTabs()[0].tab->IsSelected());
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(game); }, 3000));
    WaitForPlace(s_frame->GameTabs()[0].hostWnd, s_main, [] { return Main(L"body")->GetPos(); },
                 "the game taken back to be over \"body\"");
}

TEST_F(KeysRoad, TwoDetachedGamesAreIndependentAndFullScreenEndsOnReattach) {
    s_frame->GameTabs()[0].tab->Selected(true);
    Pump(100);
    ASSERT_TRUE(s_frame->DetachGameTab());
    s_frame->GameTabs()[1].tab->Selected(true);
    Pump(100);
    ASSERT_TRUE(s_frame->DetachGameTab());
    Pump(300);
    HWND one = s_frame->GameTabs()[0].gameWnd, two = s_frame->GameTabs()[1].gameWnd;
    ASSERT_NE(one, two);
    EXPECT_EQ(TestSupport::TopLevelWindows(kGameWndClassName, nullptr).size(), 2u);
    s_frame->ToggleFullScreen();
    Pump(300);
    EXPECT_EQ(::GetParent(s_frame->GameTabs()[0].hostWnd), one);  // full screen leaves them alone
    // The "DL" binding pressed on the frame of the active detached window takes that game back.
    CConfigStore::Instance().SetHotKeyText("DL", "F9");
    ::SetActiveWindow(one);
    Pump(100);
    Press(VK_F9, one);
    Pump(300);
    CConfigStore::Instance().SetHotKeyText("DL", "Alt + X");
    EXPECT_FALSE(s_frame->IsFullScreen());
    EXPECT_FALSE(::IsZoomed(s_main));
    EXPECT_TRUE(Main(L"header")->IsVisible());
    EXPECT_FALSE(s_frame->GameTabs()[0].detached);
    EXPECT_TRUE(s_frame->GameTabs()[1].detached);
    EXPECT_EQ(::GetParent(s_frame->GameTabs()[1].hostWnd), two);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(one); }, 3000));
    EXPECT_TRUE(::IsWindow(two));
    // Attaching a window that is no detached game changes nothing.
    s_frame->AttachGameWindow(s_main);
    EXPECT_TRUE(s_frame->GameTabs()[1].detached);
}

TEST_F(KeysRoad, ClosingADetachedGameAsksThenEndsItsHostAndItsTab) {
    ASSERT_EQ(s_frame->GameTabs().size(), 2u);
    ASSERT_TRUE(s_frame->GameTabs()[1].detached);
    HWND game = s_frame->GameTabs()[1].gameWnd;
    HWND host = s_frame->GameTabs()[1].hostWnd;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(host, &pid);
    s_player->Agree(false);
    ASSERT_TRUE(TestSupport::ClickByName(game, L"closebtn"));
    Pump(200);
    EXPECT_TRUE(::IsWindow(game));
    EXPECT_EQ(s_frame->GameTabs().size(), 2u);
    s_player->Agree(true);
    ASSERT_TRUE(TestSupport::ClickByName(game, L"closebtn"));
    Pump(200);
    EXPECT_EQ(s_frame->GameTabs().size(), 1u);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(game); }, 3000));
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process) {
        EXPECT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 8000));
        ::CloseHandle(process);
    }
}

TEST_F(KeysRoad, RefusedCombinationIsNamedByNoTooltip) {
    ASSERT_EQ(s_frame->GameTabs().size(), 1u);
    s_frame->GameTabs()[0].tab->Selected(true);
    Pump(100);
    ASSERT_TRUE(s_frame->DetachGameTab());
    Pump(300);
    HWND game = s_frame->GameTabs()[0].gameWnd;
    CPaintManagerUI* pm = PaintManagerOf(game);
    ASSERT_NE(pm, nullptr);
    const std::wstring d = KeyNameOfVk('D').Str();
    ASSERT_EQ(Stored("YC"), L"Alt + " + d);
    ASSERT_EQ(Stored("QP"), L"F11");
    EXPECT_STREQ(pm->FindControl(L"Boss")->GetToolTip(), (L"老板来了?【Alt+" + d + L"】隐藏").c_str());
    ASSERT_NE(OpenSettings(), nullptr);
    s_player->Forget();
    PROCESS_INFORMATION holder = HoldElsewhere(0, VK_F12);
    CaptureInto(L"YC", VK_F12);
    CaptureInto(L"QP", VK_F12);
    ::TerminateProcess(holder.hProcess, 0);
    ::WaitForSingleObject(holder.hProcess, 5000);
    ::CloseHandle(holder.hProcess);
    EXPECT_EQ(Notices().size(), 2u);
    EXPECT_EQ(Stored("YC"), L"无");
    EXPECT_EQ(Stored("QP"), L"无");
    // The refused key went from every button that named a binding.
    EXPECT_STREQ(Main(L"bosskey")->GetToolTip(), L"老板来了?点击隐藏");
    EXPECT_STREQ(Main(L"FullScreenBtn")->GetToolTip(), L"全屏游戏");
    EXPECT_STREQ(pm->FindControl(L"Boss")->GetToolTip(), L"老板来了?点击隐藏");
    EXPECT_STREQ(Setting(L"HotKeyHint")->GetText(), L"点击输入框后按下新的组合键");
    CaptureInto(L"YC", 'D', {VK_MENU});
    CaptureInto(L"QP", VK_F11);
    EXPECT_STREQ(pm->FindControl(L"Boss")->GetToolTip(), (L"老板来了?【Alt+" + d + L"】隐藏").c_str());
    CloseSettings();
    ::SetActiveWindow(s_main);
    s_frame->AttachGameWindow(game);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(game); }, 5000)) << "the detached window did not close";
    EXPECT_FALSE(s_frame->GameTabs()[0].detached);
}

TEST_F(KeysRoad, ClosingTheClientClosesTheDetachedWindowsAndEndsTheirHosts) {
    s_frame->GameTabs()[0].tab->Selected(true);
    Pump(100);
    ASSERT_TRUE(s_frame->DetachGameTab());
    Pump(300);
    HWND game = s_frame->GameTabs()[0].gameWnd;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(s_frame->GameTabs()[0].hostWnd, &pid);
    ::PostMessageW(s_main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return !::IsWindow(s_main); }, 10000));
    s_main = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(game); }, 5000));
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process) {
        EXPECT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 8000));
        ::CloseHandle(process);
    }
}

// Another program holds the full-screen key when the client starts: the binding stays stored, the
// client says so where the key is named, and no box holds up the start.
TEST_F(KeysRoad, StartWithAKeyHeldElsewhereKeepsTheBindingAndSaysSo) {
    ASSERT_EQ(s_main, nullptr) << "the client of the earlier cases is still open";
    const std::wstring d = KeyNameOfVk('D').Str();
    CConfigStore::Instance().SetHotKeyText("YC", WideToAnsi(L"Alt + " + d));
    CConfigStore::Instance().SetHotKeyText("QP", "F11");
    s_player->Forget();
    PROCESS_INFORMATION holder = HoldElsewhere(0, VK_F11);
    s_frame = MainFrameForTests::OpenMainFrame(&s_main, &Pump);
    ASSERT_NE(s_frame, nullptr);
    for (const CMessageBoxPlayerForTesting::TAskedBox& box : s_player->Asked()) EXPECT_NE(box.text, kHotKeyTakenText);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(Stored("QP"), L"F11");
    EXPECT_TRUE(s_frame->IsGlobalHotKeyRefused("QP"));
    EXPECT_FALSE(s_frame->IsGlobalHotKeyRefused("YC"));
    EXPECT_TRUE(HeldByAnotherProgram(MOD_ALT, 'D'));
    EXPECT_EQ(Main(L"FullScreenBtn")->GetToolTip(), CDuiString(L"全屏游戏，按【F11】键退出全屏！\r\n") + kHotKeyTakenText);
    EXPECT_STREQ(Main(L"bosskey")->GetToolTip(), (L"老板来了?【Alt+" + d + L"】隐藏").c_str());
    HWND settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_STREQ(Setting(L"QP")->GetText(), L"F11");
    EXPECT_STREQ(Setting(L"HotKeyHint")->GetText(), kHotKeyTakenText);
    EXPECT_STREQ(Setting(L"QP")->GetToolTip(), kHotKeyTakenText);
    EXPECT_STREQ(Setting(L"YC")->GetToolTip(), L"");
    TestSupport::WindowPicture(settings).SaveBeside(L"settings-key-taken.bmp");
    EXPECT_TRUE(s_player->Asked().empty());
    ::TerminateProcess(holder.hProcess, 0);
    ::WaitForSingleObject(holder.hProcess, 5000);
    ::CloseHandle(holder.hProcess);
    // Once the other program has let go, binding the key again registers it and the notice goes.
    CaptureInto(L"QP", VK_F11);
    EXPECT_TRUE(HeldByAnotherProgram(0, VK_F11));
    EXPECT_FALSE(s_frame->IsGlobalHotKeyRefused("QP"));
    EXPECT_STREQ(Setting(L"HotKeyHint")->GetText(), L"点击输入框后按下新的组合键");
    EXPECT_STREQ(Setting(L"QP")->GetToolTip(), L"");
    EXPECT_STREQ(Main(L"FullScreenBtn")->GetToolTip(), L"全屏游戏，按【F11】键退出全屏！");
    EXPECT_TRUE(Notices().empty());
    CloseSettings();
}

}  // namespace
