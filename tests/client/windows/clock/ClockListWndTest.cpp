// The clock list and the add/edit clock window with the client's skin, their lists from the
// service stand-in (list cache in a test folder), the clocks in a store on a test file and the
// prompts answered through their seam.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "tests/client/windows/ClockWindowTesting.h"
#include "MessagePump.h"
#include "PlainWindow.h"
#include "SkinForTests.h"
#include "WindowSearch.h"
#include "WindowPicture.h"
#include "common/WindowMessages.h"
#include "tests/client/windows/FakeMainWindowFront.h"
#include "client/core/DateSpan.h"
#include "client/core/PageTargets.h"
#include "client/windows/clock/AddClockWnd.h"
#include "client/windows/clock/AlarmPoller.h"
#include "client/windows/clock/ClockOpeners.h"
#include "client/windows/shared/DatePickers.h"
#include "client/windows/clock/MgrClockWnd.h"
#include "client/core/ClientMessageBox.h"
#include "tools/TextTools.h"

namespace {

using TestSupport::Pump;
using TestSupport::PumpUntil;

using ClockTesting::kSecond;
using ClockTesting::LocalNow;
using ClockTesting::Now;
using ClockTesting::TimeOf;

// Cuts seconds off instead of rounding: 10:30:59 becomes 10:30:00, so the result can lie almost a
// minute before the argument.
double WholeMinute(double date) {
    SYSTEMTIME t = TimeOf(date);
    t.wSecond = 0;
    t.wMilliseconds = 0;
    return OleDateFromSystemTime(t);
}

// Names and note come in as wide text and are converted, since the record holds narrow strings;
// checks convert back with AnsiToWide. Fields not set here, such as bTipMusic, keep what
// TClockInfo starts with.
TClockInfo Clock(double moment, const wchar_t* game, const char* gid, const wchar_t* server, const char* sid,
                 const wchar_t* note = L"", bool daily = false) {
    TClockInfo clock;
    clock.TimeSet = moment;
    clock.strGameId = gid;
    clock.strGameName = WideToAnsi(game);
    clock.strServerId = sid;
    clock.strServerName = WideToAnsi(server);
    clock.strNote = WideToAnsi(note);
    clock.bTipEveryDay = daily;
    return clock;
}

struct TPrompt {
    std::wstring text;
    UINT type;
};
// Global because the answer lambda captures nothing. SetUp empties it, so a count in a test covers
// that test's prompts alone.
std::vector<TPrompt> g_prompts;
// Read anew at each prompt, so a test can cancel one click and accept the next by changing it in
// between.
int g_promptAnswer = IDOK;

class ClockWindows : public ClockTesting::SkinWindowTest {
protected:
    void SetUp() override {
        m_folder = TestEnv::MakeTempFolder(L"clocklist");
        m_store.reset(new CConfigStore(m_folder + L"config.xml"));
        // Only a raw pointer is handed over; m_store remains the owner and must live until
        // TearDown replaces the pointer with null.
        SetAlarmClockStoreForTesting(m_store.get());
        g_prompts.clear();
        g_promptAnswer = IDOK;
        SetMessageBoxAnswerForTesting([](HWND, const wchar_t* text, const wchar_t*, UINT type) {
            g_prompts.push_back({text, type});
            return g_promptAnswer;
        });
        m_main = TestSupport::CreatePlainWindow(L"ClockListTestMain", nullptr, L"", WS_OVERLAPPED, 0, 0, 10, 10);
        m_front.reset(new CFakeMainWindowFront(m_main));
        m_front->dataFolder = WideToAnsi(m_folder.substr(0, m_folder.size() - 1));
    }
    // The order matters: the poller stops while the store is still there, the windows go while the
    // front and the main window exist, and the store is freed last, once the pointer to it has
    // been taken back.
    void TearDown() override {
        StopAlarmPoller();
        for (const TWindowIdentity* id : {&WindowIds::kAddClock, &WindowIds::kMgrClock})
            for (HWND w : TestSupport::TopLevelWindows(id->className, nullptr)) DestroyWindow(w);
        Pump(50);
        m_front.reset();
        DestroyWindow(m_main);
        SetMessageBoxAnswerForTesting(nullptr);
        SetAlarmClockStoreForTesting(nullptr);
        m_store.reset();
    }

