// The avatar chooser in this process with the client's skin and a real main window: shown below
// the main window's avatar, its choices show there at once and the last one is reported to the
// service stand-in when it closes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "tests/client/windows/pages/PageWindowsTesting.h"
#include "client/core/PageTargets.h"
#include "client/core/UserInfo.h"
#include "client/core/controls/HeadUI.h"
#include "client/windows/head/HeadWnd.h"

namespace {

using TestSupport::PumpUntil;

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

}  // namespace
