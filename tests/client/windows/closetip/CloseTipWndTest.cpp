// The close tip with the client's skin and a configuration file of the test's own: each choice
// is stored as it is made and shown again by the next tip; "确认" hands the selected choice to
// the main window's action, also when the configuration file cannot be used.
#include <gtest/gtest.h>

#include <vector>

#include "tests/client/windows/SmallWindowTesting.h"
#include "client/core/config/ConfigStore.h"
#include "client/windows/closetip/CloseTipWnd.h"

namespace {

using namespace SmallWindowTesting;
using CTestCloseTipWnd = CExposed<CCloseTipWnd>;

std::vector<bool> g_confirmed;
void RecordConfirm(bool exitProgram) { g_confirmed.push_back(exitProgram); }

class CloseTipWindow : public testing::Test {
protected:
    static void SetUpTestSuite() { SetUpSkin(); }
    void SetUp() override { g_confirmed.clear(); }

    CTestCloseTipWnd* Open(CConfigStore* store) {
        auto* tip = new CTestCloseTipWnd(store, &RecordConfirm);
        m_window = CreateDialogWindow(tip, WindowIds::kCloseTip.title);
        EXPECT_NE(m_window, nullptr);
        return tip;
    }
    bool Closes() { return TestSupport::PumpUntil([&] { return !IsWindow(m_window); }, 5000); }

    CTempConfigFile m_file;
    HWND m_window = nullptr;
};

TEST_F(CloseTipWindow, FreshConfiguration_AsksWithMinimiseSelected) {
    CConfigStore store(m_file.Path());
    CTestCloseTipWnd* tip = Open(&store);
    EXPECT_TRUE(tip->Option(L"OptMin")->IsSelected());
    EXPECT_FALSE(tip->Option(L"OptExit")->IsSelected());
    EXPECT_FALSE(tip->Option(L"OptCloseTip")->IsSelected());
    RECT rc;
    GetWindowRect(m_window, &rc);
    EXPECT_EQ(rc.right - rc.left, 332);
    EXPECT_EQ(rc.bottom - rc.top, 207);
    TestSupport::Pump(100);
    SavePicture(m_window, L"closetip.bmp");
    tip->Click(L"closebtn");
    EXPECT_TRUE(Closes());
    EXPECT_TRUE(g_confirmed.empty()) << "closing the tip decides nothing";
}

TEST_F(CloseTipWindow, ExitChosenThenClosed_IsStoredAndSelectedByTheNextTip) {
    {
        CConfigStore store(m_file.Path());
        CTestCloseTipWnd* tip = Open(&store);
        tip->Click(L"OptExit");
        EXPECT_TRUE(store.GetCloseExit());
        tip->Click(L"closebtn");
        ASSERT_TRUE(Closes());
    }
    CConfigStore reread(m_file.Path());
    EXPECT_TRUE(reread.GetCloseExit());
    EXPECT_FALSE(reread.GetCloseNoTip());
    CTestCloseTipWnd* tip = Open(&reread);
    EXPECT_TRUE(tip->Option(L"OptExit")->IsSelected());
    EXPECT_FALSE(tip->Option(L"OptMin")->IsSelected());
    tip->Click(L"OptMin");
    EXPECT_FALSE(CConfigStore(m_file.Path()).GetCloseExit());
    tip->Click(L"closebtn");
    EXPECT_TRUE(Closes());
}

TEST_F(CloseTipWindow, NoTipAndMinimiseConfirmed_HidesToTheTrayAndIsRemembered) {
    CConfigStore store(m_file.Path());
    CTestCloseTipWnd* tip = Open(&store);
    tip->Click(L"OptCloseTip");
    EXPECT_TRUE(tip->Option(L"OptCloseTip")->IsSelected());
    tip->Click(L"ConfirmBtn");
    EXPECT_TRUE(Closes());
    EXPECT_EQ(g_confirmed, std::vector<bool>{false});
    CConfigStore reread(m_file.Path());
    EXPECT_TRUE(reread.GetCloseNoTip());
    EXPECT_FALSE(reread.GetCloseExit());
}

TEST_F(CloseTipWindow, UnusableConfigurationFile_ExitChosenStillExits) {
    {
        std::ofstream corrupt(m_file.Path().c_str(), std::ios::binary);
        corrupt << "<config><bool name=";  // not XML the store can read
    }
    CConfigStore store(m_file.Path());
    CTestCloseTipWnd* tip = Open(&store);
    EXPECT_TRUE(tip->Option(L"OptMin")->IsSelected());
    tip->Click(L"OptExit");
    tip->Click(L"ConfirmBtn");
    EXPECT_TRUE(Closes());
    EXPECT_EQ(g_confirmed, std::vector<bool>{true});
}

TEST_F(CloseTipWindow, NoStore_ShowsTheDefaultAndConfirmsTheSelection) {
    CTestCloseTipWnd* tip = Open(nullptr);
    EXPECT_TRUE(tip->Option(L"OptMin")->IsSelected());
    tip->Click(L"ConfirmBtn");
    EXPECT_TRUE(Closes());
    EXPECT_EQ(g_confirmed, std::vector<bool>{false});
}

}  // namespace
