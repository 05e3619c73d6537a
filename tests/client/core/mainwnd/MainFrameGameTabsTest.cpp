// Game tabs of real Corvane.exe hosts end to end under Wine, where their windows leave the main
// window or share it: a detached game chosen again, closed by the system or merged back, the
// next-tab key over a detached record, a tab that shares its text with another, a window opened
// and closed over a shown game, and ready reports that name another tab or come twice. One main
// window serves the cases in order; the last case closes the client.
#include <gtest/gtest.h>

#include "common/WindowMessages.h"
#include "UIlib.h"

#include <oleacc.h>
#include <wrl/client.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Accessibility.h"
#include "tests/client/core/mainwnd/MainFrameForTests.h"
#include "ProcessSearch.h"
#include "TestEnvironment.h"
#include "ToolkitForTests.h"
#include "WindowPicture.h"
#include "WindowSearch.h"
#include "client/core/ClientMessageBox.h"
#include "client/core/mainwnd/GameWnd.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/app/SecondaryWindows.h"
#include "client/core/UserInfo.h"
#include "client/core/controls/BrowserTabUI.h"
#include "tests/client/core/controls/ControlTestWindow.h"
#include "tools/ScopedHandle.h"
#include "tools/text/TextConvert.h"
#include "tools/text/UrlText.h"

using Microsoft::WRL::ComPtr;

namespace {

using MainFrameForTests::GameUrl;

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    return TestSupport::PumpUntil(done, timeoutMs, TestSupport::ToolkitPumpOptions());
}
void Pump(DWORD ms) { TestSupport::Pump(ms, TestSupport::ToolkitPumpOptions()); }

DWORD ProcessOf(HWND hwnd) { return TestSupport::ProcessOfWindow(hwnd); }

bool ProcessEnds(DWORD pid, DWORD timeoutMs) {
    CScopedKernelHandle h(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (!h) return true;
    return PumpUntil([&] { return ::WaitForSingleObject(h.Get(), 0) == WAIT_OBJECT_0; }, timeoutMs);
}

constexpr wchar_t kCloseQuestion[] = L"您是否确定要退出当前游戏？";

// Stands in for the account manager: a window of its class and title that counts the
// WM_GAME_TABS_CHANGED posted to it.
int g_tabsChanged = 0;
LRESULT CALLBACK ManagerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GAME_TABS_CHANGED) ++g_tabsChanged;
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}
HWND MakeManagerStandIn() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &ManagerProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = WindowIds::kMgrAccount.className;
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, WindowIds::kMgrAccount.className, WindowIds::kMgrAccount.title, WS_POPUP, 0, 0, 10,
                             10, nullptr, nullptr, wc.hInstance, nullptr);
}

