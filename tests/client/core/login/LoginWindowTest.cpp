// The login windows in this process with the client's own skin, the browser stand-in and the
// service stand-in: the offline round trip through the network-error window (reached through
// the connection-test seam, since Wine always answers connected), the hand-over in change-user
// mode, the page's drag, and a partner login through the pop-up.
#include <windows.h>
#include <objbase.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "TestEnvironment.h"
#include "Accessibility.h"
#include "MessagePump.h"
#include "PlainWindow.h"
#include "ServiceLog.h"
#include "WindowSearch.h"
#include "client/app/ClientStartup.h"
#include "client/core/login/LoginLogic.h"
#include "client/core/login/LoginNetworkErrorWnd.h"
#include "client/core/login/LoginWnd.h"
#include "client/core/PageTargets.h"
#include "client/core/WebBrowserExUI.h"
#include "common/WindowMessages.h"

namespace {

using TestSupport::PumpUntil;

bool Offline() { return false; }

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

HWND PageOf(HWND window) { return TestSupport::FindDescendant(window, L"KelvoBrowserPage"); }

// A page has loaded in the window when its element `id` can be found.
bool PageShows(HWND window, const wchar_t* id) { return TestSupport::HasChildNamed(PageOf(window), id); }

// Counts the WM_RELOAD_USER_INFO that reach the main window played by the test.
int g_reloadUserInfoCount = 0;
LRESULT CALLBACK MainFrameStandInProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_RELOAD_USER_INFO) ++g_reloadUserInfoCount;
    return DefWindowProcW(h, m, w, l);
}
HWND MakeMainFrameStandIn() {
    return TestSupport::CreatePlainWindow(L"KelvoTestMainFrameStandIn", MainFrameStandInProc, L"main", WS_POPUP, 0, 0,
                                          10, 10);
}

size_t RequestsSince(const std::string& path, long long since) { return TestSupport::LoggedPageLoads(path, since).size(); }

class LoginWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        OleInitialize(nullptr);
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        SetupSkin();
    }
    static void TearDownTestSuite() { OleUninitialize(); }
    void TearDown() override {
        SetConnectedStateProbeForTesting(nullptr);
        SetMainFrameWindow(nullptr);
        for (HWND w : TestSupport::TopLevelWindows(WindowIds::kLoginNetworkError.className, nullptr)) DestroyWindow(w);
        TestSupport::Pump(100);
    }
};

TEST_F(LoginWindows, Offline_ShowsOneNetworkErrorWindowUntilARetryFindsTheNetwork) {
    SetConnectedStateProbeForTesting(&Offline);
    const long long since = TestSupport::LogSequence();
    CLoginWnd login(false);
    ASSERT_NE(login.Create(nullptr, WindowIds::kLogin.title, 0x96C80000, 0x60000), nullptr);
    HWND error = nullptr;
    ASSERT_TRUE(PumpUntil([&]() { return (error = FindWindowByIdentity(WindowIds::kLoginNetworkError)) != nullptr; },
                          20000));
    EXPECT_TRUE(IsWindowVisible(error));
    RECT rc = {};
    GetWindowRect(error, &rc);
    EXPECT_EQ(rc.right - rc.left, 310);
    EXPECT_EQ(rc.bottom - rc.top, 433);
    EXPECT_EQ(TestSupport::ValueByName(error, L"btnRetry"), kNetworkOfflineText);

    // Retry while still offline: the page loads again and the same window shows the offline text.
    ASSERT_TRUE(TestSupport::ClickByName(error, L"btnRetry"));
    ASSERT_TRUE(PumpUntil([&]() { return RequestsSince("/box/login", since) >= 2; }, 20000));
    ASSERT_TRUE(PumpUntil([&]() { return TestSupport::ValueByName(error, L"btnRetry") == kNetworkOfflineText; }, 10000));
    EXPECT_EQ(TestSupport::TopLevelWindows(WindowIds::kLoginNetworkError.className, WindowIds::kLoginNetworkError.title).size(),
              1u);

    // The network is back: the retry closes the error window and shows the login page.
    SetConnectedStateProbeForTesting(nullptr);
    ASSERT_TRUE(TestSupport::ClickByName(error, L"btnRetry"));
    EXPECT_TRUE(PumpUntil([&]() { return !IsWindow(error) && IsWindowVisible(login.GetHWND()); }, 20000));
    EXPECT_EQ(RequestsSince("/box/login", since), 3u);
    EXPECT_TRUE(PageShows(login.GetHWND(), L"loginbtn"));
    DestroyWindow(login.GetHWND());
    TestSupport::Pump(100);
}

