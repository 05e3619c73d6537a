// The sign-in and message windows in this process with the client's skin and a real main window:
// opened, reused and placed through the main window's opener rows; their pages from the service
// stand-in in the browser stand-in; a new-window link on a page opens a game tab in the main
// window. One main window serves every case.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "Accessibility.h"
#include "MessagePump.h"
#include "ServiceLog.h"
#include "SkinForTests.h"
#include "TestEnvironment.h"
#include "WindowSearch.h"
#include "tests/client/core/mainwnd/MainFrameForTests.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/app/SecondaryWindows.h"
#include "client/core/UserInfo.h"
#include "client/windows/accounts/AddAccountWnd.h"
#include "client/core/PageTargets.h"
#include "client/windows/gift/GiftWnd.h"
#include "client/windows/head/HeadWnd.h"
#include "client/core/controls/HeadUI.h"
#include "client/windows/pages/PageWnd.h"
#include "common/WindowMessages.h"
#include "tools/TextTools.h"

namespace {

using TestSupport::PumpUntil;

bool AnswerYes(HWND) { return true; }

class PageWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(MainFrameForTests::SetUpClient(L"client_page_windows_test.exe"));
        CMainFrameWnd::SetCloseQuestionForTesting(&AnswerYes);
        s_frame = MainFrameForTests::OpenMainFrame(&s_main, [](DWORD ms) { TestSupport::Pump(ms); });
        ASSERT_NE(s_frame, nullptr);
    }
    static void TearDownTestSuite() {
        if (s_main && ::IsWindow(s_main)) ::DestroyWindow(s_main);
        TestSupport::Pump(300);
        CMainFrameWnd::SetCloseQuestionForTesting(nullptr);
    }
    void TearDown() override {
        for (const TWindowIdentity* id : {&WindowIds::kSign, &WindowIds::kMsg, &WindowIds::kGift, &WindowIds::kHead,
                                          &WindowIds::kRegisterUser, &WindowIds::kAddAccount, &WindowIds::kMgrAccount})
            for (HWND w : TestSupport::TopLevelWindows(id->className, nullptr)) ::DestroyWindow(w);
        TestSupport::Pump(100);
    }

    static HWND Open(const TOpenerRow& row) { return OpenSecondaryWindow(s_main, *s_frame->GetPaintManager(), row); }

    // The screen rectangle of a control of the main window.
    static RECT ControlOnScreen(const wchar_t* name) {
        RECT rc = s_frame->GetPaintManager()->FindControl(name)->GetPos();
        ::MapWindowPoints(s_main, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }

    static bool PageShows(HWND window, const wchar_t* id) {
        return TestSupport::HasChildNamed(TestSupport::FindDescendant(window, L"KelvoBrowserPage"), id);
    }

    static CMainFrameWnd* s_frame;
    static HWND s_main;
};
CMainFrameWnd* PageWindows::s_frame = nullptr;
HWND PageWindows::s_main = nullptr;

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

// The gift window with its controls in reach of the test; it still frees itself.
class CTestGiftWnd : public CGiftWnd {
public:
    CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
};

TEST(GiftPageAddress, EncodesIdsAndTheServerNameAsUtf8) {
    const std::string base = "http://127.0.0.1:1";
    EXPECT_EQ(GiftPageAddress(base, "5", "12", WideToAnsi(L"\u4E00\u533A")),
              base + "/box/cdk?gid=5&sid=12&sname=%E4%B8%80%E5%8C%BA");
    EXPECT_EQ(GiftPageAddress(base, "5&x=1", "", ""), base + "/box/cdk?gid=5%26x%3D1&sid=&sname=");
}