// The pixels of a screen rectangle as shown, whichever process drew them (0xRRGGBB, row by row).
std::vector<DWORD> ScreenPixels(const RECT& rc) {
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    std::vector<DWORD> pixels;
    if (width <= 0 || height <= 0) return pixels;
    ctltest::MemorySurface shot(width, height, RGB(255, 255, 255));
    HDC screen = ::GetDC(nullptr);
    const BOOL copied = ::BitBlt(shot.DC(), 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    if (!copied) return pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(shot.Pixel(x, y));
    return pixels;
}

int CountNear(const std::vector<DWORD>& pixels, COLORREF colour) {
    auto within = [](int a, int b) { return std::abs(a - b) <= 40; };
    int count = 0;
    for (DWORD px : pixels)
        if (within((px >> 16) & 0xFF, GetRValue(colour)) && within((px >> 8) & 0xFF, GetGValue(colour)) &&
            within(px & 0xFF, GetBValue(colour)))
            ++count;
    return count;
}

class TabsRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_player = std::make_unique<CMessageBoxPlayerForTesting>();
        s_player->Agree(false);
        ASSERT_TRUE(MainFrameForTests::SetUpClient(L"client_mainwnd_tabs_test.exe"));
        s_frame = MainFrameForTests::OpenMainFrame(&s_main, &Pump);
        ASSERT_NE(s_frame, nullptr);
        s_manager = MakeManagerStandIn();
        ASSERT_NE(s_manager, nullptr);
        s_user = AnsiToWide(g_userInfo.username);
    }
    static void TearDownTestSuite() {
        if (s_main && ::IsWindow(s_main)) {
            ::DestroyWindow(s_main);
            Pump(300);
        }
        for (HWND w : TestSupport::TopLevelWindows(kGameWndClassName, nullptr)) ::DestroyWindow(w);
        if (s_manager) ::DestroyWindow(s_manager);
        s_player.reset();
        CGameHostController::SetHostProgramForTesting(std::wstring());
    }

    static CControlUI* Main(const wchar_t* name) { return s_frame->GetPaintManager()->FindControl(name); }
    static CBrowserTabUI* Hall() { return static_cast<CBrowserTabUI*>(Main(L"BrowserTabHome")); }
    static RECT Body() { return Main(L"body")->GetPos(); }
    static const std::vector<TGameTabInfo>& Tabs() { return s_frame->GameTabs(); }

    static std::wstring KeyOf(const wchar_t* game, const wchar_t* server) {
        return std::wstring(game) + L"-" + server + L"-" + s_user;
    }
    static std::wstring FlameUrl() { return GameUrl(L"1001", L"1", kFlame, L"双线1区", s_user); }
    static std::wstring DragonUrl() { return GameUrl(L"1002", L"1", kDragon, L"首服", s_user); }

    static int IndexOf(const std::wstring& text) {
        for (size_t i = 0; i < Tabs().size(); ++i)
            if (Tabs()[i].tab->GetText() == CDuiString(text.c_str())) return static_cast<int>(i);
        return -1;
    }
    // Waits until the tab of that text has its host embedded; its index, or -1.
    static int WaitForEmbedded(const std::wstring& text, DWORD timeoutMs = 20000) {
        int index = -1;
        PumpUntil([&] {
            index = IndexOf(text);
            return index >= 0 && Tabs()[index].hostWnd;
        }, timeoutMs);
        return index >= 0 && Tabs()[index].hostWnd ? index : -1;
    }

    // The game of the hall's first link ("烈焰传奇", "双线1区"), chosen as a player does.
    static void ChooseFlameInTheHall() {
        // The hall's own page: the hosts' pages below the main window are of the same class.
        auto* web = dynamic_cast<CActiveXUI*>(Main(L"MainWeb"));
        ASSERT_NE(web, nullptr);
        HWND control = web->GetControlWindow();
        HWND page = TestSupport::ClassOf(control) == L"KelvoBrowserPage"
                        ? control
                        : TestSupport::FindDescendant(control, L"KelvoBrowserPage");
        ComPtr<IAccessible> acc;
        long link = 0;
        PumpUntil([&] {
            acc = TestSupport::AccessibleOf(page);
            link = acc ? TestSupport::ChildNamed(acc.Get(), L"play-1001-1") : 0;
            return link != 0;
        }, 20000);
        ASSERT_NE(link, 0) << "the hall page shows no game links";
        VARIANT child = TestSupport::ChildVariant(link);
        ASSERT_HRESULT_SUCCEEDED(acc->accDoDefaultAction(child));
        Pump(300);
    }

    static RECT RectIn(HWND child, HWND parent) {
        RECT rc;
        ::GetWindowRect(child, &rc);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    static void ExpectOverBody(HWND host) {
        EXPECT_EQ(::GetParent(host), s_main);
        EXPECT_TRUE(::IsWindowVisible(host));
        RECT rc = RectIn(host, s_main), body = Body();
        EXPECT_TRUE(::EqualRect(&rc, &body)) << rc.left << "," << rc.top << " " << rc.right - rc.left << "x"
                                             << rc.bottom - rc.top;
    }
    // The record of that text detached from the main window while its tab is selected.
    static HWND Detach(const std::wstring& text) {
        const int index = IndexOf(text);
        if (index < 0) return nullptr;
        Tabs()[index].tab->Selected(true);
        Pump(100);
        if (!s_frame->DetachGameTab()) return nullptr;
        Pump(300);
        const int after = IndexOf(text);
        return after >= 0 && Tabs()[after].detached ? Tabs()[after].gameWnd : nullptr;
    }

    static constexpr const wchar_t* kFlame = L"烈焰传奇";
    static constexpr const wchar_t* kDragon = L"龙城霸业";
    static CMainFrameWnd* s_frame;
    static HWND s_main;
    static HWND s_manager;
    static std::wstring s_user;
    static std::unique_ptr<CMessageBoxPlayerForTesting> s_player;
    // How often the close question of a game was asked since the player last forgot.
    static int Questions() { return s_player->CountOf(kCloseQuestion); }
};
CMainFrameWnd* TabsRoad::s_frame = nullptr;
HWND TabsRoad::s_main = nullptr;
HWND TabsRoad::s_manager = nullptr;
std::wstring TabsRoad::s_user;
std::unique_ptr<CMessageBoxPlayerForTesting> TabsRoad::s_player;

