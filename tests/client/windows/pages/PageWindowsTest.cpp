// The sign-in, message and registration windows in this process with the client's skin and a
// real main window: opened, reused and placed through the main window's opener rows; their pages
// from the service stand-in in the browser stand-in; a new-window link on a page opens a game tab
// in the main window, a registration hands its account to the add-account window.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "tests/client/windows/pages/PageWindowsTesting.h"
#include "client/core/PageTargets.h"
#include "client/core/UserInfo.h"
#include "client/windows/accounts/AddAccountWnd.h"
#include "client/windows/pages/PageWnd.h"

namespace {

using TestSupport::PumpUntil;

TEST(PageWindowAddress, OnlyWebAddressesAreShown) {
    struct Case {
        const char* address;
        const wchar_t* shown;
    } cases[] = {
        {"http://127.0.0.1:1/box/msg?uid=1", L"http://127.0.0.1:1/box/msg?uid=1"},
        {"https://h/m", L"https://h/m"},
        {"", L"about:blank"},
        {"file:///C:/windows/win.ini", L"about:blank"},
        {"javascript:alert(1)", L"about:blank"},
        {"C:\\x.html", L"about:blank"},
        {"HTTP//h", L"about:blank"},
    };
    for (const Case& c : cases) EXPECT_EQ(PageWindowAddress(c.address), c.shown) << c.address;
}

TEST_F(PageWindows, SignInOpensUnderItsButtonOnceAndItsGameLinkOpensATab) {
    const long long since = TestSupport::LogSequence();
    HWND sign = Open(SecondaryWindows::kSign);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(::GetWindow(sign, GW_OWNER), s_main);
    RECT own;
    ::GetWindowRect(sign, &own);
    EXPECT_EQ(own.right - own.left, 410);
    EXPECT_EQ(own.bottom - own.top, 445);
    const RECT button = ControlOnScreen(L"QDBtn");
    EXPECT_EQ(own.left, button.left);
    EXPECT_EQ(own.top, button.bottom);
    ASSERT_TRUE(PumpUntil([&] { return PageShows(sign, L"play-1001-1"); }, 15000));
    EXPECT_FALSE(TestSupport::LoggedPageLoads("/box/welcome/sign", since).empty());

    // A second open puts the one window back under the button.
    ::SetWindowPos(sign, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Open(SecondaryWindows::kSign), sign);
    EXPECT_EQ(TestSupport::TopLevelWindows(WindowIds::kSign.className, WindowIds::kSign.title).size(), 1u);
    ::GetWindowRect(sign, &own);
    EXPECT_EQ(own.left, button.left);
    EXPECT_EQ(own.top, button.bottom);

    const size_t tabsBefore = s_frame->GameTabs().size();
    ASSERT_TRUE(TestSupport::ClickByName(TestSupport::FindDescendant(sign, L"KelvoBrowserPage"), L"play-1001-1"));
    EXPECT_TRUE(PumpUntil([&] { return s_frame->GameTabs().size() == tabsBefore + 1; }, 15000));
    EXPECT_TRUE(::IsWindow(sign)) << "the sign-in window stays open";
    // Time for a screenshot of the display from outside, when asked for.
    if (const char* pause = std::getenv("KELVO_SHOT_PAUSE_MS")) TestSupport::Pump(static_cast<DWORD>(std::atoi(pause)));
}

TEST_F(PageWindows, MessagesShowTheUserRecordsPageAtTheBossKeyButton) {
    g_userInfo.msg_url = TestEnv::ServiceUrl("/box/msg?uid=10002");
    const long long since = TestSupport::LogSequence();
    HWND msg = Open(SecondaryWindows::kMsg);
    ASSERT_NE(msg, nullptr);
    RECT own;
    ::GetWindowRect(msg, &own);
    const RECT button = ControlOnScreen(L"bosskey");
    EXPECT_EQ(own.right, button.right);
    EXPECT_EQ(own.bottom, button.top);
    EXPECT_TRUE(PumpUntil([&] { return !TestSupport::LoggedPageLoads("/box/msg", since).empty(); }, 15000));
}

TEST_F(PageWindows, MessagesWithANonWebAddressFetchNothing) {
    g_userInfo.msg_url = "file:///C:/windows/win.ini";
    HWND msg = Open(SecondaryWindows::kMsg);
    ASSERT_NE(msg, nullptr);
    TestSupport::Pump(500);
    EXPECT_TRUE(::IsWindow(msg));
}

class Registration : public PageWindows {
protected:
    static HWND OpenRegistration() {
        OpenRegisterUserWnd();
        HWND reg = FindWindowByIdentity(WindowIds::kRegisterUser);
        EXPECT_NE(reg, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return PageShows(reg, L"regbtn"); }, 15000));
        return reg;
    }
    static HWND Page(HWND window) { return TestSupport::FindDescendant(window, L"KelvoBrowserPage"); }
    static void Register(HWND reg, const wchar_t* user, const wchar_t* password) {
        ASSERT_TRUE(TestSupport::FillByName(Page(reg), L"reguser", user));
        ASSERT_TRUE(TestSupport::FillByName(Page(reg), L"regpassword", password));
        ASSERT_TRUE(TestSupport::ClickByName(Page(reg), L"regbtn"));
    }
};