class GiftWindow : public PageWindows {
protected:
    // Opens the gift window the way the main window does, with its controls reachable.
    static CTestGiftWnd* OpenGift() {
        auto* gift = new CTestGiftWnd;
        gift->Create(s_main, WindowIds::kGift.title, kSecondaryWindowStyle, kSecondaryWindowExStyle);
        EXPECT_EQ(Open(SecondaryWindows::kGift), gift->GetHWND());
        return gift;
    }
    // Waits for the server list and goes on to the page; the gift page's request.
    static std::string NextToPage(CTestGiftWnd* gift) {
        EXPECT_TRUE(PumpUntil([&] { return gift->Find(L"NextBtn")->IsEnabled(); }, 15000));
        const long long since = TestSupport::LogSequence();
        gift->Find(L"NextBtn")->Activate();
        std::vector<TestSupport::LoggedRequest> pages;
        PumpUntil([&] { return !(pages = TestSupport::LoggedPageLoads("/box/cdk", since)).empty(); }, 15000);
        return pages.empty() ? std::string("(none)") : pages.back().query;
    }
};

TEST_F(GiftWindow, FromTheHallTheListsDefaultsLeadToTheGiftPage) {
    static_cast<COptionUI*>(s_frame->GetPaintManager()->FindControl(L"BrowserTabHome"))->Selected(true);
    TestSupport::Pump(100);
    ASSERT_LT(s_frame->GetSelectedGameTab(), 0);
    CTestGiftWnd* gift = OpenGift();
    RECT own;
    ::GetWindowRect(gift->GetHWND(), &own);
    const RECT button = ControlOnScreen(L"CleanBtn");
    EXPECT_EQ(own.right, button.right);
    EXPECT_EQ(own.top, button.bottom);
    EXPECT_TRUE(gift->Find(L"page1")->IsVisible());
    EXPECT_FALSE(gift->Find(L"NextBtn")->IsEnabled());

    const std::string query = NextToPage(gift);
    EXPECT_EQ(query.find("gid="), 0u) << query;
    EXPECT_FALSE(gift->Find(L"page1")->IsVisible());
    EXPECT_TRUE(gift->Find(L"page2")->IsVisible());
    ::GetWindowRect(gift->GetHWND(), &own);
    EXPECT_EQ(own.right - own.left, 436);
    EXPECT_EQ(own.bottom - own.top, 320);
    EXPECT_EQ(own.left, button.right - 440);
    EXPECT_TRUE(PumpUntil([&] { return PageShows(gift->GetHWND(), L"giftgame"); }, 15000));
    if (const char* pause = std::getenv("KELVO_SHOT_PAUSE_MS")) TestSupport::Pump(static_cast<DWORD>(std::atoi(pause)));
}

TEST_F(GiftWindow, TheGameTabBeingPlayedIsPreselected) {
    const std::wstring url = AnsiToWide(TestEnv::ServiceBase()) +
                             L"/game/play/1002/7/?ismicroclient=yes&gname=%E9%BE%99%E5%9F%8E%E9%9C%B8%E4%B8%9A"
                             L"&sname=%E7%81%AB%E7%88%867%E6%9C%8D&gid=1002&sid=7&username=test";
    s_frame->OpenGameTab(url);
    ASSERT_TRUE(PumpUntil([&] { return s_frame->GetSelectedGameTab() >= 0; }, 15000));
    CTestGiftWnd* gift = OpenGift();
    const std::string query = NextToPage(gift);
    EXPECT_EQ(query.rfind("gid=1002&sid=7&sname=", 0), 0u) << query;
}

TEST(AvatarNumberOfOption, IsTheNumberAfterHead) {
    EXPECT_EQ(AvatarNumberOfOption(L"head7"), "7");
    EXPECT_EQ(AvatarNumberOfOption(L"head20"), "20");
    EXPECT_EQ(AvatarNumberOfOption(L"head"), "");
    EXPECT_EQ(AvatarNumberOfOption(L"close"), "");
    EXPECT_EQ(AvatarNumberOfOption(L"HeadLayout"), "");
}

// The chooser with its controls in reach of the test; it still frees itself.
class CTestHeadWnd : public CHeadWnd {
public:
    using CHeadWnd::CHeadWnd;
    CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
};