TEST_F(LoginWindows, ChangeUserOffline_RetryLoadsTheLoginPageWithoutTheChangeUserQuery) {
    SetConnectedStateProbeForTesting(&Offline);
    const long long since = TestSupport::LogSequence();
    CLoginWnd* login = new CLoginWnd(true);  // frees itself with its window
    ASSERT_NE(login->Create(nullptr, WindowIds::kChangeUserLogin.title, 0x96C80000, 0x60000), nullptr);
    HWND hwnd = login->GetHWND();
    HWND error = nullptr;
    ASSERT_TRUE(PumpUntil([&]() { return (error = FindWindowByIdentity(WindowIds::kLoginNetworkError)) != nullptr; },
                          20000));
    ASSERT_TRUE(TestSupport::ClickByName(error, L"btnRetry"));
    ASSERT_TRUE(PumpUntil([&]() { return RequestsSince("/box/login", since) >= 2; }, 20000));
    const auto pages = TestSupport::LoggedPageLoads("/box/login", since);
    EXPECT_EQ(pages.front().query, "changeuser=1");
    EXPECT_EQ(pages.back().query, "");
    DestroyWindow(hwnd);
    TestSupport::Pump(100);
    EXPECT_EQ(g_loginWnd, nullptr) << "the change-user window clears g_loginWnd when it frees itself";
}

