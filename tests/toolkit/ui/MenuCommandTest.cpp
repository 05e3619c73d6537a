// Menu commands taken back from the toolkit: only records a menu of the toolkit posted to the
// window, once each; whatever else arrives as WM_SKINMENU_COMMAND is ignored and nothing is freed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"

using namespace uitest;

namespace {

const wchar_t kReceiverSkin[] = L"<Window size=\"200,100\"><VerticalLayout><Button name=\"b\"/></VerticalLayout></Window>";

// A window that serves WM_SKINMENU_COMMAND as windows of the client do.
class MenuReceiver : public TestWindow {
public:
    explicit MenuReceiver(const wchar_t* className) : TestWindow(kReceiverSkin, className) {}
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
        if (uMsg == WM_SKINMENU_COMMAND) {
            std::unique_ptr<MenuCmd> cmd = CMenuWnd::TakeMenuCommand(m_hWnd, wParam);
            if (cmd) taken.push_back(cmd->szName);
            else ++ignored;
        }
        return TestWindow::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }
    std::vector<std::wstring> taken;
    int ignored = 0;
};

class MenuCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseSkinArchiveFromResource()); }
};

// Opens the test menu for the receiver and clicks the named item; the command is then posted
// (still in the receiver's queue). Returns the menu, which its opener keeps.
std::unique_ptr<CMenuWnd> ClickMenuItem(TestWindow& receiver, const wchar_t* item) {
    std::unique_ptr<CMenuWnd> menu(new CMenuWnd);
    menu->Init(nullptr, L"menu.xml", nullptr, {300, 300}, &receiver.PM());
    CControlUI* element = menu->FindMenuItem(item);
    if (!element) return menu;
    receiver.ForceLayout();
    POINT c = CenterOf(element);
    SendMouse(menu->GetHWND(), WM_MOUSEMOVE, c.x, c.y);
    SendMouse(menu->GetHWND(), WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    SendMouse(menu->GetHWND(), WM_LBUTTONUP, c.x, c.y);
    return menu;
}

WPARAM QueuedMenuRecord(HWND receiver) {
    MSG m = {};
    return ::PeekMessageW(&m, receiver, WM_SKINMENU_COMMAND, WM_SKINMENU_COMMAND, PM_NOREMOVE) ? m.wParam : 0;
}

}  // namespace

TEST_F(MenuCommandTest, ForeignPostsWithAnyPointerAreIgnoredAndFreeNothing) {
    MenuReceiver w(L"DuiTestMenuReceiver");
    ASSERT_TRUE(w.CreateShown());
    // A record the test made itself (not posted by a menu), a stack buffer, and made-up values.
    std::unique_ptr<MenuCmd> own(new MenuCmd());
    lstrcpyW(own->szName, L"canary");
    wchar_t stack[16] = L"stack";
    const WPARAM strays[] = {0, 1, static_cast<WPARAM>(0x7FFF1230), static_cast<WPARAM>(-1),
                             reinterpret_cast<WPARAM>(own.get()), reinterpret_cast<WPARAM>(stack)};
    for (WPARAM p : strays) ::PostMessageW(w, WM_SKINMENU_COMMAND, p, 0);
    Pump(300, [&] { return w.ignored == static_cast<int>(sizeof(strays) / sizeof(strays[0])); });
    EXPECT_EQ(w.ignored, static_cast<int>(sizeof(strays) / sizeof(strays[0])));
    EXPECT_TRUE(w.taken.empty());
    EXPECT_STREQ(own->szName, L"canary");
    EXPECT_STREQ(stack, L"stack");
    EXPECT_TRUE(::IsWindow(w));
    ::DestroyWindow(w);
}

TEST_F(MenuCommandTest, RealClickIsTakenOnceByItsWindowOnly) {
    MenuReceiver w(L"DuiTestMenuReceiver");
    MenuReceiver other(L"DuiTestMenuOther");
    ASSERT_TRUE(w.CreateShown());
    ASSERT_TRUE(other.CreateShown());
    std::unique_ptr<CMenuWnd> menu = ClickMenuItem(w, L"MenuSetting");
    WPARAM record = QueuedMenuRecord(w);
    ASSERT_NE(record, 0u);
    // Another window of the process, handed the same pointer, gets nothing.
    ::PostMessageW(other, WM_SKINMENU_COMMAND, record, 0);
    Pump(300, [&] { return w.taken.size() == 1 && other.ignored == 1; });
    ASSERT_EQ(w.taken.size(), 1u);
    EXPECT_EQ(w.taken[0], L"MenuSetting");
    EXPECT_EQ(other.ignored, 1);
    EXPECT_TRUE(other.taken.empty());
    // Taken once: the same pointer posted again, or taken again directly, gives nothing.
    ::PostMessageW(w, WM_SKINMENU_COMMAND, record, 0);
    Pump(200, [&] { return w.ignored == 1; });
    EXPECT_EQ(w.ignored, 1);
    EXPECT_FALSE(CMenuWnd::TakeMenuCommand(w, record));
    EXPECT_EQ(w.taken.size(), 1u);
    ::DestroyWindow(other);
    ::DestroyWindow(w);
}

TEST_F(MenuCommandTest, RecordFreedByItsReceiverDirectlyIsNotHandedOutAgain) {
    TestWindow w(kReceiverSkin, L"DuiTestMenuLegacy");  // frees the record itself, without taking it
    ASSERT_TRUE(w.CreateShown());
    std::unique_ptr<CMenuWnd> menu = ClickMenuItem(w, L"MenuAbout");
    Pump(300, [&] { return !w.custom.empty(); });
    ASSERT_EQ(w.custom.size(), 1u);
    WPARAM record = w.custom[0].wParam;
    delete reinterpret_cast<MenuCmd*>(record);
    EXPECT_FALSE(CMenuWnd::TakeMenuCommand(w, record));
    ::DestroyWindow(w);
}
