// The main window's commands end to end in this process: the first-run guide at its start, the
// close button's three answers, the tray icon's callback and menu, the boss key, the four menus
// and their items, the page buttons (Internet Explorer and Clipmere stand-ins, which log their
// starts), desktop shortcuts read back from their link files, the first-login page and the run
// count. Under Wine the shell may not show the tray icon: the window's own tray state is checked
// and the callback message is sent as the shell would send it.
#include <gtest/gtest.h>

#include "common/WindowMessages.h"
#include "UIlib.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestEnvironment.h"
#include "Accessibility.h"
#include "DeviceMapping.h"
#include "MessagePump.h"
#include "tests/client/core/mainwnd/MainFrameForTests.h"
#include "ServiceLog.h"
#include "WindowSearch.h"
#include "client/core/ClientMessageBox.h"
#include "client/core/mainwnd/BossKey.h"
#include "client/core/config/ConfigStore.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/core/ProductNames.h"
#include "client/core/UserInfo.h"
#include "client/core/controls/BrowserTabUI.h"
#include "tools/TextTools.h"
#include "tools/system/RegistryTools.h"

namespace {

using TestSupport::Pump;
using TestSupport::PumpUntil;

// Binary mode keeps the bytes and the length as they are on disk. A file that does not exist reads
// as empty, so a log can be measured before its program has first run.
std::string ReadFileText(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A null or destroyed handle counts as not visible.
bool Visible(HWND window) { return window && ::IsWindow(window) && ::IsWindowVisible(window); }

// Other programs may have windows of the same class, and a closing menu may still exist, so a
// window counts only if it is visible and belongs to this process.
std::vector<HWND> OwnMenus() {
    std::vector<HWND> menus;
    for (HWND w : TestSupport::TopLevelWindows(L"DuiMenuWnd", nullptr))
        if (IsWindowOfThisProcess(w) && ::IsWindowVisible(w)) menus.push_back(w);
    return menus;
}

// That part of the screen as a bitmap file beside the test program, for a person to look at.
void SaveScreenPicture(RECT rc, const wchar_t* fileName) {
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A positive height stores the rows from bottom to top, the order a bitmap file uses, so the
    // bits can be written out unchanged.
    bmi.bmiHeader.biHeight = height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The previous bitmap is put back after the copy, because a bitmap cannot be deleted while it
    // is selected into a device context.
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ::BitBlt(mem, 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY);
    ::SelectObject(mem, old);
    // Rows are padded to a multiple of 4 bytes: 101 pixels take 303 bytes and are stored in 304.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;
    // At 24 bits there is no colour table, so the pixels start right after the two headers.
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + stride * height;
    std::ofstream out((TestEnv::ProgramFolder() + fileName).c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(reinterpret_cast<const char*>(&bmi.bmiHeader), sizeof(BITMAPINFOHEADER));
    // The bits belong to the bitmap, so they must be written before it is deleted.
    out.write(static_cast<const char*>(bits), stride * height);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
}

struct TLink {
    std::wstring path, arguments, description, icon;
};
// Needs COM on the calling thread. On failure it returns false and leaves *link as it was.
bool LoadLink(const std::wstring& file, TLink* link) {
    IShellLinkW* shell = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shell))))
        return false;
    IPersistFile* persist = nullptr;
    // The order matters: Load runs only once the query has filled persist.
    bool ok = SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
              SUCCEEDED(persist->Load(file.c_str(), STGM_READ));
    if (ok) {
        wchar_t text[1024] = {};
        shell->GetPath(text, 1024, nullptr, 0);
        link->path = text;
        shell->GetArguments(text, 1024);
        link->arguments = text;
        shell->GetDescription(text, 1024);
        link->description = text;
        int index = -1;
        shell->GetIconLocation(text, 1024, &index);
        link->icon = text;
    }
    // Stays null when the query failed, while the shell object must be released in both cases.
    if (persist) persist->Release();
    shell->Release();
    return ok;
}