    static HWND Find(const TWindowIdentity& id) { return FindWindowW(id.className, id.title); }
    // Null user data gives null here, because dynamic_cast passes a null pointer through. The
    // handle must belong to a toolkit window, since the reinterpret_cast is unchecked.
    static CControlUI* Control(HWND window, const wchar_t* name) {
        // The toolkit keeps a window's object in its user data.
        auto* self = dynamic_cast<WindowImplBase*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
        return self ? self->GetPaintManager()->FindControl(name) : nullptr;
    }
    static std::wstring Text(HWND window, const wchar_t* name) {
        CControlUI* control = Control(window, name);
        return control ? control->GetText().Str() : L"<none>";
    }
    // A false result has two meanings: the control is hidden, or none has that name.
    static bool Visible(HWND window, const wchar_t* name) {
        CControlUI* control = Control(window, name);
        return control && control->IsVisible();
    }
    // Activates the control directly, so neither mouse position nor a covering window matters.
    // Tests check g_prompts right after it without pumping. The assertion leaves only this helper;
    // the calling test runs on.
    static void Click(HWND window, const wchar_t* name) {
        CControlUI* control = Control(window, name);
        ASSERT_NE(control, nullptr) << name;
        control->Activate();
    }
    static bool Gone(HWND window) {
        return PumpUntil([&]() { return !IsWindow(window); }, 3000);
    }
    // The add window once its first server list is shown.
    static HWND ReadyAddWindow() {
        // Ends up null only if the last look found no add window. If time runs out with the button
        // still disabled, the handle is returned all the same.
        HWND window = nullptr;
        // The enabled confirm button is the sign of readiness. The null check comes first because
        // the button may not be found yet.
        PumpUntil([&]() {
            window = Find(WindowIds::kAddClock);
            return window && Control(window, L"ConfirmBtn") && Control(window, L"ConfirmBtn")->IsEnabled();
        }, 15000);
        return window;
    }
    // Both pickers have the same window class, so only their order among the children tells them
    // apart: the first is the date, the next one after it the time. Another child order would swap
    // the two.
    static TDatePickers Pickers(HWND window) {
        TDatePickers pickers;
        pickers.date = FindWindowExW(window, nullptr, L"SysDateTimePick32", nullptr);
        pickers.time = FindWindowExW(window, pickers.date, L"SysDateTimePick32", nullptr);
        return pickers;
    }

    std::wstring m_folder;
    std::unique_ptr<CConfigStore> m_store;
    HWND m_main = nullptr;
    std::unique_ptr<CFakeMainWindowFront> m_front;
};

// Slots count from 1 in UpdateClock and in the control names, but from 0 in GetClocks: slot 3 is
// GetClocks()[2].
TEST_F(ClockWindows, List_ShowsSlotsInTheirRowsWithTodayAndDeletesOnOk) {
    SYSTEMTIME today = LocalNow();
    today.wHour = 8;
    today.wMinute = 5;
    today.wSecond = 0;
    ASSERT_EQ(m_store->UpdateClock(1, Clock(OleDateFromSystemTime(today), L"烈焰传奇", "1001", L"双线1区", "1", L"攻城")),
              EStoreResult::Saved);
    // The moment counts days, so the .75 is 18 hours, hence the expected 18:00; a daily row leaves
    // the date out.
    ASSERT_EQ(m_store->UpdateClock(3, Clock(46000.75, L"龙城霸业", "1002", L"火爆7服", "7", L"", true)), EStoreResult::Saved);
    OpenClockWnd(m_main);
    HWND list = Find(WindowIds::kMgrClock);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GetWindow(list, GW_OWNER), m_main);
    EXPECT_TRUE(Visible(list, L"Clock1Layout"));
    // An empty slot hides its own row; the clock in slot 3 does not move up, and the free slot
    // keeps the add row visible.
    EXPECT_FALSE(Visible(list, L"Clock2Layout"));
    EXPECT_TRUE(Visible(list, L"Clock3Layout"));
    EXPECT_TRUE(Visible(list, L"AddClockLayout"));
    EXPECT_EQ(Text(list, L"Info1"), L"今天 08:05  烈焰传奇-双线1区");
    EXPECT_EQ(Text(list, L"Note1"), L"攻城");
    EXPECT_EQ(Text(list, L"Info3"), L"每天 18:00  龙城霸业-火爆7服");
    TestSupport::WindowPicture(list).SaveBeside(L"clock-list.bmp");