TEST_F(TabsRoad, ADetachedGameChosenAgainComesForwardAndStaysInItsWindow) {
    ChooseFlameInTheHall();
    s_frame->OpenGameTab(DragonUrl());
    const std::wstring flame = KeyOf(kFlame, L"双线1区"), dragon = KeyOf(kDragon, L"首服");
    ASSERT_EQ(WaitForEmbedded(flame), 0);
    ASSERT_EQ(WaitForEmbedded(dragon), 1);
    HWND game = Detach(flame);
    ASSERT_NE(game, nullptr);
    HWND host = Tabs()[0].hostWnd;
    const RECT placed = RectIn(host, game);
    EXPECT_EQ(placed.left, 2);
    EXPECT_EQ(placed.top, kGameWndCaptionHeight);
    ASSERT_TRUE(Hall()->IsSelected());
    const int urlRequests = TestSupport::LoggedCountWithPrefix(UrlEncode("/box/login/geturlbygid"));

    // From the hall: the detached window comes forward, nothing of the main window changes.
    ::SetForegroundWindow(s_main);
    Pump(200);
    ChooseFlameInTheHall();
    ASSERT_EQ(Tabs().size(), 2u);
    EXPECT_TRUE(Tabs()[0].detached);
    EXPECT_EQ(::GetParent(host), game);
    RECT now = RectIn(host, game);
    EXPECT_TRUE(::EqualRect(&now, &placed)) << "the host moved to " << now.left << "," << now.top << " "
                                            << now.right - now.left << "x" << now.bottom - now.top;
    EXPECT_TRUE(::IsWindowVisible(host));
    EXPECT_FALSE(Tabs()[0].tab->IsVisible());
    EXPECT_FALSE(Tabs()[0].tab->IsSelected());
    EXPECT_TRUE(Hall()->IsSelected());
    EXPECT_TRUE(Main(L"mainpagetool")->IsVisible());
    EXPECT_EQ(::GetForegroundWindow(), game);
    EXPECT_EQ(TestSupport::LoggedCountWithPrefix(UrlEncode("/box/login/geturlbygid")), urlRequests);

    // Minimized, and chosen from another page of the client (an alarm, the account manager):
    // restored and in front; the selected game tab stays selected and shown.
    Tabs()[1].tab->Selected(true);
    Pump(100);
    ::ShowWindow(game, SW_MINIMIZE);
    Pump(300);
    ASSERT_TRUE(::IsIconic(game));
    s_frame->OpenGameUrl(WideToAnsi(FlameUrl()));
    Pump(300);
    EXPECT_FALSE(::IsIconic(game));
    EXPECT_EQ(::GetForegroundWindow(), game) << WideToAnsi(TestSupport::ClassOf(::GetForegroundWindow()));
    EXPECT_TRUE(Tabs()[1].tab->IsSelected());
    ExpectOverBody(Tabs()[1].hostWnd);
    EXPECT_EQ(::GetParent(host), game);
    now = RectIn(host, game);
    EXPECT_TRUE(::EqualRect(&now, &placed));
}

TEST_F(TabsRoad, NextTabPassesOverADetachedFirstRecord) {
    ASSERT_EQ(Tabs().size(), 2u);
    ASSERT_TRUE(Tabs()[0].detached);
    HWND game = Tabs()[0].gameWnd, host = Tabs()[0].hostWnd;
    const RECT placed = RectIn(host, game);
    Hall()->Selected(true);
    Pump(100);
    // Ctrl + Tab from the hall: the first attached game, then the hall, then that game again.
    s_frame->SelectNextTab();
    EXPECT_TRUE(Tabs()[1].tab->IsSelected());
    s_frame->SelectNextTab();
    EXPECT_TRUE(Hall()->IsSelected());
    s_frame->SelectNextTab();
    EXPECT_TRUE(Tabs()[1].tab->IsSelected());
    ExpectOverBody(Tabs()[1].hostWnd);
    EXPECT_FALSE(Tabs()[0].tab->IsSelected());
    EXPECT_EQ(::GetParent(host), game);
    RECT now = RectIn(host, game);
    EXPECT_TRUE(::EqualRect(&now, &placed));
}

