// A pre-message filter that knows each message's target window: a window handles its own keys
// and leaves those of a native child (a browser page's window) to the child.
#include <gtest/gtest.h>

#include <vector>

#include "PlainWindow.h"
#include "UiTestSupport.h"

using namespace uitest;

namespace {

const wchar_t kHallSkin[] = L"<Window size=\"300,200\"><VerticalLayout><Button name=\"b\"/></VerticalLayout></Window>";

// A plain native child window standing in for a browser page: it records the keys it gets.
std::vector<UINT> g_childKeys;

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN) g_childKeys.push_back(static_cast<UINT>(wParam));
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND CreatePageChild(HWND parent) {
    return TestSupport::CreatePlainWindow(L"KelvoTestPageChild", ChildProc, L"", WS_CHILD | WS_VISIBLE, 0, 40, 200, 100,
                                          parent);
}

struct SeenKey {
    HWND target;
    UINT key;
};

// Handles the keys meant for its own window (swallowed: the toolkit does not process them) and
// leaves the keys of its native children alone, as the main window does with the hall page.
class HallWindow : public TestWindow {
public:
    HallWindow() : TestWindow(kHallSkin, L"DuiTestHallWnd") {}
    LRESULT PreMessageHandler(const MSG& msg, bool& bHandled) override {
        if (msg.message == WM_KEYDOWN) {
            seen.push_back({msg.hwnd, static_cast<UINT>(msg.wParam)});
            if (msg.hwnd != m_hWnd) return 0;
            bHandled = true;
            return 0;
        }
        return TestWindow::PreMessageHandler(msg, bHandled);
    }
    std::vector<SeenKey> seen;
};

// Records key presses through the target-less form only: as a message filter it sees what
// reaches the window procedure; as a pre-message filter it is a filter written before targets.
struct KeyRecorder : IMessageFilterUI {
    std::vector<UINT> keys;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool&) override {
        if (uMsg == WM_KEYDOWN) keys.push_back(static_cast<UINT>(wParam));
        return 0;
    }
};

class PreMessageFilterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseSkinArchiveFromResource()); }
    void SetUp() override { g_childKeys.clear(); }
    // Shows the window with its page child; null when either cannot be made.
    static HWND ShowWithPage(TestWindow& w) {
        if (!w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE)) return nullptr;
        return CreatePageChild(w);
    }
};

}  // namespace

TEST_F(PreMessageFilterTest, WindowHandlesItsOwnKeysAndLeavesTheChildsToTheChild) {
    HallWindow w;
    HWND page = ShowWithPage(w);
    ASSERT_TRUE(page);
    KeyRecorder arrived;
    w.PM().AddMessageFilter(&arrived);
    ::PostMessageW(page, WM_KEYDOWN, VK_F5, 0);
    ::PostMessageW(w, WM_KEYDOWN, 'A', 0);
    Pump(200, [&] { return w.seen.size() == 2; });
    ASSERT_EQ(w.seen.size(), 2u);
    EXPECT_EQ(w.seen[0].target, page);
    EXPECT_EQ(w.seen[0].key, static_cast<UINT>(VK_F5));
    EXPECT_EQ(w.seen[1].target, w.GetHWND());
    EXPECT_EQ(w.seen[1].key, static_cast<UINT>('A'));
    // The page got its key; the window's own key was taken by the filter before the toolkit.
    ASSERT_EQ(g_childKeys.size(), 1u);
    EXPECT_EQ(g_childKeys[0], static_cast<UINT>(VK_F5));
    EXPECT_TRUE(arrived.keys.empty());
    w.PM().RemoveMessageFilter(&arrived);
    ::DestroyWindow(w);
}

TEST_F(PreMessageFilterTest, FilterWithoutTargetStillSeesTheKeysOfWindowAndChild) {
    TestWindow w(kHallSkin, L"DuiTestLegacyFilterWnd");
    HWND page = ShowWithPage(w);
    ASSERT_TRUE(page);
    KeyRecorder filter;
    w.PM().AddPreMessageFilter(&filter);
    ::PostMessageW(page, WM_KEYDOWN, VK_F5, 0);
    ::PostMessageW(w, WM_KEYDOWN, VK_F6, 0);
    Pump(200, [&] { return filter.keys.size() == 2; });
    ASSERT_EQ(filter.keys.size(), 2u);
    EXPECT_EQ(filter.keys[0], static_cast<UINT>(VK_F5));
    EXPECT_EQ(filter.keys[1], static_cast<UINT>(VK_F6));
    EXPECT_EQ(g_childKeys.size(), 1u);  // not handled: the page still gets its key
    w.PM().RemovePreMessageFilter(&filter);
    ::DestroyWindow(w);
}