    g_promptAnswer = IDCANCEL;
    Click(list, L"delbtn3");
    ASSERT_EQ(g_prompts.size(), 1u);
    EXPECT_EQ(g_prompts[0].text, kDeleteClockQuestion);
    EXPECT_EQ(g_prompts[0].type, static_cast<UINT>(MB_ICONINFORMATION | MB_OKCANCEL));
    EXPECT_EQ(m_store->GetClocks()[2].strGameId, "1002");
    g_promptAnswer = IDOK;
    Click(list, L"delbtn3");
    // An empty game id is what marks a slot as free.
    EXPECT_TRUE(m_store->GetClocks()[2].strGameId.empty());
    EXPECT_FALSE(Visible(list, L"Clock3Layout"));
}

TEST_F(ClockWindows, List_WithThreeClocksHidesAddAndFollowsThePollersDeletion) {
    // Adding whole numbers to a moment moves it by days, so the clocks lie one, two and three days
    // ahead.
    for (int slot = 1; slot <= 3; ++slot)
        ASSERT_EQ(m_store->UpdateClock(slot, Clock(Now() + slot, L"烈焰传奇", "1001", L"双线1区", "1")), EStoreResult::Saved);
    OpenClockWnd(m_main);
    HWND list = Find(WindowIds::kMgrClock);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(Visible(list, L"AddClockLayout"));
    m_store->DeleteClock(2);
    // SendMessageW returns after the list has handled the message, so the rows can be checked
    // without pumping.
    SendMessageW(list, WM_CLOCKS_CHANGED, 0, 0);  // as the main window passes the poller's on
    EXPECT_FALSE(Visible(list, L"Clock2Layout"));
    EXPECT_TRUE(Visible(list, L"AddClockLayout"));
}

TEST_F(ClockWindows, EditWhileAnAddWindowIsOpen_OnlyClosesTheList) {
    ASSERT_EQ(m_store->UpdateClock(2, Clock(Now() + 1, L"烈焰传奇", "1001", L"双线1区", "1")), EStoreResult::Saved);
    // Opened before the list, so the edit click meets a window that already exists; the final
    // count of 1 shows that no second one was added.
    OpenAddClockWnd(m_main, false, -1, "", "");
    OpenMgrClockWnd(m_main);
    HWND list = Find(WindowIds::kMgrClock);
    ASSERT_NE(list, nullptr);
    Click(list, L"editbtn2");
    ASSERT_TRUE(Gone(list));
    EXPECT_EQ(TestSupport::TopLevelWindows(WindowIds::kAddClock.className, WindowIds::kAddClock.title).size(), 1u);
}