TEST_F(LoginWindows, ChangeUser_HandOverRefreshesTheMainWindowAndClosesOnlyThatWindow) {
    HWND main = MakeMainFrameStandIn();
    g_reloadUserInfoCount = 0;
    SetMainFrameWindow(main);
    const long long since = TestSupport::LogSequence();
    CLoginWnd* login = new CLoginWnd(true);  // frees itself with its window
    ASSERT_NE(login->Create(nullptr, WindowIds::kChangeUserLogin.title, 0x96C80000, 0x60000), nullptr);
    HWND hwnd = login->GetHWND();
    ASSERT_TRUE(PumpUntil([&]() { return IsWindowVisible(hwnd) && PageShows(hwnd, L"loginbtn"); }, 20000));
    const auto pages = TestSupport::LoggedPageLoads("/box/login", since);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0].query, "changeuser=1");

    // The page's functions reach this window: its drag moves it, keeping its size.
    RECT before = {};
    GetWindowRect(hwnd, &before);
    IDispatch* external = nullptr;
    ASSERT_EQ(login->GetWebPage()->GetExternal(&external), S_OK);
    VARIANT args[4];
    const wchar_t* texts[4] = {L"5", L"25", L"10", L"10"};  // reversed: x0=10 y0=10 x1=25 y1=5
    for (int i = 0; i < 4; ++i) {
        VariantInit(&args[i]);
        args[i].vt = VT_BSTR;
        args[i].bstrVal = SysAllocString(texts[i]);
    }
    DISPPARAMS params = {args, nullptr, 4, 0};
    EXPECT_EQ(external->Invoke(500, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    for (VARIANT& v : args) VariantClear(&v);
    RECT after = {};
    GetWindowRect(hwnd, &after);
    EXPECT_EQ(after.left - before.left, 15);
    EXPECT_EQ(after.top - before.top, -5);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    // Auto-login is never offered to a change of user.
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(external->Invoke(503, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_FALSE);
    external->Release();

    // A uid without a token is an ordinary navigation.
    login->GetWebPage()->Navigate2(Wide(TestEnv::ServiceUrl("/box/login/handover?uid=10003&token=")).c_str());
    ASSERT_TRUE(PumpUntil([&]() { return RequestsSince("/box/login/handover", since) == 1; }, 20000));
    TestSupport::Pump(300);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(TestSupport::LoggedPosts("/box/login/getUserInfoByUid", since, "uid=10003&").empty());

    // uid and token: the navigation is cancelled, the user data requested, the main window told.
    g_loginOk = false;
    login->GetWebPage()->Navigate2(Wide(TestEnv::ServiceUrl("/box/login/handover?uid=10003&token=login-window-test")).c_str());
    ASSERT_TRUE(PumpUntil([&]() { return !IsWindow(hwnd); }, 20000));
    EXPECT_TRUE(g_loginOk);
    EXPECT_EQ(g_loginWnd, nullptr);
    EXPECT_EQ(RequestsSince("/box/login/handover", since), 1u) << "the hand-over address is never loaded";
    EXPECT_EQ(TestSupport::LoggedPosts("/box/login/getUserInfoByUid", since, "uid=10003&access=").size(), 1u);
    EXPECT_TRUE(PumpUntil([]() { return g_reloadUserInfoCount == 1; }, 2000));
    DestroyWindow(main);
}

TEST_F(LoginWindows, PartnerLogin_ThePopupShowsTheProviderPageAndCompletesTheLogin) {
    const long long since = TestSupport::LogSequence();
    CLoginWnd login(false);
    ASSERT_NE(login.Create(nullptr, WindowIds::kLogin.title, 0x96C80000, 0x60000), nullptr);
    ASSERT_TRUE(PumpUntil([&]() { return IsWindowVisible(login.GetHWND()) && PageShows(login.GetHWND(), L"qqlogin"); },
                          20000));

    // The pop-up runs modally inside the browser's event, so a second thread plays the player.
    std::atomic<bool> popupShown{false}, authorized{false};
    std::atomic<bool> stop{false};
    std::thread player([&]() {
        CoInitialize(nullptr);
        const DWORD start = GetTickCount();
        while (!stop && GetTickCount() - start < 20000) {
            HWND popup = FindWindowByIdentity(WindowIds::kLoginOther);
            if (popup && IsWindowVisible(popup) && TestSupport::HasChildNamed(PageOf(popup), L"authorize")) {
                popupShown = true;
                RECT rc = {};
                GetWindowRect(popup, &rc);
                if (rc.right - rc.left == 800 && rc.bottom - rc.top == 600 &&
                    TestSupport::ClickByName(PageOf(popup), L"authorize"))
                    authorized = true;
                break;
            }
            Sleep(50);
        }
        CoUninitialize();
    });
    g_loginOk = false;
    EXPECT_TRUE(TestSupport::ClickByName(PageOf(login.GetHWND()), L"qqlogin"));
    const bool closed = PumpUntil([&]() { return !IsWindow(login.GetHWND()); }, 30000);
    stop = true;
    player.join();
    EXPECT_TRUE(popupShown);
    EXPECT_TRUE(authorized) << "the pop-up is 800 x 600 and shows the provider's page";
    ASSERT_TRUE(closed) << "the partner login did not complete";
    EXPECT_TRUE(g_loginOk);
    EXPECT_EQ(FindWindowByIdentity(WindowIds::kLoginOther), nullptr);
    EXPECT_EQ(TestSupport::LoggedPosts("/box/login/getUserInfoByUid", since, "uid=20001&access=").size(), 1u);
    EXPECT_EQ(RequestsSince("/box/login/handover", since), 0u);
}

}  // namespace

namespace {

// The whole start-up in this process, offline: the network-error window's close button ends the
// modal login, and the client returns 0 without a login window left behind. Last in this
// program: the client keeps its single-instance mutex until the process ends.
TEST_F(LoginWindows, Offline_CloseButtonOfTheNetworkErrorWindowEndsTheClient) {
    SetConnectedStateProbeForTesting(&Offline);
    g_loginOk = false;
    std::atomic<bool> clicked{false}, closedByTheTest{false};
    // The client runs its modal windows on this thread, so the player is a second thread. It
    // clicks again when a click went before the window could take it, and when no click ended the
    // client in time it closes the windows itself, so the test fails instead of waiting forever.
    std::thread player([&]() {
        CoInitialize(nullptr);
        const DWORD start = GetTickCount();
        while (!clicked && GetTickCount() - start < 20000) {
            HWND error = FindWindowByIdentity(WindowIds::kLoginNetworkError);
            if (error && IsWindowVisible(error) && TestSupport::ClickByName(error, L"closebtn")) {
                const DWORD clickedAt = GetTickCount();
                while (IsWindow(error) && GetTickCount() - clickedAt < 3000) Sleep(50);
                clicked = !IsWindow(error);
                continue;
            }
            Sleep(50);
        }
        if (!clicked) {
            closedByTheTest = true;
            for (const auto* id : {&WindowIds::kLoginNetworkError, &WindowIds::kLogin}) {
                if (HWND window = FindWindowByIdentity(*id)) PostMessageW(window, WM_CLOSE, 0, 0);
            }
        }
        CoUninitialize();
    });
    const int code = RunClient(GetModuleHandleW(nullptr));
    player.join();
    EXPECT_TRUE(clicked) << "the network-error window's close button did not end it within 20 s";
    EXPECT_FALSE(closedByTheTest);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(g_loginOk);
    EXPECT_TRUE(TestSupport::TopLevelWindows(WindowIds::kLogin.className, nullptr).empty());
    EXPECT_TRUE(TestSupport::TopLevelWindows(WindowIds::kLoginNetworkError.className, nullptr).empty());
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }  // the WM_QUIT posted again for an outer loop
    SetupSkin();
}

}  // namespace
