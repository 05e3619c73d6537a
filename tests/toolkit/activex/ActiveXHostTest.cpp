// CActiveXHost in a plain native window, with the WebBrowser control registered in the test
// prefix (in-place activation in a child window at the host's rectangle, moving, hiding, a
// tear-down that leaves no window and no site behind) and with a recording control of the tests'
// own (the order of the OLE calls, windowless controls refused, keys for the active object).
#include "activex/ActiveXHost.h"

#include <exdisp.h>

#include <gtest/gtest.h>

#include "FakeControl.h"
#include "OleForTests.h"
#include "PlainWindow.h"
#include "WindowSearch.h"
#include "MessagePump.h"

// The one definition of the log that FakeControl.h declares extern. The control and its factory
// live behind COM interfaces, so this global is how a test passes switches to the control and
// reads back what happened to it.
FakeControlLog g_fake;

namespace {

// Registered during static initialisation, so it is in place before the tests run. GoogleTest owns
// the object and deletes it, so nothing here may do so.
const auto* const g_oleEnvironment = ::testing::AddGlobalTestEnvironment(new TestSupport::OleForTests);

class HostWindow {
public:
    HostWindow() {
        m_hwnd = TestSupport::CreatePlainWindow(L"ActiveXHostTestWindow", nullptr, L"host",
                                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 50, 50, 640, 480);
    }
    ~HostWindow() {
        // A test may destroy the window itself, as DestroyAfterTheHostWindowIsGoneIsSafe does, so
        // the handle is checked before it is destroyed here.
        if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
    }
    HWND get() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

void PumpMessages(DWORD ms) { TestSupport::Pump(ms); }

using TestSupport::RectInParent;

// The window's own visibility flag (the host window itself stays hidden: showing a top-level
// window under Xvfb without a window manager costs about two seconds).
bool IsShown(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class ActiveXHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // OLE and the window without checking again.
        ASSERT_TRUE(TestSupport::OleForTests::Ready());
        ASSERT_TRUE(window.get());
    }
    // A fixture member outlives the locals of the test body, so a CActiveXHost declared in a test
    // is destroyed while its parent window still exists, unless the test destroyed that window
    // itself.
    HostWindow window;
};

}  // namespace

TEST_F(ActiveXHostTest, BrowserBecomesActiveInPlaceInAChildWindowAtTheGivenRect) {
    CActiveXHost host;
    // 400 by 300 at (10, 20). With the origin away from zero, a mix-up of right and bottom with
    // width and height would fail the comparison below.
    const RECT rc = {10, 20, 410, 320};
    ASSERT_EQ(host.Create(CLSID_WebBrowser, window.get(), rc, true), S_OK);
    PumpMessages(100);

    EXPECT_TRUE(host.IsCreated());
    EXPECT_TRUE(host.IsInPlaceActive());
    HWND child = host.GetControlWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), window.get());
    EXPECT_TRUE(IsShown(child));
    EXPECT_TRUE(SameRect(RectInParent(child), rc));

    IWebBrowser2* browser = nullptr;
    EXPECT_EQ(host.QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)), S_OK);
    ASSERT_NE(browser, nullptr);
    // Gives back the reference obtained through QueryControl while the host is still alive.
    browser->Release();
}

TEST_F(ActiveXHostTest, ControlWindowFollowsRectAndVisibility) {
    CActiveXHost host;
    ASSERT_EQ(host.Create(CLSID_WebBrowser, window.get(), RECT{0, 0, 100, 100}, true), S_OK);
    HWND child = host.GetControlWindow();
    ASSERT_NE(child, nullptr);

    // Both place and size change, from 100 by 100 at (0, 0) to 300 by 200 at (30, 40), so a host
    // that only moved or only resized the control would fail.
    const RECT moved = {30, 40, 330, 240};
    host.SetRect(moved);
    PumpMessages(50);
    EXPECT_TRUE(SameRect(RectInParent(child), moved));

    // No messages are pumped between these calls and the checks, so the visibility has to change
    // before SetVisible returns.
    host.SetVisible(false);
    EXPECT_FALSE(IsShown(child));
    host.SetVisible(true);
    EXPECT_TRUE(IsShown(child));
}

