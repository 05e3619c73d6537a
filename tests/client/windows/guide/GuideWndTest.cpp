// The first-run guide with the client's skin and a configuration file of the test's own: three
// pictures, the finishing button on the third, and Guide stored however it closes.
#include <gtest/gtest.h>

#include "tests/client/windows/SmallWindowTesting.h"
#include "client/core/config/ConfigStore.h"
#include "client/windows/guide/GuideWnd.h"

namespace {

using namespace SmallWindowTesting;
using CTestGuideWnd = CExposed<CGuideWnd>;

class GuideWindow : public testing::Test {
protected:
    static void SetUpTestSuite() { SetUpSkin(); }

    CTestGuideWnd* Open(CConfigStore* store) {
        auto* guide = new CTestGuideWnd(store);
        m_window = guide->Create(nullptr, WindowIds::kGuide.title, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW);
        EXPECT_NE(m_window, nullptr);
        return guide;
    }
    bool Closes() { return TestSupport::PumpUntil([&] { return !IsWindow(m_window); }, 5000); }
    bool GuideStored() { return CConfigStore(m_file.Path()).Document().GetBool("Guide", false); }

    CTempConfigFile m_file;
    HWND m_window = nullptr;
};

TEST_F(GuideWindow, ThreeContinuesShowTheThreePicturesThenCloseAndStoreGuide) {
    CConfigStore store(m_file.Path());
    CTestGuideWnd* guide = Open(&store);
    RECT rc;
    GetWindowRect(m_window, &rc);
    EXPECT_EQ(rc.right - rc.left, 1180);
    EXPECT_EQ(rc.bottom - rc.top, 730);
    EXPECT_EQ(CDuiString(guide->Find(L"bg")->GetBkImage()), CDuiString(L"Guide1.jpg"));
    TestSupport::Pump(100);
    SavePicture(m_window, L"guide-1.bmp");

    ASSERT_TRUE(TestSupport::ClickByName(m_window, L"Continue"));
    TestSupport::Pump(50);
    EXPECT_EQ(guide->Page(), 2);
    EXPECT_EQ(CDuiString(guide->Find(L"bg")->GetBkImage()), CDuiString(L"Guide2.jpg"));
    EXPECT_FALSE(GuideStored());

    ASSERT_TRUE(TestSupport::ClickByName(m_window, L"Continue"));
    TestSupport::Pump(50);
    EXPECT_EQ(CDuiString(guide->Find(L"bg")->GetBkImage()), CDuiString(L"Guide3.jpg"));
    auto* button = dynamic_cast<CButtonUI*>(guide->Find(L"Continue"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(CDuiString(button->GetNormalImage()), CDuiString(L"Guide_Complete_Normal.png"));
    SavePicture(m_window, L"guide-3.bmp");

    ASSERT_TRUE(TestSupport::ClickByName(m_window, L"Continue"));
    EXPECT_TRUE(Closes());
    EXPECT_TRUE(GuideStored());
}

TEST_F(GuideWindow, CloseGuideOnTheFirstPageAlsoMarksItSeen) {
    CConfigStore store(m_file.Path());
    Open(&store);
    ASSERT_TRUE(TestSupport::ClickByName(m_window, L"CloseGuide"));
    EXPECT_TRUE(Closes());
    EXPECT_TRUE(GuideStored());
}

}  // namespace
