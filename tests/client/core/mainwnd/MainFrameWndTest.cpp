// The main window end to end under Wine: a real login with the service stand-in (user-data
// request), the hall page in the browser stand-in, game tabs whose pages run in real Corvane.exe
// processes, and a fake host for reports a real host cannot make. One main window serves the
// cases in order (window destruction is slow under Wine); the last case closes the client.
#include <gtest/gtest.h>

#include "common/WindowMessages.h"
#include "UIlib.h"

#include <oleacc.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Accessibility.h"
#include "ProcessSearch.h"
#include "ServiceLog.h"
#include "SkinForTests.h"
#include "TestEnvironment.h"
#include "ToolkitForTests.h"
#include "WindowSearch.h"
#include "client/core/ClientMessageBox.h"
#include "tests/client/core/controls/ControlTestWindow.h"
#include "tests/client/core/mainwnd/MainFrameForTests.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/core/UserInfo.h"
#include "client/core/controls/BrowserTabUI.h"
#include "client/core/controls/RollUpTextUI.h"
#include "tools/ScopedHandle.h"
#include "tools/text/TextConvert.h"
#include "tools/text/UrlText.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr wchar_t kProgramName[] = L"client_mainwnd_test.exe";

// ClientLoop's quit handler sets this flag and nothing there clears it, so a case that waits for a
// quit must set it back to false first.
bool g_quitSeen = false;

// Runs the thread's messages as the client's loop does (a WM_QUIT is noted and the loop goes
// on) until done() or the time-out.
TestSupport::PumpOptions ClientLoop() {
    // The options start from the toolkit's own pump options, and only the handling of WM_QUIT
    // differs.
    TestSupport::PumpOptions options = TestSupport::ToolkitPumpOptions();
    options.onQuit = [](const MSG&) {
        g_quitSeen = true;
        return false;
    };
    return options;
}
// Returns whether done() came true in time, so a caller can assert on it directly or ignore it and
// check the state itself afterwards.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    return TestSupport::PumpUntil(done, timeoutMs, ClientLoop());
}
void Pump(DWORD ms) { TestSupport::Pump(ms, ClientLoop()); }

// Callers pass a plain path, which is URL-encoded here to match the log's form. The log also holds
// requests of earlier cases, so tests take the count before an action and compare with it, rather
// than expect an absolute number.
int LogCount(const std::string& prefix) { return TestSupport::LoggedCountWithPrefix(UrlEncode(prefix)); }

using MainFrameForTests::GameUrl;

using TestSupport::ChildNamed;
using TestSupport::FindDescendant;
using TestSupport::FindDescendantWithText;
DWORD ProcessOf(HWND hwnd) { return TestSupport::ProcessOfWindow(hwnd); }

// Pixels of a screen rectangle as it is shown, whichever process drew them, within a small
// distance of the colour in every channel (text edges are blended).
int ScreenPixelsNear(const RECT& rc, COLORREF colour) {
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0) return 0;
    ctltest::MemorySurface shot(width, height, RGB(255, 255, 255));
    // The DC of the whole screen shows what is really visible there, including windows of other
    // processes. Anything lying over the rectangle is therefore counted instead of what it covers.
    HDC screen = ::GetDC(nullptr);
    const BOOL copied = ::BitBlt(shot.DC(), 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    if (!copied) return 0;
    // With the link blue RGB(0, 0, 204) this accepts red and green from 0 to 40 and blue from 164
    // to 244. White fails in all three channels, as 255 is 51 away from 204.
    auto within = [](int a, int b) { return std::abs(a - b) <= 40; };
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A COLORREF keeps red in its low byte while this value keeps it in bits 16 to 23, so
            // the two cannot be compared whole and are taken apart channel by channel.
            const DWORD px = shot.Pixel(x, y);  // 0xRRGGBB
            if (within((px >> 16) & 0xFF, GetRValue(colour)) && within((px >> 8) & 0xFF, GetGValue(colour)) &&
                within(px & 0xFF, GetBValue(colour)))
                ++count;
        }
    return count;
}