// One client serves the whole suite: it starts once, and the cases share its window, tabs,
// settings and registry values. A case must therefore open the tab it needs, restore the settings
// it changes and measure logs from its own beginning. The two cases after the start look at what
// the start left behind, and the last one ends the window, so their order counts.
class MainFrameCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Stands in for the message boxes from before the client starts until the teardown, so no
        // box waits for a person.
        s_player = std::make_unique<CMessageBoxPlayerForTesting>();
        ASSERT_TRUE(MainFrameForTests::SetUpClient(L"client_mainwnd_test.exe"));
        // Set before any command runs, because a child process gets its environment at its start.
        s_logs = TestEnv::MakeTempFolder(L"cmdlogs");
        ::SetEnvironmentVariableW(L"KELVO_STANDIN_LOG_DIR", (s_logs + L"\\").c_str());
        s_desktop = TestEnv::MakeTempFolder(L"desktop");
        CMainFrameWnd::SetDesktopFolderForTesting(s_desktop.c_str());

        // A first start after an installation of game 1001 that never ran before.
        RegRemoveValue(HKEY_CURRENT_USER, ProductNames::kRegistryKey, L"RunCount");
        // Values left by an earlier run would make this a later start: the run count could not
        // come out as 1, and the first login would already be recorded.
        RegRemoveValue(HKEY_CURRENT_USER, ProductNames::kRegistryKey, L"FirstLoginTime");
        RegWriteString(HKEY_CURRENT_USER, ProductNames::kRegistryKey, L"GID", L"1001");
        CConfigStore& store = CConfigStore::Instance();
        {
            // The document is changed and saved under the store's lock; the inner block gives the
            // lock back before the start.
            CConfigStore::CLock lock(store);
            store.Document().SetBool("Guide", false);
            store.Document().Save();
        }
        // With both settings off, the first click on the close button has to ask.
        store.SetCloseNoTip(false);
        store.SetCloseExit(false);
        // Taken before the start, so that requests made during the start are counted.
        s_since = TestSupport::LogSequence();

        // The guide is modal: the main window's start waits for it. A helper closes it.
        std::thread closer([] {
            // Runs on its own thread because the main thread is held inside OpenMainFrame while
            // the guide is open. It looks 300 times, 50 ms apart, so it gives up after about 15
            // seconds and leaves s_guideSeen false.
            HWND guide = nullptr;
            for (int i = 0; i < 300 && !guide; ++i) {
                guide = FindWindowByIdentity(WindowIds::kGuide);
                if (!guide) ::Sleep(50);
            }
            if (!guide) return;
            ::Sleep(200);
            // Written before the close message is posted and read after the join, so the two
            // threads do not touch it at once. The message is posted because a window can be
            // destroyed only by the thread that made it.
            s_guideSeen = ::IsWindowVisible(guide) != FALSE;
            ::PostMessageW(guide, WM_CLOSE, 0, 0);
        });
        s_frame = MainFrameForTests::OpenMainFrame(&s_main, [](DWORD ms) { Pump(ms); });
        // A thread object that is still joinable when it is destroyed ends the program, so the
        // join comes before the assertion that may return early.
        closer.join();
        // The start has read the id by now; removing it leaves nothing of this installation for
        // later runs.
        RegRemoveValue(HKEY_CURRENT_USER, ProductNames::kRegistryKey, L"GID");
        ASSERT_NE(s_main, nullptr);
    }
    // After the exit case s_main is null and there is nothing to destroy. When that case was
    // filtered out or failed early, the window is closed here.
    static void TearDownTestSuite() {
        if (s_main && ::IsWindow(s_main)) {
            ::DestroyWindow(s_main);
            Pump(200);
        }
        // The player goes after the window, so it is still there for boxes asked while the window
        // closes.
        s_player.reset();
        CMainFrameWnd::SetDesktopFolderForTesting(nullptr);
        ::SetEnvironmentVariableW(L"KELVO_STANDIN_LOG_DIR", nullptr);
    }
    // Forgets the boxes of earlier cases, so each case counts from zero.
    void SetUp() override { s_player->Forget(); }
    // The boxes the commands asked since the case began.
    static const std::vector<CMessageBoxPlayerForTesting::TAskedBox>& Boxes() { return s_player->Asked(); }

    // Finds controls of the main window; those of a menu or a tip are reached through their own
    // windows. Null when the name is unknown.
    static CControlUI* Find(const wchar_t* name) { return s_frame->GetPaintManager()->FindControl(name); }
    // A failed assertion leaves this helper only, not the calling case. The pump afterwards lets
    // messages posted by the click be handled.
    static void Click(const wchar_t* name) {
        CControlUI* control = Find(name);
        ASSERT_NE(control, nullptr) << name;
        ASSERT_TRUE(TestSupport::ClickByName(s_main, name)) << name;
        Pump(100);
    }
    static std::string StartLog(const wchar_t* name) { return ReadFileText(s_logs + L"\\" + name); }
    // Lines the stand-in logged after `before` characters of its log.
    static bool LogGrowsWith(const wchar_t* name, size_t before, const std::string& text) {
        return PumpUntil([&] {
            std::string log = StartLog(name);
            return log.size() > before && log.find(text, before) != std::string::npos;
        }, 10000);
    }
    // The menu must have been opened before. The item is activated directly, so neither the mouse
    // nor the menu's place on the screen matters.
    static void ClickMenuItem(CMainFrameWnd::EMenuKind kind, const wchar_t* item) {
        CMenuWnd* menu = s_frame->MenuForTesting(kind);
        ASSERT_NE(menu, nullptr);
        CControlUI* element = menu->FindMenuItem(item);
        ASSERT_NE(element, nullptr) << item;
        element->Activate();
        Pump(200);
    }
    // The search may meet a window of another running client; such a window is reported as none.
    static HWND OwnWindow(const TWindowIdentity& id) {
        HWND found = FindWindowByIdentity(id);
        return IsWindowOfThisProcess(found) ? found : nullptr;
    }
    // DestroyWindow works only on the thread that created the window, which here is the test's
    // own. Does nothing when no such window is open.
    static void CloseOwn(const TWindowIdentity& id) {
        if (HWND w = OwnWindow(id)) {
            ::DestroyWindow(w);
            Pump(100);
        }
    }
    // Opens the game by a play address, as a page would give it, and returns the index of the
    // selected game tab, or -1 when no game tab is selected. Only the names are encoded, so the
    // ids must be plain text.
    static int OpenGame(const std::wstring& gid, const std::wstring& sid, const std::wstring& gname,
                        const std::wstring& sname) {
        auto enc = [](const std::wstring& w) { return UrlEncodeUtf8(WideToAnsi(w)); };
        s_frame->OpenGameUrl(TestEnv::ServiceBase() + "/game/play/" + WideToAnsi(gid) + "/" + WideToAnsi(sid) +
                             "/?ismicroclient=yes&gname=" + enc(gname) + "&sname=" + enc(sname) +
                             "&gid=" + WideToAnsi(gid) + "&sid=" + WideToAnsi(sid) + "&username=test");
        Pump(200);
        return s_frame->GetSelectedGameTab();
    }

    // Static because the test framework makes a new fixture object for each case while the client
    // lives on.
    static inline CMainFrameWnd* s_frame = nullptr;
    static inline HWND s_main = nullptr;
    static inline std::wstring s_logs, s_desktop;
    static inline long long s_since = 0;
    static inline bool s_guideSeen = false;
    static inline std::unique_ptr<CMessageBoxPlayerForTesting> s_player;
};

