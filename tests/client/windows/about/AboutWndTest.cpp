// The about box with the client's skin: it shows this program's own product version (the test
// program's version resource says 0.9.0.7).
#include <gtest/gtest.h>

#include "tests/client/windows/SmallWindowTesting.h"
#include "client/windows/about/AboutWnd.h"

namespace {

using namespace SmallWindowTesting;
using CTestAboutWnd = CExposed<CAboutWnd>;

class AboutWindow : public testing::Test {
protected:
    static void SetUpTestSuite() { SetUpSkin(); }
};

TEST_F(AboutWindow, ShowsTheRunningProgramsVersionAndClosesByItsButton) {
    auto* about = new CTestAboutWnd;
    HWND window = CreateDialogWindow(about, WindowIds::kAbout.title);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FindWindowByIdentity(WindowIds::kAbout), window);
    EXPECT_EQ(about->Find(L"VersionNum")->GetText(), CDuiString(L"0.9.0.7"));
    EXPECT_EQ(about->Find(L"SoftwareName")->GetText(), CDuiString(L"Kelvo游戏盒子"));
    RECT rc;
    GetWindowRect(window, &rc);
    EXPECT_EQ(rc.right - rc.left, 380);
    EXPECT_EQ(rc.bottom - rc.top, 280);
    TestSupport::Pump(100);
    SavePicture(window, L"about.bmp");
    // The "确认" button is a second "closebtn": either closes the box, which frees itself.
    ASSERT_TRUE(TestSupport::ClickByName(window, L"closebtn"));
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return !IsWindow(window); }, 5000));
}

}  // namespace