TEST_F(ActiveXHostTest, ControlCreatedHiddenStaysHiddenUntilShown) {
    CActiveXHost host;
    ASSERT_EQ(host.Create(CLSID_WebBrowser, window.get(), RECT{0, 0, 200, 100}, false), S_OK);
    HWND child = host.GetControlWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(IsShown(child));
    host.SetVisible(true);
    EXPECT_TRUE(IsShown(child));
}

TEST_F(ActiveXHostTest, DestroyRemovesTheControlWindowAndReleasesTheSite) {
    // The tests compare against this starting count instead of zero, so they measure only the
    // sites they add themselves.
    LONG sitesBefore = CActiveXHost::LiveSiteCountForTesting();
    HWND child = nullptr;
    {
        // The inner scope makes the host's destructor run before the final checks, so destruction
        // after an explicit Destroy is covered too.
        CActiveXHost host;
        ASSERT_EQ(host.Create(CLSID_WebBrowser, window.get(), RECT{0, 0, 200, 100}, true), S_OK);
        child = host.GetControlWindow();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(CActiveXHost::LiveSiteCountForTesting(), sitesBefore + 1);
        host.Destroy();
        EXPECT_FALSE(host.IsCreated());
        EXPECT_EQ(host.GetControlWindow(), nullptr);
        host.Destroy();  // twice is harmless
    }
    PumpMessages(50);
    // Uses the handle saved earlier, because GetControlWindow returns null once the host is
    // destroyed.
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(CActiveXHost::LiveSiteCountForTesting(), sitesBefore);
}

TEST_F(ActiveXHostTest, DestroyAfterTheHostWindowIsGoneIsSafe) {
    LONG sitesBefore = CActiveXHost::LiveSiteCountForTesting();
    CActiveXHost host;
    ASSERT_EQ(host.Create(CLSID_WebBrowser, window.get(), RECT{0, 0, 200, 100}, true), S_OK);
    // Windows destroys child windows along with their parent, so the control has already lost its
    // window when Destroy starts to take it down.
    DestroyWindow(window.get());
    host.Destroy();
    EXPECT_FALSE(host.IsCreated());
    EXPECT_EQ(CActiveXHost::LiveSiteCountForTesting(), sitesBefore);
}

TEST_F(ActiveXHostTest, UnknownClassOrMissingWindowCreatesNothing) {
    LONG sitesBefore = CActiveXHost::LiveSiteCountForTesting();
    CActiveXHost host;
    const CLSID unknown = {0x1b2c3d4e, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x42}};
    EXPECT_TRUE(FAILED(host.Create(unknown, window.get(), RECT{0, 0, 10, 10}, true)));
    EXPECT_FALSE(host.IsCreated());
    // The same host object is used again after the failed Create, so the first failure must not
    // leave it looking created.
    EXPECT_TRUE(FAILED(host.Create(CLSID_WebBrowser, nullptr, RECT{0, 0, 10, 10}, true)));
    EXPECT_FALSE(host.IsCreated());
    // A non-null start value, never dereferenced. The null check below then proves that
    // QueryControl cleared the pointer itself.
    IUnknown* unk = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(host.QueryControl(IID_IUnknown, reinterpret_cast<void**>(&unk)), E_NOINTERFACE);
    EXPECT_EQ(unk, nullptr);
    EXPECT_EQ(CActiveXHost::LiveSiteCountForTesting(), sitesBefore);
}

// The registration is constructed with the fixture, before SetUp, and resets g_fake. Each test
// therefore starts with default switches and an empty log, and must set its switches in its own
// body before calling Create.
class FakeControlHostTest : public ActiveXHostTest {
protected:
    void SetUp() override {
        ActiveXHostTest::SetUp();
        ASSERT_TRUE(registration.ok());
    }
    FakeControlRegistration registration;
};