TEST_F(MainFrameCommands, FirstStartShowsTheGuideModallyAndStoresIt) {
    // Set by the helper thread, which saw the guide visible while the main window's start was
    // waiting.
    EXPECT_TRUE(s_guideSeen);
    CConfigStore& store = CConfigStore::Instance();
    CConfigStore::CLock lock(store);
    EXPECT_TRUE(store.Document().GetBool("Guide", false));
}

TEST_F(MainFrameCommands, FirstLoginOpensTheServerOpeningPageOnceAndTheRunIsCounted) {
    // Exactly one request since before the start: the reply is fetched once, not once for each tab
    // or timer.
    EXPECT_EQ(TestSupport::LoggedRequests("/box/welcome/getKaifuUrl", s_since).size(), 1u);
    bool kaifuTab = false;
    // This tab's text is the game name alone, without a server or user part, so the record is
    // known by its text and id together.
    for (const TGameTabInfo& record : s_frame->GameTabs())
        if (record.tab->GetText() == CDuiString(L"烈焰传奇") && record.gid == "1001") kaifuTab = true;
    EXPECT_TRUE(kaifuTab) << "the server-opening page of game 1001 opens as a tab";
    EXPECT_FALSE(CheckFirstLogin()) << "the first login is recorded";

    DWORD count = 0;
    ASSERT_TRUE(RegReadDword(HKEY_CURRENT_USER, ProductNames::kRegistryKey, L"RunCount", count));
    // The start removed the old value and counted itself, so it is 1 here; the direct call below
    // makes it 2.
    EXPECT_EQ(count, 1u);
    s_frame->IncrementRunCount();
    ASSERT_TRUE(RegReadDword(HKEY_CURRENT_USER, ProductNames::kRegistryKey, L"RunCount", count));
    EXPECT_EQ(count, 2u);
}

TEST_F(MainFrameCommands, CloseButtonWithoutASettingAsksWithTheCloseTip) {
    s_frame->SelectNextTab();  // whatever is selected, the close button asks the same
    Click(L"closebtn");
    HWND tip = OwnWindow(WindowIds::kCloseTip);
    ASSERT_NE(tip, nullptr);
    // An owned window stays above its owner and is destroyed with it.
    EXPECT_EQ(::GetWindow(tip, GW_OWNER), s_main);
    EXPECT_TRUE(Visible(s_main));
    // The tip does not block the main window, so the button can be clicked again while it is open.
    Click(L"closebtn");
    int open = 0;
    for (HWND w : TestSupport::TopLevelWindows(WindowIds::kCloseTip.className, WindowIds::kCloseTip.title))
        if (IsWindowOfThisProcess(w)) ++open;
    EXPECT_EQ(open, 1) << "a second click opens no second tip";
    // Confirming "minimise" hides the client into the tray.
    ASSERT_TRUE(TestSupport::ClickByName(tip, L"ConfirmBtn"));
    // The tip may close a little after the click, so the case waits for it before looking at the
    // main window.
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(tip); }, 5000));
    EXPECT_FALSE(Visible(s_main));
    EXPECT_TRUE(s_frame->IsTrayIconAdded());
    ::SendMessageW(s_main, WM_TRAYICON_NOTIFY, 0, WM_LBUTTONUP);
    // The shell puts the mouse message into the callback's lParam. SendMessage returns after the
    // window has handled it, so no pump is needed before these checks.
    EXPECT_TRUE(Visible(s_main));
    EXPECT_FALSE(s_frame->IsTrayIconAdded());
}