TEST_F(TabsRoad, ADetachedWindowClosedByTheSystemAsksThenEndsItsGame) {
    ASSERT_TRUE(Tabs()[0].detached);
    HWND game = Tabs()[0].gameWnd, host = Tabs()[0].hostWnd;
    const DWORD pid = ProcessOf(host);
    const std::wstring flame = KeyOf(kFlame, L"双线1区");

    // Alt+F4 and a plain WM_CLOSE, answered No: nothing changes.
    s_player->Agree(false);
    s_player->Forget();
    ::SetForegroundWindow(game);
    Pump(100);
    ::PostMessageW(game, WM_SYSKEYDOWN, VK_F4, (1 << 29) | 1);
    Pump(300);
    EXPECT_EQ(Questions(), 1) << "Alt+F4 did not ask";
    ::SendMessageW(game, WM_SYSCOMMAND, SC_CLOSE, 0);  // the taskbar's Close
    ::PostMessageW(game, WM_CLOSE, 0, 0);
    Pump(300);
    EXPECT_EQ(Questions(), 3);
    ASSERT_TRUE(::IsWindow(game));
    ASSERT_EQ(Tabs().size(), 2u);
    EXPECT_TRUE(Tabs()[0].detached);
    EXPECT_EQ(::GetParent(host), game);

    // Answered Yes: the window, the tab and the host go, and the account manager looks again.
    s_player->Agree(true);
    g_tabsChanged = 0;
    ::PostMessageW(game, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(game); }, 3000));
    EXPECT_EQ(Questions(), 4);
    ASSERT_EQ(Tabs().size(), 1u);
    EXPECT_EQ(IndexOf(flame), -1);
    EXPECT_TRUE(ProcessEnds(pid, 8000)) << "the closed game's host still runs";
    EXPECT_GE(g_tabsChanged, 1);

    // Chosen again, the game opens afresh in a tab of its own.
    Hall()->Selected(true);
    Pump(100);
    ChooseFlameInTheHall();
    const int index = WaitForEmbedded(flame);
    ASSERT_EQ(index, 1);
    EXPECT_FALSE(Tabs()[index].detached);
    EXPECT_TRUE(Tabs()[index].tab->IsSelected());
    ExpectOverBody(Tabs()[index].hostWnd);
    EXPECT_NE(ProcessOf(Tabs()[index].hostWnd), pid);
}

TEST_F(TabsRoad, MergingBackClosesTheWindowWithoutAQuestionAndKeepsTheGame) {
    const std::wstring dragon = KeyOf(kDragon, L"首服");
    HWND game = Detach(dragon);
    ASSERT_NE(game, nullptr);
    HWND host = Tabs()[IndexOf(dragon)].hostWnd;
    s_player->Forget();
    ::SetActiveWindow(game);
    Pump(100);
    ASSERT_TRUE(TestSupport::ClickByName(game, L"StandAlone"));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(game); }, 3000));
    EXPECT_EQ(Questions(), 0);
    const int index = IndexOf(dragon);
    ASSERT_GE(index, 0);
    EXPECT_FALSE(Tabs()[index].detached);
    EXPECT_TRUE(Tabs()[index].tab->IsSelected());
    EXPECT_EQ(Tabs()[index].hostWnd, host);
    ExpectOverBody(host);

    // Alt+F4 answered Yes on a detached window ends that game too.
    game = Detach(dragon);
    ASSERT_NE(game, nullptr);
    const DWORD pid = ProcessOf(host);
    s_player->Agree(true);
    ::SetForegroundWindow(game);
    Pump(100);
    ::PostMessageW(game, WM_SYSKEYDOWN, VK_F4, (1 << 29) | 1);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(game); }, 3000));
    EXPECT_EQ(IndexOf(dragon), -1);
    EXPECT_TRUE(ProcessEnds(pid, 8000));
    // The main window has its game tab back: the remaining one can be shown.
    ASSERT_EQ(Tabs().size(), 1u);
    Tabs()[0].tab->Selected(true);
    Pump(100);
    ExpectOverBody(Tabs()[0].hostWnd);
}

