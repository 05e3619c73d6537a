// The gift window in this process with the client's skin and a real main window: placed at the
// main window's cleaner button, the lists' defaults or the played game tab's ids lead to the gift
// page from the service stand-in.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "tests/client/windows/pages/PageWindowsTesting.h"
#include "client/windows/gift/GiftWnd.h"
#include "tools/TextTools.h"

namespace {

using TestSupport::PumpUntil;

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

}  // namespace