TEST_F(MainFrameCommands, CloseButtonSetToTheTrayHidesEveryOwnWindowAndTheTrayClickBringsThemBack) {
    // No tip and no exit together mean that the button hides the client without asking.
    CConfigStore::Instance().SetCloseNoTip(true);
    CConfigStore::Instance().SetCloseExit(false);
    s_frame->OpenAboutWnd();
    HWND about = OwnWindow(WindowIds::kAbout);
    ASSERT_NE(about, nullptr);
    Click(L"closebtn");
    EXPECT_EQ(OwnWindow(WindowIds::kCloseTip), nullptr);
    EXPECT_FALSE(Visible(s_main));
    EXPECT_FALSE(Visible(about));
    // The close button ends in the same state as the boss key, so one tray click undoes either.
    EXPECT_TRUE(s_frame->IsHiddenByBossKey());
    EXPECT_TRUE(s_frame->IsTrayIconAdded());

    // A window opened while hidden (here one of the boss key's identities) is left alone.
    HWND late = ::CreateWindowExW(0, L"STATIC", WindowIds::kClockTip.title, WS_POPUP | WS_VISIBLE, 0, 0, 40, 40,
                                  nullptr, nullptr, nullptr, nullptr);
    ::SendMessageW(s_main, WM_TRAYICON_NOTIFY, 0, WM_MOUSEMOVE);
    // A mouse move arrives through the same callback as a click and must not bring the client
    // back.
    EXPECT_FALSE(Visible(s_main)) << "other tray notices do nothing";
    ::SendMessageW(s_main, WM_TRAYICON_NOTIFY, 0, WM_LBUTTONUP);
    EXPECT_TRUE(Visible(s_main));
    // The about box was hidden together with the main window, so the click brings both back.
    EXPECT_TRUE(Visible(about));
    EXPECT_TRUE(Visible(late));
    EXPECT_FALSE(s_frame->IsTrayIconAdded());
    ::DestroyWindow(late);

    // The boss-key button hides the same way; the tray menu's "打开主界面" shows the main window only.
    Click(L"bosskey");
    EXPECT_FALSE(Visible(s_main));
    EXPECT_FALSE(Visible(about));
    ::SendMessageW(s_main, WM_TRAYICON_NOTIFY, 0, WM_RBUTTONUP);
    Pump(200);
    ClickMenuItem(CMainFrameWnd::kTrayMenu, L"TrayMenuShowMain");
    EXPECT_TRUE(Visible(s_main));
    // The menu item brings back less than a click on the icon: the about box stays hidden and is
    // shown by hand below.
    EXPECT_FALSE(Visible(about));
    EXPECT_FALSE(s_frame->IsTrayIconAdded());
    ::ShowWindow(about, SW_SHOW);
    CloseOwn(WindowIds::kAbout);
    // Later cases expect the button to ask again unless they set it themselves.
    CConfigStore::Instance().SetCloseNoTip(false);
}