// A tab renamed by its host to the text of another open tab: detaching either moves that one.
TEST_F(TabsRoad, DetachingFindsTheTabByItsNameWhenTwoShareTheirText) {
    const std::wstring flame = KeyOf(kFlame, L"双线1区");
    ASSERT_EQ(IndexOf(flame), 0);
    // This server has been merged into "双线1区": its page moves there and the host reports it.
    s_frame->OpenGameTab(GameUrl(L"1001", L"3", kFlame, L"老区（已合服）", s_user));
    ASSERT_EQ(Tabs().size(), 2u);
    ASSERT_TRUE(PumpUntil([&] { return Tabs()[1].tab->GetText() == CDuiString(flame.c_str()); }, 15000))
        << "the second tab was not renamed";
    CBrowserTabUI* second = Tabs()[1].tab;
    HWND secondHost = Tabs()[1].hostWnd;
    second->Selected(true);
    Pump(100);
    ASSERT_TRUE(s_frame->DetachGameTab());
    Pump(300);
    EXPECT_FALSE(Tabs()[0].detached);
    EXPECT_EQ(Tabs()[0].gameWnd, nullptr);
    ASSERT_TRUE(Tabs()[1].detached);
    HWND game = Tabs()[1].gameWnd;
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(::GetParent(secondHost), game);
    // It goes back into its own tab.
    EXPECT_EQ(s_frame->AttachGameWindow(game), 2);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(game); }, 3000));
    EXPECT_FALSE(Tabs()[1].detached);
    EXPECT_TRUE(second->IsSelected());
    ExpectOverBody(secondHost);
    EXPECT_FALSE(::IsWindowVisible(Tabs()[0].hostWnd));
}

// What a player sees after a window of the client was opened over a game and closed again: the
// game page as it was where the window stood, not the hall page behind it. The window is put
// over the first lines of the page, where the hall page has its own.
TEST_F(TabsRoad, AWindowOpenedAndClosedOverAGameLeavesTheGamePageIntact) {
    ASSERT_GE(Tabs().size(), 1u);
    Tabs()[0].tab->Selected(true);
    ::SetForegroundWindow(s_main);
    HWND host = Tabs()[0].hostWnd;
    RECT body = Body();
    ::MapWindowPoints(s_main, nullptr, reinterpret_cast<POINT*>(&body), 2);
    std::vector<DWORD> before;
    ASSERT_TRUE(PumpUntil([&] {
        HWND link = TestSupport::FindDescendantWithText(host, L"双线2区");
        if (!link || !::IsWindowVisible(link)) return false;
        before = ScreenPixels(body);
        return CountNear(before, RGB(0, 0, 204)) >= 20;
    }, 10000)) << "the game page does not show";
    Pump(500);
    before = ScreenPixels(body);
    // Only the game draws in the body: the hall page's window is not shown behind it.
    auto* web = dynamic_cast<CActiveXUI*>(Main(L"MainWeb"));
    EXPECT_FALSE(::IsWindowVisible(web->GetControlWindow()));

    s_frame->OnMenuCommand(L"MoreMenuShutdown");
    HWND shutdown = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (shutdown = FindWindowByIdentity(WindowIds::kShutdown)) != nullptr; }, 5000));
    ::SetWindowPos(shutdown, nullptr, body.left + 2, body.top + 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump(500);
    RECT over;
    ::GetWindowRect(shutdown, &over);
    ::PostMessageW(shutdown, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(shutdown); }, 5000));
    Pump(1000);

    const std::vector<DWORD> after = ScreenPixels(body);
    const int width = body.right - body.left;
    int changedUnder = 0, changedElsewhere = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        POINT at = {body.left + static_cast<int>(i % width), body.top + static_cast<int>(i / width)};
        RECT inner = over;
        ::InflateRect(&inner, -8, -8);
        if (::PtInRect(&inner, at)) ++changedUnder;
        else ++changedElsewhere;
    }
    EXPECT_EQ(changedUnder, 0) << "the game page changed where the window stood";
    EXPECT_GE(CountNear(after, RGB(0, 0, 204)), 20);
    // Back in the hall, its page shows again.
    Hall()->Selected(true);
    Pump(100);
    EXPECT_TRUE(::IsWindowVisible(web->GetControlWindow()));
    Tabs()[0].tab->Selected(true);
    Pump(100);
}