TEST_F(Registration, OpensOnceAtItsPlaceAndHandsTheAccountToTheAddAccountWindow) {
    HWND reg = OpenRegistration();
    ASSERT_NE(reg, nullptr);
    OpenRegisterUserWnd();
    EXPECT_EQ(TestSupport::TopLevelWindows(WindowIds::kRegisterUser.className, WindowIds::kRegisterUser.title).size(), 1u);
    RECT own;
    ::GetWindowRect(reg, &own);
    POINT at = {45, 200};
    ::ClientToScreen(s_main, &at);
    EXPECT_EQ(own.left, at.x);
    EXPECT_EQ(own.top, at.y);
    EXPECT_EQ(own.right - own.left, 440);
    EXPECT_EQ(own.bottom - own.top, 291);
    if (const char* pause = std::getenv("KELVO_SHOT_PAUSE_MS")) TestSupport::Pump(static_cast<DWORD>(std::atoi(pause)));

    // With the account manager open: it closes, the add-account window opens filled.
    s_frame->OpenMgrAccountWnd();
    ASSERT_NE(FindWindowByIdentity(WindowIds::kMgrAccount), nullptr);
    Register(reg, L"newplayer", L"secret9");
    HWND add = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (add = FindWindowByIdentity(WindowIds::kAddAccount)) != nullptr; }, 10000));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(reg); }, 5000)) << "the registration window closes";
    EXPECT_EQ(FindWindowByIdentity(WindowIds::kMgrAccount), nullptr);
    EXPECT_EQ(TestSupport::ValueByName(add, L"user"), L"newplayer");
    EXPECT_TRUE(g_registeredUser.user.empty());
    EXPECT_TRUE(g_registeredUser.password.empty());
}

TEST_F(Registration, AnEmptyUserHandsNothingOverAndThePageCanCloseTheWindow) {
    HWND reg = OpenRegistration();
    ASSERT_NE(reg, nullptr);
    Register(reg, L"", L"secret9");
    TestSupport::Pump(500);
    EXPECT_TRUE(::IsWindow(reg));
    EXPECT_EQ(FindWindowByIdentity(WindowIds::kAddAccount), nullptr);
    ASSERT_TRUE(TestSupport::ClickByName(Page(reg), L"regclose"));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(reg); }, 5000));
    EXPECT_TRUE(g_registeredUser.user.empty());
    EXPECT_TRUE(g_registeredUser.password.empty()) << "the reported password goes with the window";
}

}  // namespace
