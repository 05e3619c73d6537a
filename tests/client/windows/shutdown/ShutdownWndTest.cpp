// The shutdown timer's rules by tables, its thread against the action seam (a real ExitWindowsEx
// would end every process of the Wine prefix), and its window with the client's skin.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "tests/client/windows/ClockWindowTesting.h"
#include "MessagePump.h"
#include "SkinForTests.h"
#include "WindowSearch.h"
#include "WindowPicture.h"
#include "common/WindowMessages.h"
#include "client/core/DateSpan.h"
#include "client/core/ClientMessageBox.h"
#include "client/windows/shutdown/ShutdownTimer.h"
#include "client/windows/shutdown/ShutdownWnd.h"

namespace {

using TestSupport::Pump;
using TestSupport::PumpUntil;

using ClockTesting::kSecond;
using ClockTesting::LocalNow;
using ClockTesting::Now;
using ClockTesting::TimeOf;

// EWX_LOGOFF is 0, so the log-off mode differs from "no mode" in nothing but EWX_FORCEIFHUNG.
// Modes below and above the range 1 to 3 give no flags at all.
TEST(ShutdownRules, FlagsByMode) {
    EXPECT_EQ(ShutdownFlagsOf(1), static_cast<UINT>(EWX_SHUTDOWN | EWX_FORCE));
    EXPECT_EQ(ShutdownFlagsOf(2), static_cast<UINT>(EWX_REBOOT | EWX_FORCE));
    EXPECT_EQ(ShutdownFlagsOf(3), static_cast<UINT>(EWX_LOGOFF | EWX_FORCEIFHUNG));
    EXPECT_EQ(ShutdownFlagsOf(0), 0u);
    EXPECT_EQ(ShutdownFlagsOf(4), 0u);
    EXPECT_STREQ(ShutdownTypeText(1), L"距离关机时间还有：");
    EXPECT_STREQ(ShutdownTypeText(2), L"距离重启时间还有：");
    EXPECT_STREQ(ShutdownTypeText(3), L"距离注销时间还有：");
}

// The function takes days, as OLE dates count them, so each case is turned from seconds by
// kSecond. The time is rounded to whole seconds before it is split: 59.6 becomes 60 and carries
// into the minutes. A negative time keeps its sign in every part that is not zero: 307 seconds
// past the target read as -5 minutes and -7 seconds.
TEST(ShutdownRules, CountdownText_DaysThenTheTimeLeft) {
    struct Case {
        double seconds;
        const wchar_t* text;
    } cases[] = {
        {0, L"0天 00:00:00"},
        {59.6, L"0天 00:01:00"},
        {3600 + 2 * 60 + 3, L"0天 01:02:03"},
        {2 * 86400 + 23 * 3600 + 59 * 60 + 59, L"2天 23:59:59"},
        {-(5 * 60 + 7), L"0天 00:-5:-7"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShutdownCountdownText(c.seconds * kSecond), c.text) << c.seconds;
}

TEST(ShutdownRules, Step_ActsFromTheTargetForUnder86Seconds) {
    const double target = 46000.5;
    struct Case {
        double after;
        EShutdownStep step;
    } cases[] = {
        {-60, EShutdownStep::Wait}, {-0.5, EShutdownStep::Wait}, {0, EShutdownStep::Act},
        {30, EShutdownStep::Act},   {86.3, EShutdownStep::Act},  {86.5, EShutdownStep::Missed},
        {3600, EShutdownStep::Missed},
    };
    for (const Case& c : cases) EXPECT_EQ(ShutdownStepAt(target + c.after * kSecond, target), c.step) << c.after;
}

// The flags of every call of the action seam, in order; SetUp empties it before each case.
std::vector<UINT> g_actions;
// One message box the window asked for, as the answer seam received it; type holds the MB_ flags.
struct TPrompt {
    std::wstring text, caption;
    UINT type;
};
std::vector<TPrompt> g_prompts;

// Opens up the window's paint manager, which tests can't reach from outside, so that they can look
// up controls and activate them by name.
class CTestShutdownWnd : public CShutdownWnd {
public:
    CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
    CPaintManagerUI& PaintManager() { return m_PaintManager; }
};

// The order (g_shutdownMode, g_shutdownTime), the timer and both seams belong to the whole
// process, not to a window. Each case therefore starts without an order and with recorders in
// place, and leaves nothing running for the next one.
class ShutdownWindow : public ClockTesting::SkinWindowTest {
protected:
    void SetUp() override {
        g_actions.clear();
        g_prompts.clear();
        // The seams get lambdas without captures, so these can write to nothing but globals such
        // as g_actions and g_prompts. The action recorder has to be in place before any case
        // starts the timer.
        SetShutdownActionForTesting([](UINT flags) { g_actions.push_back(flags); });
        SetMessageBoxAnswerForTesting([](HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
            g_prompts.push_back({text, caption, type});
            return IDOK;
        });
        // Mode 0 means that no order is set.
        g_shutdownMode = 0;
    }
    // The windows go first, with a short pump to let them finish. The timer is stopped while the
    // recorder is still set, so that a late action can't reach anything but g_actions.
    void TearDown() override {
        for (HWND w : TestSupport::TopLevelWindows(WindowIds::kShutdown.className, nullptr)) DestroyWindow(w);
        Pump(30);
        StopShutdownTimer();
        g_shutdownMode = 0;
        SetShutdownActionForTesting(nullptr);
        SetMessageBoxAnswerForTesting(nullptr);
    }
    // No test here deletes the returned object; the window is closed by the case itself or
    // destroyed by its class name in TearDown.
    static CTestShutdownWnd* Open() {
        return ClockTesting::CreateDialogWindow(new CTestShutdownWnd, WindowIds::kShutdown);
    }
    static void Click(CTestShutdownWnd* window, const wchar_t* name) { ClockTesting::ActivateNamed(window->PaintManager(), name); }
    static bool Selected(CTestShutdownWnd* window, const wchar_t* name) {
        return static_cast<COptionUI*>(window->Find(name))->IsSelected();
    }
    static std::wstring Text(CTestShutdownWnd* window, const wchar_t* name) {
        return window->Find(name)->GetText().Str();
    }
    // The pickers' moment as an OLE date in days, so that it can be compared with Now() and with
    // offsets in kSecond.
    static double PickerMoment(CTestShutdownWnd* window) {
        return OleDateFromSystemTime(ReadDatePickers(window->Pickers()));
    }
    // Away from a minute's end, so that "now" and "this minute" stay one minute for a while.
    static void AwayFromMinuteEnd() {
        while (LocalNow().wSecond >= 50) Sleep(200);
    }
};

TEST_F(ShutdownWindow, NoOrder_ShowsThePromptTextAndPickersAnHourAhead) {
    CTestShutdownWnd* window = Open();
    EXPECT_EQ(Text(window, L"labelTime"), kShutdownNoOrderText);
    EXPECT_EQ(Text(window, L"labelShutdownType"), L"距离关机时间还有：");
    // Two seconds of tolerance cover the time between opening the window and reading the clock
    // here.
    EXPECT_NEAR(PickerMoment(window), Now() + 3600 * kSecond, 2 * kSecond);
    EXPECT_FALSE(Selected(window, L"OptShutdown") || Selected(window, L"OptReboot") || Selected(window, L"OptLogoff"));
    RECT rc;
    GetClientRect(window->GetHWND(), &rc);
    EXPECT_EQ(rc.right, 380);
    EXPECT_EQ(rc.bottom, 280);
    TestSupport::WindowPicture(window->GetHWND()).SaveBeside(L"shutdown-no-order.bmp");
}

// A refused Apply must leave everything as it was: no mode stored, no timer started and the window
// still open for another try.
TEST_F(ShutdownWindow, ApplyWithoutType_AsksForOneAndChangesNothing) {
    CTestShutdownWnd* window = Open();
    Click(window, L"ApplyBtn");
    ASSERT_EQ(g_prompts.size(), 1u);
    EXPECT_EQ(g_prompts[0].text, kShutdownNoTypeText);
    EXPECT_EQ(g_prompts[0].caption, L"提示");
    EXPECT_EQ(g_prompts[0].type, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(g_shutdownMode.load(), 0);
    EXPECT_FALSE(IsShutdownTimerStarted());
    EXPECT_TRUE(IsWindow(window->GetHWND()));
}

TEST_F(ShutdownWindow, MomentInThePast_IsRefused) {
    CTestShutdownWnd* window = Open();
    static_cast<COptionUI*>(window->Find(L"OptReboot"))->Selected(true);
    // Two minutes back lies outside the current minute whatever the second is, so the moment is
    // past even when seconds are dropped. The type is chosen beforehand, because without one Apply
    // would stop at the other prompt.
    SetDatePickers(window->Pickers(), TimeOf(Now() - 120 * kSecond));
    Click(window, L"ApplyBtn");
    ASSERT_EQ(g_prompts.size(), 1u);
    EXPECT_EQ(g_prompts[0].text, kShutdownPastText);
    EXPECT_EQ(g_shutdownMode.load(), 0);
    EXPECT_FALSE(IsShutdownTimerStarted());
}

// Apply stores the moment without its seconds, so a moment in the current minute becomes that
// minute's start. Picked at 12:00:30 for 12:00:32, the target is 12:00:00, already 30 seconds old,
// which is within the 86 seconds in which the step is Act. The action therefore comes at once.
TEST_F(ShutdownWindow, MomentInThisMinute_ActsOnceWithTheModesFlags) {
    AwayFromMinuteEnd();
    CTestShutdownWnd* window = Open();
    // Kept apart from the object, because the wait below asks about the window after it has
    // closed.
    HWND hwnd = window->GetHWND();
    static_cast<COptionUI*>(window->Find(L"OptShutdown"))->Selected(true);
    SetDatePickers(window->Pickers(), TimeOf(Now() + 2 * kSecond));
    Click(window, L"ApplyBtn");
    ASSERT_EQ(g_prompts.size(), 1u);
    EXPECT_EQ(g_prompts[0].text, kShutdownAppliedText);
    ASSERT_TRUE(PumpUntil([&]() { return !IsWindow(hwnd); }, 3000)) << "the window closes";
    EXPECT_EQ(g_shutdownMode.load(), 1);
    EXPECT_EQ(g_shutdownTime.wSecond, 0);
    ASSERT_TRUE(PumpUntil([]() { return !g_actions.empty(); }, 3000));
    // Goes on for a while after the first action, so that a timer that acted again would show up
    // as a second entry.
    Pump(1500);
    ASSERT_EQ(g_actions.size(), 1u);
    EXPECT_EQ(g_actions[0], static_cast<UINT>(EWX_SHUTDOWN | EWX_FORCE));
    EXPECT_EQ(g_shutdownMode.load(), 1) << "the mode stays after the action";
}

// Cutting the seconds leaves the target 120 to 179 seconds in the past, beyond the window for
// acting, so the thread finds Missed at its first step and no flags are recorded.
TEST_F(ShutdownWindow, TargetSleptThrough_EndsWithoutAction) {
    g_shutdownMode = 3;
    g_shutdownTime = TimeOf(Now() - 120 * kSecond);
    g_shutdownTime.wSecond = 0;
    StartShutdownTimer();
    Pump(1500);
    StopShutdownTimer();
    EXPECT_TRUE(g_actions.empty());
}

TEST_F(ShutdownWindow, OrderSet_ShowsItsTypeAndTimeLeftAndResetClearsIt) {
    // Two days and 3:30 hours ahead. The copy below leaves out the seconds, as Apply does: a
    // target at 15:30:40 is kept as 15:30:00, and the time left starts at 2 days 03:29:20. This is
    // why the label is compared up to the tens of the minutes and no further.
    const SYSTEMTIME target = TimeOf(Now() + (2 * 86400 + 3 * 3600 + 30 * 60) * kSecond);
    g_shutdownMode = 2;
    g_shutdownTime = {};
    g_shutdownTime.wYear = target.wYear;
    g_shutdownTime.wMonth = target.wMonth;
    g_shutdownTime.wDay = target.wDay;
    g_shutdownTime.wHour = target.wHour;
    g_shutdownTime.wMinute = target.wMinute;
    StartShutdownTimer();
    CTestShutdownWnd* window = Open();
    EXPECT_TRUE(Selected(window, L"OptReboot"));
    EXPECT_EQ(Text(window, L"labelShutdownType"), L"距离重启时间还有：");
    const std::wstring left = Text(window, L"labelTime");
    EXPECT_EQ(left.substr(0, 7), L"2天 03:2") << left;
    // With an order set, the pickers show its exact moment instead of an hour from now, so no
    // tolerance is needed.
    EXPECT_DOUBLE_EQ(PickerMoment(window), OleDateFromSystemTime(g_shutdownTime));
    TestSupport::WindowPicture(window->GetHWND()).SaveBeside(L"shutdown-order.bmp");

    // Reset takes the order back without asking: mode and timer are cleared, and the open window
    // returns to the state it shows when no order is set.
    Click(window, L"ResetBtn");
    EXPECT_EQ(g_shutdownMode.load(), 0);
    EXPECT_FALSE(IsShutdownTimerStarted());
    EXPECT_FALSE(Selected(window, L"OptShutdown") || Selected(window, L"OptReboot") || Selected(window, L"OptLogoff"));
    EXPECT_EQ(Text(window, L"labelTime"), kShutdownNoOrderText);
    EXPECT_NEAR(PickerMoment(window), Now() + 3600 * kSecond, 2 * kSecond);
    EXPECT_TRUE(g_prompts.empty());
    EXPECT_TRUE(IsWindow(window->GetHWND()));
    EXPECT_TRUE(g_actions.empty());
}

}  // namespace