TEST_F(ClockWindows, NewClock_GetsTheDefaultGameAndServerAndIsStoredThenTheListOpens) {
    StartAlarmPoller(m_main);
    // With no clock stored this opens the add window directly; with clocks stored, as in the list
    // tests above, it opens the list.
    OpenClockWnd(m_main);
    HWND add = ReadyAddWindow();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(GetWindow(add, GW_OWNER), m_main);
    EXPECT_EQ(Text(add, L"game"), L"烈焰传奇");
    EXPECT_EQ(Text(add, L"server"), L"双线2区");
    TestSupport::WindowPicture(add).SaveBeside(L"clock-add.bmp");

    const double tomorrow = WholeMinute(Now() + 86400 * kSecond);
    // The pickers are native child windows that Control cannot find, so they are set through their
    // handles.
    SetDatePickers(Pickers(add), TimeOf(tomorrow));
    Control(add, L"Note")->SetText(L"记得领奖励");
    static_cast<COptionUI*>(Control(add, L"OptTipMusic"))->Selected(true);
    Click(add, L"ConfirmBtn");
    ASSERT_TRUE(Gone(add));
    EXPECT_TRUE(g_prompts.empty());
    const TClockInfo stored = m_store->GetClocks()[0];
    EXPECT_EQ(stored.strGameId, "1001");
    EXPECT_EQ(AnsiToWide(stored.strGameName), L"烈焰传奇");
    EXPECT_EQ(stored.strServerId, "2");
    EXPECT_EQ(AnsiToWide(stored.strNote), L"记得领奖励");
    EXPECT_TRUE(stored.bTipMusic);
    EXPECT_FALSE(stored.bTipEveryDay);
    // Half a second of tolerance absorbs the rounding of day fractions on the way through
    // SYSTEMTIME.
    EXPECT_NEAR(stored.TimeSet, tomorrow, 0.5 * kSecond);
    EXPECT_NE(Find(WindowIds::kMgrClock), nullptr) << "the list opens";
    EXPECT_TRUE(IsAlarmPollerRunning());
}

TEST_F(ClockWindows, PastOneShotIsRefusedTheSameDailyClockIsStored) {
    OpenAddClockWnd(m_main, false, -1, "", "");
    HWND add = ReadyAddWindow();
    ASSERT_NE(add, nullptr);
    SetDatePickers(Pickers(add), TimeOf(Now() - 120 * kSecond));
    Click(add, L"ConfirmBtn");
    ASSERT_EQ(g_prompts.size(), 1u);
    EXPECT_EQ(g_prompts[0].text, kClockPastText);
    EXPECT_TRUE(m_store->GetClocks()[0].strGameId.empty());
    EXPECT_TRUE(IsWindow(add));

    // The refused window stays open, so the second try changes only the daily option and keeps the
    // same past time.
    static_cast<COptionUI*>(Control(add, L"OptTipEveryDay"))->Selected(true);
    Click(add, L"ConfirmBtn");
    ASSERT_TRUE(Gone(add));
    EXPECT_TRUE(m_store->GetClocks()[0].bTipEveryDay);
}

TEST_F(ClockWindows, EditSlotTwo_ShowsItsClockAndRewritesOnlyThatSlot) {
    const TClockInfo first = Clock(WholeMinute(Now() + 7200 * kSecond), L"烈焰传奇", "1001", L"双线1区", "1");
    // The ampersand in the name and the tags in the note must show up literally in the controls,
    // not be taken as shortcut or markup.
    const TClockInfo second =
        Clock(WholeMinute(Now() + 2 * 86400 * kSecond), L"仙侠奇缘 & 问道", "1003", L"天音6服", "6", L"<b>副本</b>", true);
    ASSERT_EQ(m_store->UpdateClock(1, first), EStoreResult::Saved);
    ASSERT_EQ(m_store->UpdateClock(2, second), EStoreResult::Saved);
    OpenMgrClockWnd(m_main);
    HWND list = Find(WindowIds::kMgrClock);
    Click(list, L"editbtn2");
    ASSERT_TRUE(Gone(list));
    HWND add = ReadyAddWindow();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(Text(add, L"game"), L"仙侠奇缘 & 问道");
    EXPECT_EQ(Text(add, L"server"), L"天音6服");
    EXPECT_EQ(Text(add, L"Note"), L"<b>副本</b>");
    EXPECT_TRUE(static_cast<COptionUI*>(Control(add, L"OptTipEveryDay"))->IsSelected());
    EXPECT_NEAR(OleDateFromSystemTime(ReadDatePickers(Pickers(add))), second.TimeSet, 0.5 * kSecond);

    Control(add, L"Note")->SetText(L"新备注");
    Click(add, L"ConfirmBtn");
    ASSERT_TRUE(Gone(add));
    const std::vector<TClockInfo> clocks = m_store->GetClocks();
    EXPECT_TRUE(SameClock(clocks[0], first));
    EXPECT_EQ(AnsiToWide(clocks[1].strNote), L"新备注");
    EXPECT_EQ(clocks[1].strGameId, "1003");
    EXPECT_TRUE(clocks[2].strGameId.empty());
}