// A ready report that names a real host's window with another tab's key, a second report of a
// host, and one with a key other than its own are ignored; no host stays in the main window once
// the tabs are closed.
TEST_F(TabsRoad, ReadyReportsOtherThanAHostsOwnFirstOneAreIgnored) {
    ASSERT_EQ(Tabs().size(), 2u);
    HWND first = Tabs()[0].hostWnd, second = Tabs()[1].hostWnd;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Tabs()[0].tab->Selected(true);
    Pump(100);
    auto report = [&](HWND window, const std::wstring& key) {
        std::vector<wchar_t> text(key.begin(), key.end());
        text.push_back(0);
        COPYDATASTRUCT cds = {};
        cds.dwData = COPYDATA_HOST_READY;
        cds.cbData = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        cds.lpData = text.data();
        ::SendMessageW(s_main, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&cds));
        Pump(100);
    };
    // Both tabs share a text now: a third tab of another game is the one to aim at.
    s_frame->OpenGameTab(DragonUrl());
    const std::wstring dragon = KeyOf(kDragon, L"首服");
    const int third = WaitForEmbedded(dragon);
    ASSERT_EQ(third, 2);
    HWND thirdHost = Tabs()[2].hostWnd;
    Tabs()[0].tab->Selected(true);
    Pump(100);

    report(first, dragon);                              // a real host, another tab's key
    report(first, Tabs()[0].tab->GetText().Str());      // a second report of the same host
    EXPECT_EQ(Tabs()[2].hostWnd, thirdHost);
    EXPECT_EQ(Tabs()[0].hostWnd, first);
    EXPECT_EQ(::GetParent(thirdHost), s_main);
    EXPECT_FALSE(::IsWindowVisible(thirdHost));
    ExpectOverBody(first);
    Tabs()[2].tab->Selected(true);
    Pump(100);
    ExpectOverBody(thirdHost);
    EXPECT_FALSE(::IsWindowVisible(first));

    // A host that has not reported yet: a report with another key is ignored and leaves its own
    // report to come.
    CGameHostController::SetHostProgramForTesting(TestEnv::ProgramFolder() + L"fake_tab_host.exe");
    s_frame->OpenGameTab(GameUrl(L"1002", L"2", kDragon, L"二服", s_user) + L"&fakehost=silent");
    CGameHostController::SetHostProgramForTesting(std::wstring());
    ASSERT_EQ(Tabs().size(), 4u);
    HWND silent = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (silent = ::FindWindowW(L"Static", L"FakeTabHost")) != nullptr; }, 10000));
    report(silent, dragon);
    EXPECT_EQ(Tabs()[2].hostWnd, thirdHost);
    EXPECT_EQ(Tabs()[3].hostWnd, nullptr);
    EXPECT_NE(::GetParent(silent), s_main);
    report(silent, KeyOf(kDragon, L"二服"));
    EXPECT_EQ(Tabs()[3].hostWnd, silent);
    EXPECT_EQ(::GetParent(silent), s_main);

    // Every tab closed: no host is left inside the main window, and the real ones end (the fake
    // one does not know WM_DESTROY: it is ended here).
    CScopedKernelHandle fake(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ProcessOf(silent)));
    std::vector<DWORD> pids;
    for (const TGameTabInfo& r : Tabs())
        if (r.hostWnd && r.hostWnd != silent) pids.push_back(ProcessOf(r.hostWnd));
    s_player->Agree(true);
    while (!Tabs().empty()) {
        TNotifyUI msg;
        msg.sType = L"tabclosed";
        msg.pSender = Tabs().back().tab;
        const size_t count = Tabs().size();
        s_frame->CloseGameTab(msg);
        ASSERT_EQ(Tabs().size(), count - 1);
    }
    for (DWORD pid : pids) EXPECT_TRUE(ProcessEnds(pid, 8000)) << pid;
    if (fake) {
        ::TerminateProcess(fake.Get(), 0);
        ::WaitForSingleObject(fake.Get(), 5000);
    }
    Pump(300);
    int inside = 0;
    for (HWND child = ::GetWindow(s_main, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (TestSupport::ClassOf(child) == L"CorvaneWnd") ++inside;
    EXPECT_EQ(inside, 0) << "a host stayed inside the main window";
}

TEST_F(TabsRoad, ClosingTheClientEndsIt) {
    ::PostMessageW(s_main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return !::IsWindow(s_main); }, 10000));
    s_main = nullptr;
    EXPECT_TRUE(TestSupport::RunningChildProcesses(L"Corvane.exe").empty());
}

}  // namespace