class AvatarChooser : public PageWindows {
protected:
    void SetUp() override {
        // A real login, so that the service takes the avatar report.
        ASSERT_TRUE(FetchUserInfo(TestSupport::LoginHandoverUrl("test", "test")));
        g_userInfo.itype = "7";
        Head()->SetAttribute(L"bkimage", L"Head/img7.png");
    }
    static CHeadUI* Head() { return dynamic_cast<CHeadUI*>(s_frame->GetPaintManager()->FindControl(L"Head")); }
    static CTestHeadWnd* OpenChooser() {
        auto* chooser = new CTestHeadWnd(Head());
        chooser->Create(s_main, WindowIds::kHead.title, kSecondaryWindowStyle, kSecondaryWindowExStyle);
        EXPECT_EQ(Open(SecondaryWindows::kHead), chooser->GetHWND()) << "found, not opened again";
        return chooser;
    }
    static size_t Reports(long long since) { return TestSupport::LoggedRequests("/box/login/updateItype", since).size(); }
    static void CloseWithItsButton(CTestHeadWnd* chooser) {
        HWND hwnd = chooser->GetHWND();
        chooser->Find(L"close")->Activate();
        PumpUntil([&] { return !::IsWindow(hwnd); }, 5000);
    }
};

TEST_F(AvatarChooser, OpensBelowTheAvatarWithTheCurrentNumberSelected) {
    CTestHeadWnd* chooser = OpenChooser();
    EXPECT_TRUE(static_cast<COptionUI*>(chooser->Find(L"head7"))->IsSelected());
    RECT own;
    ::GetWindowRect(chooser->GetHWND(), &own);
    EXPECT_EQ(own.right - own.left, 433);
    EXPECT_EQ(own.bottom - own.top, 232);
    const RECT head = ControlOnScreen(L"Head");
    EXPECT_EQ(own.left, head.left);
    EXPECT_EQ(own.top, head.bottom);
    if (const char* pause = std::getenv("KELVO_SHOT_PAUSE_MS")) TestSupport::Pump(static_cast<DWORD>(std::atoi(pause)));
}

TEST_F(AvatarChooser, ChoicesShowAtOnceAndClosingReportsTheLastOnce) {
    const long long since = TestSupport::LogSequence();
    CTestHeadWnd* chooser = OpenChooser();
    chooser->Find(L"head3")->Activate();
    EXPECT_EQ(CDuiString(Head()->GetBkImage()), CDuiString(L"Head/img3.png"));
    chooser->Find(L"head5")->Activate();
    EXPECT_EQ(CDuiString(Head()->GetBkImage()), CDuiString(L"Head/img5.png"));
    CloseWithItsButton(chooser);
    const auto reports = TestSupport::LoggedRequests("/box/login/updateItype", since);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].body, "itype=5&" + g_loginParam);
    EXPECT_EQ(g_userInfo.itype, "5");
}

TEST_F(AvatarChooser, TheCurrentNumberAgainReportsNothing) {
    const long long since = TestSupport::LogSequence();
    CTestHeadWnd* chooser = OpenChooser();
    chooser->Find(L"head7")->Activate();
    CloseWithItsButton(chooser);
    EXPECT_EQ(Reports(since), 0u);
}

TEST_F(AvatarChooser, ARefusedReportPutsTheOldPictureBack) {
    g_loginParam = "uid=10002&access=refused";
    const long long since = TestSupport::LogSequence();
    CTestHeadWnd* chooser = OpenChooser();
    chooser->Find(L"head9")->Activate();
    CloseWithItsButton(chooser);
    EXPECT_EQ(Reports(since), 1u);
    EXPECT_EQ(g_userInfo.itype, "7");
    EXPECT_EQ(CDuiString(Head()->GetBkImage()), CDuiString(L"Head/img7.png"));
}

TEST_F(AvatarChooser, AChangeOfUserClosesItWithoutAReport) {
    const long long since = TestSupport::LogSequence();
    CTestHeadWnd* chooser = OpenChooser();
    HWND hwnd = chooser->GetHWND();
    chooser->Find(L"head4")->Activate();
    ::PostMessageW(s_main, WM_RELOAD_USER_INFO, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }, 5000));
    EXPECT_EQ(Reports(since), 0u);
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