TEST_F(ClockWindows, Preset_ChoosesThePagesGameServerAndTimeAndReplacesAnOpenWindow) {
    OpenAddClockWnd(m_main, false, -1, "", "");
    HWND first = Find(WindowIds::kAddClock);
    ASSERT_NE(first, nullptr);
    const long long inTwoHours = static_cast<long long>(time(nullptr)) + 7200;
    // The preset travels through a global, since OpenAddClockWithPreset receives only the owner
    // window; it has to be filled before the call.
    g_clockPreset = TClockPresetInfo{"1003", "6", static_cast<int>(inTwoHours)};
    OpenAddClockWithPreset(m_main);
    // Nothing is pumped in between: the old window must already be destroyed when the call
    // returns.
    EXPECT_FALSE(IsWindow(first)) << "the open window is replaced";
    HWND add = ReadyAddWindow();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(Text(add, L"game"), L"仙侠奇缘 & 问道");
    EXPECT_EQ(Text(add, L"server"), L"天音6服");
    const SYSTEMTIME picked = ReadDatePickers(Pickers(add));
    SYSTEMTIME expected;
    ASSERT_TRUE(TimeToSystemTime(inTwoHours, expected));
    EXPECT_EQ(picked.wDay, expected.wDay);
    EXPECT_EQ(picked.wHour, expected.wHour);
    EXPECT_EQ(picked.wMinute, expected.wMinute);
    TestSupport::WindowPicture(add).SaveBeside(L"clock-preset.bmp");
    // KELVO_SHOT_PAUSE_MS keeps the window on the display for a screenshot from outside (the
    // date pickers are native children, which the picture above leaves out).
    if (const char* pause = std::getenv("KELVO_SHOT_PAUSE_MS")) TestSupport::Pump(static_cast<DWORD>(std::atoi(pause)));
}

TEST_F(ClockWindows, ConfirmWhileTheServerListLoads_AsksForAServer) {
    OpenAddClockWnd(m_main, false, -1, "", "");
    HWND add = ReadyAddWindow();
    ASSERT_NE(add, nullptr);
    // A future time rules out the prompt about a past moment, so the one prompt expected must be
    // about the server.
    SetDatePickers(Pickers(add), TimeOf(Now() + 86400 * kSecond));
    auto* game = static_cast<CComboUI*>(Control(add, L"game"));
    game->SelectItem(1);  // another game: its servers are being fetched
    Pump(0);
    // A disabled server box marks the fetch in progress. A quick reply may enable it before this
    // loop sees it, and then the case cannot be tried, so the test is skipped rather than failed.
    PumpUntil([&]() { return !Control(add, L"server")->IsEnabled(); }, 2000);
    if (Control(add, L"server")->IsEnabled()) GTEST_SKIP() << "the server list came before the click";
    Click(add, L"ConfirmBtn");
    ASSERT_EQ(g_prompts.size(), 1u);
    EXPECT_EQ(g_prompts[0].text, kClockNoServerText);
    EXPECT_TRUE(m_store->GetClocks()[0].strGameId.empty());
}

}  // namespace