TEST_F(FakeControlHostTest, EmbeddingAndTearDownFollowTheOleOrderAndLeaveNothingBehind) {
    LONG sitesBefore = CActiveXHost::LiveSiteCountForTesting();
    {
        CActiveXHost host;
        ASSERT_EQ(host.Create(CLSID_FakeControl, window.get(), RECT{5, 6, 105, 56}, true), S_OK);
        EXPECT_EQ(g_fake.liveControls, 1);
        EXPECT_EQ(host.GetControlWindow(), g_fake.window);
        // The whole list is compared, so an extra or repeated call fails the test just as a
        // missing one does.
        EXPECT_EQ(g_fake.calls, (std::vector<std::string>{"InitNew", "SetClientSite", "InPlaceActivate"}));
        g_fake.calls.clear();
        host.Destroy();
        // Close would log a second InPlaceDeactivate if the control still had its window. The
        // exact list therefore also shows that deactivation was finished before Close.
        EXPECT_EQ(g_fake.calls, (std::vector<std::string>{"UIDeactivate", "InPlaceDeactivate", "Close",
                                                          "SetClientSite(null)"}));
    }
    EXPECT_EQ(g_fake.liveControls, 0);
    EXPECT_EQ(CActiveXHost::LiveSiteCountForTesting(), sitesBefore);
}

TEST_F(FakeControlHostTest, ControlThatWantsItsSiteFirstGetsItBeforeInitialisation) {
    g_fake.setClientSiteFirst = true;
    CActiveXHost host;
    ASSERT_EQ(host.Create(CLSID_FakeControl, window.get(), RECT{0, 0, 10, 10}, true), S_OK);
    EXPECT_EQ(g_fake.calls, (std::vector<std::string>{"SetClientSite", "InitNew", "InPlaceActivate"}));
}

TEST_F(FakeControlHostTest, WindowlessControlIsRefusedAndReleased) {
    LONG sitesBefore = CActiveXHost::LiveSiteCountForTesting();
    // Makes the control pass ACTIVATE_WINDOWLESS to the site. When the site answers with anything
    // but S_OK, DoVerb returns E_FAIL, and the host must then undo a half-finished embedding.
    g_fake.windowless = true;
    CActiveXHost host;
    EXPECT_TRUE(FAILED(host.Create(CLSID_FakeControl, window.get(), RECT{0, 0, 10, 10}, true)));
    EXPECT_FALSE(host.IsCreated());
    EXPECT_EQ(g_fake.liveControls, 0);
    EXPECT_EQ(CActiveXHost::LiveSiteCountForTesting(), sitesBefore);
}

TEST_F(FakeControlHostTest, ControlAskingForAnotherRectangleIsPutBackAtTheHosts) {
    g_fake.askForOtherRect = true;
    CActiveXHost host;
    const RECT rc = {20, 30, 220, 130};
    ASSERT_EQ(host.Create(CLSID_FakeControl, window.get(), rc, true), S_OK);
    // Fatal on purpose, since calling back() on an empty vector is undefined. Only SetObjectRects
    // fills the list.
    ASSERT_FALSE(g_fake.rects.empty());
    EXPECT_TRUE(SameRect(g_fake.rects.back(), rc));
    EXPECT_TRUE(SameRect(RectInParent(host.GetControlWindow()), rc));
}

TEST_F(FakeControlHostTest, KeysGoToTheActiveObjectWhileTheControlLives) {
    CActiveXHost host;
    ASSERT_EQ(host.Create(CLSID_FakeControl, window.get(), RECT{0, 0, 10, 10}, true), S_OK);
    MSG taken = {g_fake.window, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
    MSG other = {g_fake.window, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    EXPECT_EQ(host.TranslateAccelerator(&taken), S_OK);
    // The control itself turns this key down: the count of 2 below shows that both keys reached
    // it.
    EXPECT_EQ(host.TranslateAccelerator(&other), S_FALSE);
    EXPECT_EQ(g_fake.keysOffered, 2);
    host.Destroy();
    EXPECT_EQ(host.TranslateAccelerator(&taken), S_FALSE);
    // The count is still 2, so the S_FALSE after Destroy came from the host without asking the
    // control.
    EXPECT_EQ(g_fake.keysOffered, 2);
}

TEST_F(FakeControlHostTest, FocusMakesTheControlUiActive) {
    CActiveXHost host;
    ASSERT_EQ(host.Create(CLSID_FakeControl, window.get(), RECT{0, 0, 10, 10}, true), S_OK);
    // Drops the calls made by Create, so the list below holds only what SetFocus caused.
    g_fake.calls.clear();
    host.SetFocus();
    EXPECT_EQ(g_fake.calls, (std::vector<std::string>{"UIActivate"}));
}