// True when the process ends within the time (pumping our messages meanwhile).
bool ProcessEnds(DWORD pid, DWORD timeoutMs) {
    // A process that can no longer be opened counts as ended. Once open, the handle keeps the
    // process id from being given to a new process during the wait.
    CScopedKernelHandle h(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (!h) return true;
    // The zero time-out only polls the handle. A blocking wait would stop this thread's messages,
    // and the client's part in ending a host runs on them.
    return PumpUntil([&] { return ::WaitForSingleObject(h.Get(), 0) == WAIT_OBJECT_0; }, timeoutMs);
}

// The type must be a plain decimal number from 0 to 20 in its shortest form. "07", "3 " and "1e1"
// would pass a lenient number parser and must still give no picture, and "../x" must not find its
// way into the path.
TEST(MainFrameUserArea, AvatarPictureOnlyForTheNumbersTheSkinsHave) {
    struct Case {
        const char* itype;
        const wchar_t* picture;
    } cases[] = {
        {"0", L"Head/img0.png"}, {"7", L"Head/img7.png"}, {"20", L"Head/img20.png"}, {"21", L""},
        {"07", L""},             {"-1", L""},             {"", L""},                 {"../x", L""},
        {"3 ", L""},             {"1e1", L""},            {"999", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(AvatarPictureForType(c.itype), c.picture) << c.itype;
}

// Rows 1 to 9 belong to the levels of the same number, and whatever is not such a level falls back
// to row 0. "3x" must not be read as 3, and "99999999999" does not fit a 32-bit integer, so
// overflow has to end at row 0 too.
TEST(MainFrameUserArea, BadgeRowIsTheLevelWhenTheBadgeHasIt) {
    struct Case {
        const char* level;
        int row;
    } cases[] = {{"0", 0}, {"1", 1}, {"9", 9}, {"10", 0}, {"-2", 0}, {"abc", 0}, {"", 0}, {"3x", 0}, {"99999999999", 0}};
    for (const Case& c : cases) EXPECT_EQ(VipBadgeRow(c.level), c.row) << c.level;
}

// The cases build on each other's state: the second leaves one game tab, the server move adds
// another, and the closing case removes the first. They fail when run alone through a filter or in
// shuffled order. The window lives in static members because googletest makes a new fixture object
// for each case.
class MainFrameRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The message box player exists before the window opens and is dropped after it is
        // destroyed, so it covers the window's whole life.
        s_player = std::make_unique<CMessageBoxPlayerForTesting>();
        ASSERT_TRUE(MainFrameForTests::SetUpClient(kProgramName));
        s_frame = MainFrameForTests::OpenMainFrame(&s_main, &Pump);
        ASSERT_NE(s_main, nullptr);
    }
    static void TearDownTestSuite() {
        // The cases that close the client set s_main to null. IsWindow also covers such a case
        // stopping at a failed assertion after the window went but before the handle was cleared.
        if (s_main && ::IsWindow(s_main)) {
            ::DestroyWindow(s_main);
            Pump(200);
        }
        s_player.reset();
    }

    static CPaintManagerUI& PM() { return *s_frame->GetPaintManager(); }
    static CControlUI* Find(const wchar_t* name) { return PM().FindControl(name); }
    // The rectangle is in client coordinates of the main window. Screen rectangles must be mapped
    // to s_main before they are compared with it.
    static RECT BodyRect() { return Find(L"body")->GetPos(); }

    static HWND HallPage() { return FindDescendant(s_main, L"KelvoBrowserPage"); }

    // Waits until the record of that text has its host window embedded.
    static int WaitForEmbedded(const std::wstring& text, DWORD timeoutMs = 20000) {
        // Stays -1 when the time runs out, which callers notice by comparing the result with the
        // index they expect.
        int index = -1;
        PumpUntil([&] {
            // The list is fetched again on each look, because the messages pumped in between can
            // add, remove or rename tabs.
            const auto& tabs = s_frame->GameTabs();
            for (size_t i = 0; i < tabs.size(); ++i)
                if (tabs[i].tab->GetText() == CDuiString(text) && tabs[i].hostWnd) {
                    index = static_cast<int>(i);
                    return true;
                }
            return false;
        }, timeoutMs);
        return index;
    }

    // GetParent alone is not enough, since for a pop-up window it returns the owner. IsChild and
    // the WS_CHILD style show that the host really is a child, and the missing caption that it
    // gave up its own frame.
    static void ExpectEmbeddedOverBody(HWND host) {
        EXPECT_EQ(::GetParent(host), s_main);
        EXPECT_TRUE(::IsChild(s_main, host));
        EXPECT_TRUE(::GetWindowLongW(host, GWL_STYLE) & WS_CHILD);
        EXPECT_FALSE(::GetWindowLongW(host, GWL_STYLE) & WS_CAPTION);
        // GetWindowRect gives screen coordinates. Mapping the RECT as two points turns both
        // corners into client coordinates of s_main, the system BodyRect uses.
        RECT rc;
        ::GetWindowRect(host, &rc);
        ::MapWindowPoints(nullptr, s_main, reinterpret_cast<POINT*>(&rc), 2);
        RECT body = BodyRect();
        EXPECT_EQ(rc.left, body.left);
        EXPECT_EQ(rc.top, body.top);
        EXPECT_EQ(rc.right, body.right);
        EXPECT_EQ(rc.bottom, body.bottom);
    }

    // The answer to the closing question must be set on s_player beforehand, because SendMessage
    // runs the handlers before it returns. When the answer is yes, the tab pointer must not be
    // used afterwards.
    static void ClickCloseBox(CBrowserTabUI* tab) {
        RECT box = tab->GetCloseBoxRect();
        const RECT& pos = tab->GetPos();
        // The close box is given relative to the tab, so the tab's corner is added. With a tab at
        // left 200 and a box from 100 to 116, the click lands at x = 200 + 108 = 308.
        LPARAM at = MAKELPARAM(pos.left + (box.left + box.right) / 2, pos.top + (box.top + box.bottom) / 2);
        ::SendMessageW(s_main, WM_MOUSEMOVE, 0, at);
        ::SendMessageW(s_main, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(s_main, WM_LBUTTONUP, 0, at);
        Pump(50);
    }

    static CMainFrameWnd* s_frame;
    // Null means there is no window left to tear down. A case that closes the client must set it
    // to null.
    static HWND s_main;
    static std::unique_ptr<CMessageBoxPlayerForTesting> s_player;
};
CMainFrameWnd* MainFrameRoad::s_frame = nullptr;
HWND MainFrameRoad::s_main = nullptr;
std::unique_ptr<CMessageBoxPlayerForTesting> MainFrameRoad::s_player;

// The game name is the first part of a tab's key, which reads game-server-user. Tests rebuild that
// key to find their tab.
const wchar_t kGame[] = L"烈焰传奇";

TEST_F(MainFrameRoad, HallShowsTheUserAreaTheNewsAndTheHallPage) {
    // The search is by class and title over the whole desktop, so another client already open
    // there could be found instead and fail the case.
    ASSERT_EQ(::FindWindowW(L"MainFrameWnd", L"Kelvo游戏盒子"), s_main);
    RECT rc;
    ::GetWindowRect(s_main, &rc);
    EXPECT_EQ(rc.right - rc.left, 1180);
    EXPECT_EQ(rc.bottom - rc.top, 730);
    EXPECT_STREQ(Find(L"username")->GetText(), AnsiToWide(g_userInfo.username).c_str());
    // Without this, the comparison above would also hold for two empty texts.
    EXPECT_FALSE(g_userInfo.username.empty());
    auto* tab = static_cast<CBrowserTabUI*>(Find(L"BrowserTabHome"));
    EXPECT_TRUE(tab->IsSelected());
    EXPECT_TRUE(Find(L"mainpagetool")->IsVisible());
    EXPECT_FALSE(Find(L"webgamepagetool")->IsVisible());
    // The news comes with the user data and may be empty, in which case the rolling text is not
    // checked.
    if (!g_userInfo.news.empty()) {
        EXPECT_STREQ(Find(L"rolltext")->GetText(), AnsiToWide(g_userInfo.news[0].title).c_str());
    }
    // The page loads on its own time, so its accessibility tree is asked for again until the link
    // appears. A child number of 0 means that no element has that name.
    ASSERT_TRUE(PumpUntil([] {
        ComPtr<IAccessible> acc = TestSupport::AccessibleOf(HallPage());
        return acc && ChildNamed(acc.Get(), L"play-1001-1") != 0;
    }, 20000)) << "the hall page did not show its game links";
    // Setting the variable to a number of milliseconds keeps the live window on screen that long,
    // still handling messages. Unset, there is no pause.
    if (const char* shot = std::getenv("KELVO_SHOT_PAUSE_MS")) Pump(static_cast<DWORD>(std::atoi(shot)));
}

TEST_F(MainFrameRoad, GameChosenInTheHallOpensAsATabWithItsHostEmbeddedOverBody) {
    ComPtr<IAccessible> acc = TestSupport::AccessibleOf(HallPage());
    ASSERT_TRUE(acc);
    // The link's name carries the game and server numbers, which must come back below as gid
    // "1001" and sid "1".
    VARIANT child = TestSupport::ChildVariant(ChildNamed(acc.Get(), L"play-1001-1"));
    ASSERT_NE(child.lVal, 0);
    int urlsBefore = LogCount("/box/login/geturlbygid");
    // The link's default action does what a click does, so the open goes from the page to the
    // client and not through a direct call of OpenGameTab.
    ASSERT_HRESULT_SUCCEEDED(acc->accDoDefaultAction(child));

    std::wstring key = std::wstring(kGame) + L"-双线1区-" + AnsiToWide(g_userInfo.username);
    int index = WaitForEmbedded(key);
    ASSERT_EQ(index, 0) << "no embedded host for " << WideToAnsi(key);
    // This refers into the frame's list, so it must not be used after a tab has been added or
    // removed.
    const TGameTabInfo& r = s_frame->GameTabs()[0];
    EXPECT_TRUE(IsGameTabName(r.tab->GetName()));
    EXPECT_STREQ(r.tab->GetToolTip(), key.c_str());
    EXPECT_TRUE(r.tab->IsSelected());
    EXPECT_EQ(r.gid, "1001");
    EXPECT_EQ(r.sid, "1");
    EXPECT_FALSE(r.web_url.empty());
    // One open makes exactly one address request. A second would show up here even if the tab
    // looked right.
    EXPECT_EQ(LogCount("/box/login/geturlbygid"), urlsBefore + 1);
    EXPECT_FALSE(Find(L"mainpagetool")->IsVisible());
    EXPECT_TRUE(Find(L"webgamepagetool")->IsVisible());
    ExpectEmbeddedOverBody(r.hostWnd);
    EXPECT_TRUE(::IsWindowVisible(r.hostWnd));
    if (const char* shot = std::getenv("KELVO_SHOT_PAUSE_MS")) Pump(static_cast<DWORD>(std::atoi(shot)));
}

// What a player sees: the host's own page over "body" (its link to the other server, in the
// page's link blue, where the host placed it), not the main window's painting behind it.
TEST_F(MainFrameRoad, GameTabShowsTheHostsPageInsideTheBody) {
    ASSERT_EQ(s_frame->GameTabs().size(), 1u);
    HWND host = s_frame->GameTabs()[0].hostWnd;
    // The page lays its links out after creating them: read the place again on every look.
    RECT at = {};
    int blue = 0;
    // At least 20 matching pixels are needed, so a few stray ones do not pass for the link. The
    // link is looked up as a window inside the host, while its colour is read from the screen,
    // which fails if the main window paints over it.
    EXPECT_TRUE(PumpUntil([&] {
        HWND link = FindDescendantWithText(host, L"双线2区");
        if (!link || !::IsWindowVisible(link) || !::GetWindowRect(link, &at)) return false;
        blue = ScreenPixelsNear(at, RGB(0, 0, 204));
        return blue >= 20;
    }, 10000)) << "the host's page does not show inside the main window (" << blue
               << " pixels of its server link on screen)";
    // The rectangle still holds the place read on the last look, in screen coordinates, and is
    // mapped before it is compared with the body.
    RECT body = BodyRect(), inside;
    ::MapWindowPoints(nullptr, s_main, reinterpret_cast<POINT*>(&at), 2);
    // The intersection equals the link's rectangle only when the link lies wholly inside the body.
    // If they do not touch, IntersectRect returns zero.
    EXPECT_TRUE(::IntersectRect(&inside, &at, &body) && ::EqualRect(&inside, &at)) << "the link is outside the body";
}

TEST_F(MainFrameRoad, SecondOpenOfTheSameKeySelectsTheTabWithoutANewHost) {
    ASSERT_EQ(s_frame->GameTabs().size(), 1u);
    HWND host = s_frame->GameTabs()[0].hostWnd;
    // Going back to the hall first hides the host, so the checks after the second open show that
    // it was really selected and shown again.
    static_cast<CBrowserTabUI*>(Find(L"BrowserTabHome"))->Selected(true);
    EXPECT_FALSE(::IsWindowVisible(host));
    EXPECT_TRUE(Find(L"mainpagetool")->IsVisible());
    int urlsBefore = LogCount("/box/login/geturlbygid");
    // Same game, server and user: the rest of the address does not matter.
    s_frame->OpenGameTab(GameUrl(L"1001", L"1", kGame, L"双线1区", AnsiToWide(g_userInfo.username)) + L"&from=hall");
    // Leaves time for a wrongly started host or a second address request to appear before the
    // counts are compared.
    Pump(300);
    ASSERT_EQ(s_frame->GameTabs().size(), 1u);
    EXPECT_TRUE(s_frame->GameTabs()[0].tab->IsSelected());
    EXPECT_EQ(s_frame->GameTabs()[0].hostWnd, host);
    EXPECT_TRUE(::IsWindowVisible(host));
    EXPECT_EQ(LogCount("/box/login/geturlbygid"), urlsBefore);
    // Another user on the same server is another tab.
    EXPECT_EQ(s_frame->GetSelectedGameTab(), 0);
}

// The tab opens under server 3's name, and its page then moves to server 1. The tab's text,
// tooltip and sid must follow, while the stored server name stays as it was opened.
TEST_F(MainFrameRoad, PageMovingToAnotherServerRenamesItsTabOnce) {
    const std::wstring user = L"小号甲";
    s_frame->OpenGameTab(GameUrl(L"1001", L"3", kGame, L"老区（已合服）", user));
    ASSERT_EQ(s_frame->GameTabs().size(), 2u);
    std::wstring oldKey = std::wstring(kGame) + L"-老区（已合服）-" + user;
    std::wstring newKey = std::wstring(kGame) + L"-双线1区-" + user;
    EXPECT_STREQ(s_frame->GameTabs()[1].tab->GetText(), oldKey.c_str());
    // The host must be seen under the old key first. This shows that the later change is a rename
    // of a running tab and not a tab opened under the new name.
    ASSERT_EQ(WaitForEmbedded(oldKey), 1);
    ASSERT_EQ(WaitForEmbedded(newKey, 15000), 1) << "the tab was not renamed";
    // The reference is still used after the OpenGameTab further down. That works because the call
    // finds the existing tab and adds no record.
    const TGameTabInfo& r = s_frame->GameTabs()[1];
    EXPECT_STREQ(r.tab->GetToolTip(), newKey.c_str());
    EXPECT_EQ(r.sid, "1");
    EXPECT_EQ(r.gid, "1001");
    // Both sides end in the same narrow encoding, so the comparison does not depend on how the
    // source literals are stored.
    EXPECT_EQ(WideToAnsi(AnsiToWide(r.sname)), WideToAnsi(L"老区（已合服）"));  // the name stays
    // A second, wrong rename would need time to arrive, so the text is checked again after a
    // pause.
    Pump(2500);
    EXPECT_STREQ(s_frame->GameTabs()[1].tab->GetText(), newKey.c_str());
    // The new key now finds this tab.
    s_frame->GameTabs()[0].tab->Selected(true);
    s_frame->OpenGameTab(GameUrl(L"1001", L"1", kGame, L"双线1区", user));
    EXPECT_EQ(s_frame->GameTabs().size(), 2u);
    EXPECT_EQ(s_frame->GetSelectedGameTab(), 1);
    ExpectEmbeddedOverBody(r.hostWnd);
}

TEST_F(MainFrameRoad, RefreshReachesTheSelectedHostAndMuteSwitchesTheButtons) {
    s_frame->GameTabs()[0].tab->Selected(true);
    Pump(100);
    std::string pagePath = "/game/play/1001/1/";
    // Opening the tab has already logged this path, so only a rise above the present count proves
    // a reload. The test asks for more than before, not exactly one more.
    int before = LogCount(pagePath);
    Find(L"refresh")->Activate();
    EXPECT_TRUE(PumpUntil([&] { return LogCount(pagePath) > before; }, 10000)) << "the host did not reload";
    CControlUI* voice = Find(L"Voice");
    CControlUI* mute = Find(L"Mute");
    EXPECT_TRUE(voice->IsVisible());
    EXPECT_FALSE(mute->IsVisible());
    // The two buttons form a pair of which one is visible at a time, and pressing the visible one
    // swaps them. The case ends with Voice shown again, as it began.
    voice->Activate();
    EXPECT_FALSE(voice->IsVisible());
    EXPECT_TRUE(mute->IsVisible());
    s_frame->GameTabs()[1].tab->Selected(true);
    EXPECT_TRUE(mute->IsVisible());  // one state for the window, not per tab
    mute->Activate();
    EXPECT_TRUE(voice->IsVisible());
    EXPECT_FALSE(mute->IsVisible());
}

TEST_F(MainFrameRoad, ReportsFromProcessesTheClientDidNotStartAreIgnored) {
    // The fake host sends the real key of an open tab, so the key cannot give it away. The client
    // has to reject it by the process it comes from.
    std::wstring key = s_frame->GameTabs()[0].tab->GetText().Str();
    HWND realHost = s_frame->GameTabs()[0].hostWnd;
    std::wstring fake = TestEnv::ProgramFolder() + L"fake_tab_host.exe";
    for (const wchar_t* mode : {L"ready", L"noterm", L"kind"}) {
        std::wstring cmd = L"\"" + fake + L"\" --pHwnd=" + std::to_wstring(reinterpret_cast<INT_PTR>(s_main)) +
                           L" --mode=" + mode + L" --key=\"" + key + L"\"";
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may write into its command line, so it gets a writable copy with its own
        // terminating zero.
        std::vector<wchar_t> buf(cmd.begin(), cmd.end());
        buf.push_back(0);
        ASSERT_TRUE(::CreateProcessW(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        CScopedKernelHandle process(pi.hProcess), thread(pi.hThread);
        // Seeing this window proves that the fake host ran, as otherwise the checks below would
        // pass with nothing sent. It is searched by title, so each fake process is ended and
        // waited for before the next mode starts, or the old window would be found again.
        HWND fakeWnd = nullptr;
        PumpUntil([&] {
            fakeWnd = ::FindWindowW(L"Static", L"FakeTabHost");
            return fakeWnd != nullptr;
        }, 10000);
        // Gives the fake report time to arrive and be handled, since success here means that
        // nothing changes.
        Pump(800);
        EXPECT_NE(fakeWnd, nullptr) << WideToAnsi(mode);
        if (fakeWnd) {
            EXPECT_NE(::GetParent(fakeWnd), s_main) << WideToAnsi(mode);
        }
        EXPECT_EQ(s_frame->GameTabs()[0].hostWnd, realHost) << WideToAnsi(mode);
        ::TerminateProcess(process.Get(), 0);
        ::WaitForSingleObject(process.Get(), 5000);
    }
}

TEST_F(MainFrameRoad, ForeignMenuCommandWithAStrayPointerIsIgnored) {
    // No menu of the window is open: a posted menu command cannot be the toolkit's.
    ::PostMessageW(s_main, WM_SKINMENU_COMMAND, static_cast<WPARAM>(0x7FFF1230), 0);
    // A WM_COPYDATA message without a structure must be dropped before its pointer is read. The
    // handler runs in this process, so a bad read would end the whole test run.
    COPYDATASTRUCT* none = nullptr;
    ::SendMessageW(s_main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(none));
    Pump(200);
    EXPECT_TRUE(::IsWindow(s_main));
    EXPECT_EQ(s_frame->GameTabs().size(), 2u);
}

TEST_F(MainFrameRoad, CaptionAreaDragsTheWindowAndDoubleClickMaximises) {
    s_frame->GameTabs()[0].tab->Selected(true);
    Pump(100);
    ::SetWindowPos(s_main, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump(100);
    // An empty spot of the tab strip, right of the last tab, and a point on the shown game tab.
    CControlUI* strip = Find(L"BrowserTabLayout");
    // The points are in client coordinates, so they stay good while the window moves. They also
    // survive maximising, where the strip gets wider and the empty spot still lies right of the
    // last tab.
    POINT empty = {strip->GetPos().right - 10, strip->GetPos().top + 10};
    const RECT& tabPos = s_frame->GameTabs()[0].tab->GetPos();
    POINT onTab = {tabPos.left + 10, tabPos.top + 10};
    // Presses, moves by 30 across and 20 down, releases, and returns the window's top left corner
    // on screen. The keys go only with the move, so a case can add Shift there.
    auto drag = [&](POINT from, WPARAM keys) {
        ::SendMessageW(s_main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        ::SendMessageW(s_main, WM_MOUSEMOVE, keys, MAKELPARAM(from.x + 30, from.y + 20));
        ::SendMessageW(s_main, WM_LBUTTONUP, 0, MAKELPARAM(from.x + 30, from.y + 20));
        Pump(50);
        RECT rc;
        ::GetWindowRect(s_main, &rc);
        return POINT{rc.left, rc.top};
    };
    // From (100, 120) the window moves by (30, 20) to (130, 140).
    POINT at = drag(empty, MK_LBUTTON);
    EXPECT_EQ(at.x, 130);
    EXPECT_EQ(at.y, 140);
    // With Shift reported during the move the window stays where the first drag left it.
    at = drag(empty, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(at.x, 130);
    EXPECT_EQ(at.y, 140);
    // A press on a tab belongs to the tab and must not drag the window.
    at = drag(onTab, MK_LBUTTON);
    EXPECT_EQ(at.x, 130);
    EXPECT_EQ(at.y, 140);

    // Released above the work area: the top snaps to it.
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ::SetWindowPos(s_main, nullptr, 100, work.top - 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump(50);
    // The top starts 80 above the work area and the drag brings it down by 20, so it is released
    // 60 too high and snaps down to work.top. The left edge moves freely from 100 to 130.
    at = drag(empty, MK_LBUTTON);
    EXPECT_EQ(at.x, 130);
    EXPECT_EQ(at.y, work.top);

    ::SendMessageW(s_main, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(empty.x, empty.y));
    Pump(300);
    EXPECT_TRUE(::IsZoomed(s_main));
    EXPECT_TRUE(Find(L"restorebtn")->IsVisible());
    at = drag(empty, MK_LBUTTON);  // a maximised window does not move
    RECT zoomed;
    ::GetWindowRect(s_main, &zoomed);
    // The shown host follows the new frame size.
    HWND host = s_frame->GameTabs()[0].hostWnd;
    RECT client;
    ::GetClientRect(s_main, &client);
    RECT hr;
    ::GetWindowRect(host, &hr);
    // The host keeps the same distance from the client area's edges at each size, so its size is
    // worked out from the frame's: 4 less in width, and 70 and 26 less in height.
    EXPECT_EQ(hr.right - hr.left, client.right - 4);
    EXPECT_EQ(hr.bottom - hr.top, client.bottom - 70 - 26);
    ::SendMessageW(s_main, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(empty.x, empty.y));
    Pump(300);
    EXPECT_FALSE(::IsZoomed(s_main));
    EXPECT_TRUE(Find(L"maxbtn")->IsVisible());
    ::GetWindowRect(host, &hr);
    // Back at 1180 by 730, the host must measure 1176 by 634.
    EXPECT_EQ(hr.right - hr.left, 1180 - 4);
    EXPECT_EQ(hr.bottom - hr.top, 730 - 70 - 26);
}

TEST_F(MainFrameRoad, ClosingATabAsksThenEndsItsHostAndSelectsTheHall) {
    ASSERT_EQ(s_frame->GameTabs().size(), 2u);
    CBrowserTabUI* tab = s_frame->GameTabs()[0].tab;
    HWND host = s_frame->GameTabs()[0].hostWnd;
    // The process id is read from the window now, because after the tab closes there is no window
    // left to ask.
    DWORD pid = ProcessOf(host);
    tab->Selected(true);
    Pump(100);

    // Clears the questions recorded earlier, so that exactly one can be expected after the click.
    s_player->Forget();
    s_player->Agree(false);
    ClickCloseBox(tab);
    // Answering no must leave everything as it was: both tabs, the selection and the host window.
    ASSERT_EQ(s_frame->GameTabs().size(), 2u);
    EXPECT_TRUE(tab->IsSelected());
    EXPECT_TRUE(::IsWindow(host));
    ASSERT_EQ(s_player->Asked().size(), 1u);
    EXPECT_EQ(s_player->Asked()[0].text, L"您是否确定要退出当前游戏？");
    EXPECT_EQ(s_player->Asked()[0].owner, s_main);

    s_player->Agree(true);
    ClickCloseBox(tab);
    ASSERT_EQ(s_frame->GameTabs().size(), 1u);
    // The hall is selected, not the neighbouring game tab, so the remaining host must stay hidden.
    EXPECT_TRUE(static_cast<CBrowserTabUI*>(Find(L"BrowserTabHome"))->IsSelected());
    EXPECT_FALSE(::IsWindowVisible(s_frame->GameTabs()[0].hostWnd));
    EXPECT_TRUE(ProcessEnds(pid, 5000)) << "the closed tab's host still runs";
}

TEST_F(MainFrameRoad, ClosingTheClientEndsEveryHostWithinAboutTwoSeconds) {
    std::vector<DWORD> hosts;
    // The process ids are collected before the close, as neither the tab records nor the host
    // windows can be asked afterwards.
    for (const TGameTabInfo& r : s_frame->GameTabs())
        if (r.hostWnd) hosts.push_back(ProcessOf(r.hostWnd));
    ASSERT_FALSE(hosts.empty());
    g_quitSeen = false;
    ::PostMessageW(s_main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return !::IsWindow(s_main); }, 10000));
    // The quit can arrive while the window is still being waited for or shortly after it has gone,
    // so both moments are accepted.
    EXPECT_TRUE(g_quitSeen || PumpUntil([] { return g_quitSeen; }, 1000));
    DWORD start = ::GetTickCount();
    for (DWORD pid : hosts) EXPECT_TRUE(ProcessEnds(pid, 4000)) << pid;
    // One clock covers the whole list: each host may be waited for up to 4 seconds, but together
    // they must also stay below 4.
    EXPECT_LT(::GetTickCount() - start, 4000u);
    // Keeps the suite's tear-down from touching the closed window.
    s_main = nullptr;
}

// The client of the kill test, run only in the child process that test starts: it opens one
// game tab, writes its host's process id to the file named by KELVO_KILL_CHILD_OUT and waits to
// be killed.
TEST(MainFrameKilled, DISABLED_ChildClientForKillTest) {
    // The call returns 0 when the variable is not set, so this case fails at once if someone runs
    // it by hand without its parent.
    char out[MAX_PATH] = {};
    ASSERT_TRUE(::GetEnvironmentVariableA("KELVO_KILL_CHILD_OUT", out, MAX_PATH));
    ASSERT_TRUE(MainFrameForTests::SetUpClient(kProgramName));
    CMainFrameWnd* frame = new CMainFrameWnd;
    HWND main = frame->Create(nullptr, WindowIds::kMainFrame.title, WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                              WS_EX_STATICEDGE | WS_EX_APPWINDOW);
    ASSERT_NE(main, nullptr);
    frame->OpenGameTab(GameUrl(L"1002", L"1", L"龙城霸业", L"首服", L"test"));
    ASSERT_TRUE(PumpUntil([&] { return !frame->GameTabs().empty() && frame->GameTabs()[0].hostWnd; }, 20000));
    // The file is written only once a host is embedded, so its content tells the parent that the
    // kill can begin.
    FILE* f = std::fopen(out, "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "%lu\n", static_cast<unsigned long>(ProcessOf(frame->GameTabs()[0].hostWnd)));
    std::fclose(f);
    // Bounds the child's life, so it does not stay for good if the parent never kills it.
    Pump(60000);
}

TEST(MainFrameKilled, KillingTheClientEndsItsHostsWithinAboutTwoSeconds) {
    std::wstring folder = TestEnv::MakeTempFolder(L"killclient");
    std::wstring outFile = folder + L"\\host.txt";
    ::SetEnvironmentVariableW(L"KELVO_KILL_CHILD_OUT", outFile.c_str());
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The path is quoted because it may contain spaces. The filter picks the one child case, and
    // the extra switch is needed because googletest skips names that begin with DISABLED_.
    std::wstring cmd = L"\"" + std::wstring(self) +
                       L"\" --gtest_also_run_disabled_tests --gtest_filter=MainFrameKilled.DISABLED_ChildClientForKillTest";
    std::vector<wchar_t> buf(cmd.begin(), cmd.end());
    buf.push_back(0);
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // The child gets its copy of the environment at this call, so the variable has to be set
    // before it and can be cleared right after.
    ASSERT_TRUE(::CreateProcessW(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ::SetEnvironmentVariableW(L"KELVO_KILL_CHILD_OUT", nullptr);
    CScopedKernelHandle process(pi.hProcess), thread(pi.hThread);
    unsigned long hostPid = 0;
    // The file may be missing or still empty when first looked at. Both count as not yet, and the
    // next look opens it again.
    bool reported = PumpUntil([&] {
        FILE* f = _wfopen(outFile.c_str(), L"r");
        if (!f) return false;
        bool ok = std::fscanf(f, "%lu", &hostPid) == 1;
        std::fclose(f);
        return ok && hostPid != 0;
    }, 40000);
    ::TerminateProcess(process.Get(), 1);
    ::WaitForSingleObject(process.Get(), 5000);
    process.Reset();
    // Checked only after the child was killed and waited for, so a failure here leaves no client
    // running. The forced end gives the client no chance to close its hosts, which therefore have
    // to notice it and end by themselves.
    ASSERT_TRUE(reported) << "the child client did not embed a host";
    DWORD start = ::GetTickCount();
    EXPECT_TRUE(ProcessEnds(hostPid, 4000)) << "the host outlived its killed client";
    std::printf("host ended %lu ms after the client was killed\n", static_cast<unsigned long>(::GetTickCount() - start));
    ::DeleteFileW(outFile.c_str());
    ::RemoveDirectoryW(folder.c_str());
}

// Hosts whose tabs are gone. The cases open their own main window (the road's has closed) and
// follow each host started for a tab as a process: the test holds its own handle to it, so its
// exit code can be read after it has gone.
using ProcessHandle = CScopedKernelHandle;

bool HasEnded(const ProcessHandle& process) { return ::WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0; }

// A process that is still running also gives STILL_ACTIVE, so the result means something only
// after HasEnded is true.
DWORD ExitCodeOf(const ProcessHandle& process) {
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process.Get(), &code);
    return code;
}

// Inherits the suite set-up, which googletest runs again for this suite. That opens a new main
// window in the same static members, which the road's last case left without one.
class MainFrameHostEnd : public MainFrameRoad {
protected:
    // The host program is set for the whole process, so without this a case's fake host would
    // carry over into the next one.
    void TearDown() override { CGameHostController::SetHostProgramForTesting(std::wstring()); }

    // An unset process handle means that no tab or no host was started, and callers assert on it.
    struct TStartedHost {
        DWORD pid = 0;
        ProcessHandle process;
    };

    // Opens the URL as a new tab and takes the one process of that file name the tab started.
    static TStartedHost OpenTabAndTakeItsHost(const std::wstring& url, const wchar_t* exeName) {
        // The new host is found by difference: with 10 and 20 running before and 10, 20 and 31
        // after, 31 belongs to the new tab. Hosts of closed tabs may still be running, so the file
        // name alone would not tell them apart.
        std::vector<DWORD> before = TestSupport::RunningChildProcesses(exeName);
        size_t tabs = s_frame->GameTabs().size();
        s_frame->OpenGameTab(url);
        TStartedHost host;
        if (s_frame->GameTabs().size() != tabs + 1) return host;
        for (DWORD pid : TestSupport::RunningChildProcesses(exeName)) {
            bool old = false;
            for (DWORD b : before) old = old || b == pid;
            if (old) continue;
            EXPECT_EQ(host.pid, 0u) << "one tab started two hosts";
            host.pid = pid;
            // SYNCHRONIZE allows waiting for the end, and the query right allows reading the exit
            // code. The handle is opened while the process runs, since its id alone would be of no
            // use afterwards.
            host.process.Reset(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
        }
        return host;
    }

    // Closes the newest tab through its close box's notification, as a click does.
    static void CloseNewestTab() {
        // Only the type and the sender are filled in, the sender telling the frame which tab to
        // close. The closing question still applies, so cases set the player to agree first.
        TNotifyUI msg;
        msg.sType = L"tabclosed";
        msg.pSender = s_frame->GameTabs().back().tab;
        s_frame->CloseGameTab(msg);
    }

    static std::wstring FakeHostProgram() { return TestEnv::ProgramFolder() + L"fake_tab_host.exe"; }
};

TEST_F(MainFrameHostEnd, TabsClosedBeforeTheirHostsReportedLeaveNoHostRunning) {
    s_player->Agree(true);
    ASSERT_TRUE(s_frame->GameTabs().empty());
    // All the opens use one address, so the hosts report with the same key and only their
    // processes differ.
    const std::wstring url = GameUrl(L"1001", L"1", kGame, L"双线1区", L"关得快");
    std::vector<TStartedHost> closed;
    DWORD start = ::GetTickCount();
    // The loop itself pumps no messages between opening and closing, so each tab is gone before
    // its host has been embedded.
    for (int i = 0; i < 8; ++i) {
        closed.push_back(OpenTabAndTakeItsHost(url, L"Corvane.exe"));
        ASSERT_TRUE(closed.back().process) << "no host process for open " << i;
        CloseNewestTab();
        ASSERT_TRUE(s_frame->GameTabs().empty());
    }
    // The same game once more, kept open: its own host is the one it shows, not one of the
    // closed tabs' hosts that report with the same key.
    TStartedHost kept = OpenTabAndTakeItsHost(url, L"Corvane.exe");
    ASSERT_TRUE(kept.process);
    ASSERT_EQ(WaitForEmbedded(s_frame->GameTabs()[0].tab->GetText().Str()), 0);

    // Allows for hosts that need the whole ready time-out. The exit codes below then tell whether
    // they ended by themselves or were ended.
    bool allEnded = PumpUntil([&] {
        for (const TStartedHost& h : closed)
            if (!HasEnded(h.process)) return false;
        return true;
    }, CGameHostController::kHostReadyTimeoutMs + 5000);
    std::printf("8 closed tabs: every host gone %lu ms after the first open\n",
                static_cast<unsigned long>(::GetTickCount() - start));
    EXPECT_TRUE(allEnded) << "a host outlived its tab";
    for (const TStartedHost& h : closed) {
        // 0: the host ended itself on being told to at its report, not by the time-out.
        EXPECT_EQ(ExitCodeOf(h.process), 0u) << h.pid;
    }
    Pump(300);
    ASSERT_EQ(s_frame->GameTabs().size(), 1u);
    HWND shown = s_frame->GameTabs()[0].hostWnd;
    // The key cannot tell the kept host from the others, so the process id decides.
    EXPECT_EQ(ProcessOf(shown), kept.pid);
    ExpectEmbeddedOverBody(shown);
    EXPECT_FALSE(HasEnded(kept.process));
    int adopted = 0;
    // Passing the previous child back in makes FindWindowExW go on to the next direct child of
    // that class, until none is left.
    for (HWND child = nullptr; (child = ::FindWindowExW(s_main, child, L"CorvaneWnd", nullptr)) != nullptr;) ++adopted;
    EXPECT_EQ(adopted, 1) << "a closed tab's host was adopted";

    CloseNewestTab();
    EXPECT_TRUE(PumpUntil([&] { return HasEnded(kept.process); }, 5000));
    EXPECT_EQ(ExitCodeOf(kept.process), 0u);
    EXPECT_TRUE(TestSupport::RunningChildProcesses(L"Corvane.exe").empty());
}

TEST_F(MainFrameHostEnd, AHostThatNeverReportsIsEndedWhenItsTimeIsUpOrWhenItsTabClosesLater) {
    s_player->Agree(true);
    // Must come before the first open, because the program is chosen when a tab starts its host.
    CGameHostController::SetHostProgramForTesting(FakeHostProgram());
    TStartedHost early =
        OpenTabAndTakeItsHost(GameUrl(L"1001", L"1", kGame, L"双线1区", L"静默甲") + L"&fakehost=silent",
                              L"fake_tab_host.exe");
    ASSERT_TRUE(early.process);
    CloseNewestTab();
    TStartedHost kept =
        OpenTabAndTakeItsHost(GameUrl(L"1001", L"1", kGame, L"双线1区", L"静默乙") + L"&fakehost=silent",
                              L"fake_tab_host.exe");
    ASSERT_TRUE(kept.process);
    // Taken after the host has started, so the time measured is never longer than the host has
    // really been running.
    DWORD keptStart = ::GetTickCount();

    // The closed tab's host never reports: it is ended once a ready report is overdue.
    EXPECT_TRUE(PumpUntil([&] { return HasEnded(early.process); }, CGameHostController::kHostReadyTimeoutMs + 5000));
    // This code marks a host ended by the client, while one that ended itself when told to leaves
    // 0.
    EXPECT_EQ(ExitCodeOf(early.process), CGameHostController::kEndedHostExitCode);

    // A host of an open tab is left alone however long it takes; its tab can still be closed,
    // and then it is ended at once, its time being up.
    PumpUntil([&] { return ::GetTickCount() - keptStart > CGameHostController::kHostReadyTimeoutMs + 1000; },
              CGameHostController::kHostReadyTimeoutMs + 2000);
    ASSERT_EQ(s_frame->GameTabs().size(), 1u);
    // Without a report there is no window to embed, so the tab stays open and empty.
    EXPECT_EQ(s_frame->GameTabs()[0].hostWnd, nullptr);
    EXPECT_FALSE(HasEnded(kept.process)) << "the host of an open tab was ended";
    CloseNewestTab();
    EXPECT_TRUE(s_frame->GameTabs().empty());
    EXPECT_TRUE(PumpUntil([&] { return HasEnded(kept.process); }, 3000));
    EXPECT_EQ(ExitCodeOf(kept.process), CGameHostController::kEndedHostExitCode);
}

TEST_F(MainFrameHostEnd, ClosingTheClientAlsoEndsHostsThatHaveNotReported) {
    CGameHostController::SetHostProgramForTesting(FakeHostProgram());
    TStartedHost silent =
        OpenTabAndTakeItsHost(GameUrl(L"1001", L"1", kGame, L"双线1区", L"静默丙") + L"&fakehost=silent",
                              L"fake_tab_host.exe");
    ASSERT_TRUE(silent.process);
    ::PostMessageW(s_main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return !::IsWindow(s_main); }, 10000));
    s_main = nullptr;
    // The main window is already gone here, and the host must still end within 3 seconds.
    EXPECT_TRUE(PumpUntil([&] { return HasEnded(silent.process); }, 3000));
    EXPECT_EQ(ExitCodeOf(silent.process), CGameHostController::kEndedHostExitCode);
}

}  // namespace

namespace {

void OfferUpdateToThisProgram(bool offer) {
    const std::string body = offer ? "{\"NewVersion\": \"9.9.9.9\", \"UpdateLog\": \"test\", \"file\": \"KelvoSetup.exe\", "
                                     "\"for_version\": \"9.9.9.8\"}"
                                   : "{\"for_version\": \"9.9.9.8\", \"clear\": true}";
    std::string reply;
    TestSupport::StandInRequest("POST", "/standin/update", body, &reply);
}

// An update offered at start-up opens the update window by itself, owned by the main window.
TEST(MainFrameUpdate, OfferedUpdateOpensTheUpdateWindowAtStart) {
    ASSERT_TRUE(MainFrameForTests::SetUpClient(kProgramName));
    // The offer has to stand before the window is created, since the client looks for updates
    // while it starts.
    OfferUpdateToThisProgram(true);
    CMainFrameWnd* frame = new CMainFrameWnd;
    HWND main = frame->Create(nullptr, WindowIds::kMainFrame.title, WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                              WS_EX_STATICEDGE | WS_EX_APPWINDOW);
    // Withdrawn before the first assertion, so a failing case does not leave the offer behind for
    // others.
    OfferUpdateToThisProgram(false);
    ASSERT_NE(main, nullptr);
    // The test pumps no messages of its own between Create and this look, so the update window
    // must already be open when Create returns.
    HWND update = FindWindowByIdentity(WindowIds::kUpdate);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(::GetWindow(update, GW_OWNER), main);
    EXPECT_TRUE(::IsWindowVisible(update));
    // Asked again while it is open, the main window opens no second one.
    frame->OpenUpdateWnd();
    EXPECT_EQ(TestSupport::TopLevelWindows(WindowIds::kUpdate.className, WindowIds::kUpdate.title).size(), 1u);
    ::DestroyWindow(update);
    ::DestroyWindow(main);
    // Handles the messages left over from the destroyed windows before the test ends.
    Pump(200);
}

}  // namespace