// Needs no client: the functions are tried on plain windows made here.
TEST(BossKeyWindows, ShowsAgainOnlyHandlesThatAreStillWindowsOfThisProcess) {
    HWND own = ::CreateWindowExW(0, L"STATIC", L"own", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND gone = ::CreateWindowExW(0, L"STATIC", L"gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND detached = ::CreateWindowExW(0, L"STATIC", L"detached", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
    // The own window comes first and the extra ones follow. The desktop window belongs to another
    // process and is dropped from the list.
    const std::vector<HWND> list = CollectBossKeyWindows(own, {detached, ::GetDesktopWindow()});
    EXPECT_EQ(list.front(), own);
    EXPECT_EQ(list.back(), detached) << "a detached window is taken; another process's is not";
    HideBossKeyWindows(list);
    EXPECT_FALSE(::IsWindowVisible(detached));
    ::DestroyWindow(gone);
    // Handle values can be used again for other windows, so a stored one has to be checked again
    // before it is shown.
    EXPECT_FALSE(IsWindowOfThisProcess(gone));
    EXPECT_FALSE(IsWindowOfThisProcess(::GetDesktopWindow()));
    // The dead handle stands in the middle, so the one after it is reached only if it is skipped
    // and does not stop the loop.
    ShowBossKeyWindows({own, gone, detached});
    // This window was created hidden: a window in the list is shown whatever its state was before.
    EXPECT_TRUE(::IsWindowVisible(own));
    EXPECT_TRUE(::IsWindowVisible(detached));
    ::DestroyWindow(own);
    ::DestroyWindow(detached);
}

TEST_F(MainFrameCommands, ButtonMenusOpenAtTheirPointsAndEachOpeningReplacesThePrevious) {
    ::SetForegroundWindow(s_main);
    Click(L"usermenu");
    ASSERT_EQ(OwnMenus().size(), 1u);
    HWND first = OwnMenus()[0];
    RECT rc;
    ::GetWindowRect(first, &rc);
    // The point takes its x from one control and its y from another. Control positions are
    // relative to the client area, while GetWindowRect gives screen positions, hence the
    // conversion.
    POINT expected = {Find(L"usermenu")->GetPos().right, Find(L"vip")->GetPos().bottom + 2};
    ::ClientToScreen(s_main, &expected);
    EXPECT_EQ(rc.right, expected.x) << "the user menu's top-right corner is at the point";
    EXPECT_EQ(rc.top, expected.y);
    Click(L"usermenu");
    // The handle is dead, so the second click built a new menu instead of showing the old one
    // again.
    EXPECT_FALSE(::IsWindow(first)) << "the previous menu object and its window are gone";
    ASSERT_EQ(OwnMenus().size(), 1u);
    HWND second = OwnMenus()[0];
    // Time for the menu to paint, or the picture would show it unfinished.
    Pump(300);
    ::GetWindowRect(second, &rc);
    SaveScreenPicture(rc, L"menu-user.bmp");

    Click(L"SysBtnMenu");
    CMenuWnd* sys = s_frame->MenuForTesting(CMainFrameWnd::kSysMenu);
    ASSERT_NE(sys, nullptr);
    for (const wchar_t* item : {L"SysMenuSetting", L"SysMenuUpdate", L"SysMenuWeb", L"SysMenuQuestion", L"SysMenuAbout"})
        EXPECT_NE(sys->FindMenuItem(item), nullptr) << item;
    ::GetWindowRect(sys->GetHWND(), &rc);
    // This menu opens with its top-left corner at the button's bottom-left, unlike the user menu,
    // which is aligned on the right.
    POINT sysPoint = {Find(L"SysBtnMenu")->GetPos().left, Find(L"SysBtnMenu")->GetPos().bottom};
    ::ClientToScreen(s_main, &sysPoint);
    EXPECT_EQ(rc.left, sysPoint.x);
    EXPECT_EQ(rc.top, sysPoint.y);
    Pump(300);
    SaveScreenPicture(rc, L"menu-sys.bmp");
    // The smallest area holding both the window and its menu, as the menu may reach past the
    // window's edge.
    RECT all;
    ::GetWindowRect(s_main, &all);
    ::UnionRect(&all, &all, &rc);
    SaveScreenPicture(all, L"main-with-sysmenu.bmp");

    // The More menu works on the selected game, so a game tab is opened first.
    ASSERT_GE(OpenGame(L"1002", L"7", L"龙城霸业", L"火爆7服"), 0);
    ::RedrawWindow(s_main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(200);
    // Kept from before the click, to show that opening the menu does not shift its button.
    const RECT before = Find(L"more")->GetPos();
    Click(L"more");
    ASSERT_NE(s_frame->MenuForTesting(CMainFrameWnd::kMoreMenu), nullptr);
    EXPECT_EQ(Find(L"more")->GetPos().left, before.left);
    ::GetWindowRect(s_frame->MenuForTesting(CMainFrameWnd::kMoreMenu)->GetHWND(), &rc);
    POINT morePoint = {Find(L"more")->GetPos().left, Find(L"more")->GetPos().bottom + 1};
    ::ClientToScreen(s_main, &morePoint);
    EXPECT_EQ(rc.left, morePoint.x);
    EXPECT_EQ(rc.top, morePoint.y);
    Pump(300);
    SaveScreenPicture(rc, L"menu-more.bmp");

    ::SetCursorPos(400, 500);
    ::SendMessageW(s_main, WM_TRAYICON_NOTIFY, 0, WM_RBUTTONUP);
    Pump(300);
    ASSERT_NE(s_frame->MenuForTesting(CMainFrameWnd::kTrayMenu), nullptr);
    ::GetWindowRect(s_frame->MenuForTesting(CMainFrameWnd::kTrayMenu)->GetHWND(), &rc);
    // Read back instead of taking 400 and 500 for granted, as the system may limit where the
    // cursor goes. With y at 500 the menu's top is expected at 425.
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    EXPECT_EQ(rc.left, cursor.x);
    EXPECT_EQ(rc.top, cursor.y - 75) << "the tray menu stands 75 pixels above the cursor";
    SaveScreenPicture(rc, L"menu-tray.bmp");
    // Closed by hand, so that no open menu is left for the next case.
    s_frame->MenuForTesting(CMainFrameWnd::kTrayMenu)->CloseMenu();
    Pump(100);
}

TEST_F(MainFrameCommands, MenuItemsOpenTheirPagesAndWindows) {
    // The log is shared by the suite, so its length is taken again before each start that is
    // checked.
    size_t before = StartLog(L"iexplore.log").size();
    Click(L"usermenu");
    ClickMenuItem(CMainFrameWnd::kUserMenu, L"UserMenuSafe");
    EXPECT_TRUE(LogGrowsWith(L"iexplore.log", before, g_userInfo.account));

    before = StartLog(L"iexplore.log").size();
    Click(L"SysBtnMenu");
    ClickMenuItem(CMainFrameWnd::kSysMenu, L"SysMenuQuestion");
    EXPECT_TRUE(LogGrowsWith(L"iexplore.log", before, g_userInfo.questions));

    Click(L"SysBtnMenu");
    ClickMenuItem(CMainFrameWnd::kSysMenu, L"SysMenuAbout");
    HWND about = OwnWindow(WindowIds::kAbout);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(::GetWindow(about, GW_OWNER), s_main);
    Click(L"SysBtnMenu");
    ClickMenuItem(CMainFrameWnd::kSysMenu, L"SysMenuAbout");
    // The same handle, not just any about box: the first one was kept and not replaced.
    EXPECT_EQ(OwnWindow(WindowIds::kAbout), about) << "a second about box is not opened";
    CloseOwn(WindowIds::kAbout);
}

TEST_F(MainFrameCommands, MoreMenuOpensTheSelectedGamesPagesAndNothingOnTheHall) {
    const int index = OpenGame(L"1002", L"7", L"龙城霸业", L"火爆7服");
    ASSERT_GE(index, 0);
    // A copy, so it stays valid when the tab records change.
    const std::string web = s_frame->GameTabs()[index].web_url;
    ASSERT_FALSE(web.empty());
    size_t before = StartLog(L"iexplore.log").size();
    Click(L"more");
    ClickMenuItem(CMainFrameWnd::kMoreMenu, L"MoreMenuWeb");
    EXPECT_TRUE(LogGrowsWith(L"iexplore.log", before, web));

    Find(L"BrowserTabHome")->Activate();
    Pump(100);
    before = StartLog(L"iexplore.log").size();
    // Called directly, because the button that opens this menu serves a selected game. An unknown
    // item name must do nothing as well.
    s_frame->OnMenuCommand(L"MoreMenuBbs");
    s_frame->OnMenuCommand(L"NoSuchItem");
    Pump(1500);
    EXPECT_EQ(StartLog(L"iexplore.log").size(), before) << "no game tab selected: nothing opens";
}

TEST_F(MainFrameCommands, ChargeOnTheHallOpensThePayPageForTheUserOnlyAndOnAGameAddsItsIds) {
    Find(L"BrowserTabHome")->Activate();
    Pump(100);
    const std::string pay = TestEnv::ServiceBase() + "/pay?uid=" + g_userInfo.uid;
    size_t before = StartLog(L"iexplore.log").size();
    Click(L"charge");
    ASSERT_TRUE(LogGrowsWith(L"iexplore.log", before, pay));
    // The expected address is also the beginning of a game's pay address, so finding it is not
    // enough: the new part of the log must hold no game id.
    std::string line = StartLog(L"iexplore.log").substr(before);
    EXPECT_EQ(line.find("&gid="), std::string::npos);

    ASSERT_GE(OpenGame(L"1002", L"7", L"龙城霸业", L"火爆7服"), 0);
    before = StartLog(L"iexplore.log").size();
    Click(L"charge");
    // On a game tab the ids follow the user's address, here gid 1002 and sid 7.
    EXPECT_TRUE(LogGrowsWith(L"iexplore.log", before, pay + "&gid=1002&sid=7"));
}

TEST_F(MainFrameCommands, ScreenShotStartsClipmereAndTGBtnSaysComingSoon) {
    size_t before = StartLog(L"Clipmere.log").size();
    s_frame->StartScreenShot();  // the button sits on the game tool bar
    EXPECT_TRUE(LogGrowsWith(L"Clipmere.log", before, "Clipmere.exe"));
    s_frame->OnTGBtn();
    // The player has recorded the box and answered it, so the call returned without anyone
    // pressing a button.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, L"托管\r\nComing Soon...");
    EXPECT_EQ(Boxes()[0].caption, L":)");
    EXPECT_EQ(Boxes()[0].owner, nullptr);
    EXPECT_EQ(Boxes()[0].type, static_cast<UINT>(MB_ICONINFORMATION));
}

TEST_F(MainFrameCommands, SendToDesktopWritesALinkThatStartsTheClientIntoTheGame) {
    // This path ends with its separator, so file names are appended directly.
    const std::wstring icons = s_frame->ShortcutIconFolderForTesting();
    ::DeleteFileW((icons + L"1002.ico").c_str());
    // The game's name holds a dash to show how the tab text is split for the link below.
    ASSERT_GE(OpenGame(L"1002", L"7", L"Foo-Bar", L"S2"), 0);
    const long long since = TestSupport::LogSequence();
    Click(L"SendToDesktop");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, L"桌面图标创建成功！");
    EXPECT_EQ(Boxes()[0].owner, s_main);

    TLink link;
    ASSERT_TRUE(LoadLink(s_desktop + L"\\Foo-Bar-S2.lnk", &link));
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    // Searched for inside the path, so a different beginning of the path does not matter.
    EXPECT_NE(link.path.find(program), std::wstring::npos) << link.path;
    // Built from the tab text "Foo-Bar-S2-test", cut at its first and last dash: the game becomes
    // "Foo" and the server "Bar-S2", although the tab was opened with the game name "Foo-Bar".
    EXPECT_EQ(link.arguments, L"--shortcut=\"gid=1002|sid=7|gName=Foo|sName=Bar-S2|user=test||\"");
    EXPECT_EQ(link.description, L"Kelvo游戏快捷方式");
    EXPECT_EQ(link.icon, icons + L"1002.ico");
    EXPECT_GT(ReadFileText(icons + L"1002.ico").size(), 22u) << "the game's icon was fetched";
    EXPECT_EQ(TestSupport::LoggedRequests("/box/login/geticobygid", since).size(), 1u);

    // A second shortcut of the same game uses the icon it has.
    ASSERT_GE(OpenGame(L"1002", L"1", L"Foo-Bar", L"首服"), 0);
    Click(L"SendToDesktop");
    EXPECT_TRUE(LoadLink(s_desktop + L"\\Foo-Bar-首服.lnk", &link));
    // Still one request since the case began: the icon file is named by the game id, so another
    // server of game 1002 shares it.
    EXPECT_EQ(TestSupport::LoggedRequests("/box/login/geticobygid", since).size(), 1u);
}

TEST_F(MainFrameCommands, SendToDesktopRefusesNamesThatBreakTheOptionAndLeavesNoIconOfAnUnknownGame) {
    const std::wstring icons = s_frame->ShortcutIconFolderForTesting();
    const long long since = TestSupport::LogSequence();
    // IsPlainFileNamePart refuses both the quote and the "|", and the "|" would also end a field
    // inside the option.
    ASSERT_GE(OpenGame(L"1001", L"1", L"Bad\"Name", L"S1"), 0);
    Click(L"SendToDesktop");
    ASSERT_GE(OpenGame(L"1001", L"2", L"Pipe|Name", L"S2"), 0);
    Click(L"SendToDesktop");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(TestSupport::LoggedRequests("/box/login/geticobygid", since).empty()) << "nothing fetched";

    // The service knows no icon of game 4242: the link is written, no empty icon file is kept.
    ::DeleteFileW((icons + L"4242.ico").c_str());
    ASSERT_GE(OpenGame(L"4242", L"1", L"Nogame", L"S1"), 0);
    Click(L"SendToDesktop");
    EXPECT_EQ(::GetFileAttributesW((icons + L"4242.ico").c_str()), INVALID_FILE_ATTRIBUTES);
    // A missing icon does not stop the shortcut, so success is still reported.
    EXPECT_EQ(Boxes().size(), 1u);
    Click(L"SendToDesktop");
    // One request for each of the two clicks, as no file was left that could pass for the icon.
    EXPECT_EQ(TestSupport::LoggedRequests("/box/login/geticobygid", since).size(), 2u) << "asked again";

    // The hall selected (the game tool bar with the button is hidden then): no game, no link.
    s_player->Forget();
    Find(L"BrowserTabHome")->Activate();
    Pump(100);
    // Called directly, since the button cannot be clicked while it is hidden.
    s_frame->CreateDesktopShortcut();
    EXPECT_TRUE(Boxes().empty());
}

// Names that are devices ("LPT9.x-S1.lnk", "lpt9.ico") are refused before anything is written:
// under Wine LPT9 is mapped to a canary file of the test's own, which the link would reach.
TEST_F(MainFrameCommands, SendToDesktopRefusesDeviceNamesAndWritesNothingToTheDevice) {
    // The desktop path ends with a separator. Cutting it off turns "desktop\" into
    // "desktop-printer.bin", a file next to the folder and not inside it.
    const std::wstring canary = s_desktop.substr(0, s_desktop.size() - 1) + L"-printer.bin";  // beside it
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // device is mapped to the file.
    std::ofstream(canary.c_str(), std::ios::binary) << "canary";
    TestSupport::CDeviceMappedToFile printer(L"LPT9", canary);
    ASSERT_TRUE(printer.Mapped());
    const long long since = TestSupport::LogSequence();
    ASSERT_GE(OpenGame(L"1001", L"1", L"LPT9.x", L"S1"), 0);  // the link's name is the device
    Click(L"SendToDesktop");
    // The icon file takes its name from the game id, so the id has to pass the name rule as well.
    ASSERT_GE(OpenGame(L"lpt9", L"1", L"Printer", L"S1"), 0);  // the icon's name is the device
    Click(L"SendToDesktop");
    EXPECT_TRUE(Boxes().empty()) << "no success is reported";
    EXPECT_TRUE(TestSupport::LoggedRequests("/box/login/geticobygid", since).empty());
    // The exact text is compared, so neither an added byte nor an emptied file goes unnoticed.
    EXPECT_EQ(ReadFileText(canary), "canary");
    // The link's own name is harmless here. It is missing because the id was refused before the
    // link was written.
    EXPECT_EQ(::GetFileAttributesW((s_desktop + L"\\Printer-S1.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Every box of the main window's commands, keys and shortcuts goes through the one seam of the
// client's message boxes: a test that answers there sees each of them, with its text and owner.
TEST_F(MainFrameCommands, EveryBoxOfTheCommandsKeysAndShortcutsIsAskedThroughTheClientsBoxes) {
    // Opened once for the last row, which needs a selected game; the others work without one.
    ASSERT_GE(OpenGame(L"1002", L"7", L"Boxes", L"S7"), 0);
    const struct {
        const char* path;
        std::function<void()> ask;
        const wchar_t* text;
        const wchar_t* caption;
        bool ownedByMain;
    } cases[] = {
        {"the TGBtn command", [] { s_frame->OnTGBtn(); }, L"托管\r\nComing Soon...", L":)", false},
        {"the key-macro action", [] { s_frame->OnAJ(); }, L"按键精灵\r\nComing Soon...", L":)", false},
        {"a key bound to the key macro, through the key dispatch",
         [] {
             // The binding is borrowed: its text becomes F9 for one key press and is then
             // restored, since the later cases use the same frame. The key must reach the action
             // through the stored text.
             THotKeyInfo& binding = s_frame->HotKeys()[HotKeyCodes::kKeyMacro];
             const std::string stored = binding.text;
             binding.text = "F9";
             s_frame->RunKeyAction(VK_F9);
             binding.text = stored;
         },
         L"按键精灵\r\nComing Soon...", L":)", false},
        {"a desktop shortcut written", [] { Click(L"SendToDesktop"); }, L"桌面图标创建成功！", L"提示", true},
    };
    for (const auto& c : cases) {
        // Clears the box of the previous row, so a count of 1 belongs to this one.
        s_player->Forget();
        c.ask();
        ASSERT_EQ(Boxes().size(), 1u) << c.path;
        EXPECT_EQ(Boxes()[0].text, c.text) << c.path;
        EXPECT_EQ(Boxes()[0].caption, c.caption) << c.path;
        EXPECT_EQ(Boxes()[0].owner, c.ownedByMain ? s_main : nullptr) << c.path;
        // The cast gives both sides the same unsigned type for the comparison.
        EXPECT_EQ(Boxes()[0].type, static_cast<UINT>(MB_ICONINFORMATION)) << c.path;
    }
}

// Last: it ends the client.
TEST_F(MainFrameCommands, CloseButtonSetToExitEndsTheClient) {
    // Both settings are needed: the first leaves out the question, the second picks exit over
    // hiding.
    CConfigStore::Instance().SetCloseNoTip(true);
    CConfigStore::Instance().SetCloseExit(true);
    Click(L"closebtn");
    // The window ends through messages of its own, so the case pumps until the handle is dead.
    EXPECT_TRUE(PumpUntil([] { return !::IsWindow(s_main); }, 10000));
    // Tells the teardown that there is no window left to destroy.
    s_main = nullptr;
    // The store outlives the window, so its settings are put back even after the client has ended.
    CConfigStore::Instance().SetCloseNoTip(false);
    CConfigStore::Instance().SetCloseExit(false);
}

}  // namespace
