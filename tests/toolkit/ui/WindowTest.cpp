// Real windows under Xvfb: painting, mouse sequences, options, timers, modal loops, menus.
#include <gtest/gtest.h>

#include <cstdio>
#include <atomic>
#include <memory>
#include <thread>

#include "GdiObjects.h"
#include "TestEnvironment.h"
#include "UiTestSupport.h"
#include "WindowPicture.h"

using namespace uitest;

namespace {

// The fixture holds no window of its own. Tests create theirs and share only the process, its UI
// thread and the registered window classes, so a window or a WM_QUIT left behind would reach the
// next test.
class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::OleInitialize(nullptr);
        // Skins named by file, such as sample.xml and menu.xml, are read from this archive, so it
        // must be in place before a test creates its first window.
        ASSERT_TRUE(UseSkinArchiveFromResource());
    }
};

// btn and lbl sit in different rows, so the pointer can leave one for the other. o1 to o3 share
// group g with o1 selected at the start, while chk belongs to no group.
const wchar_t kButtonsSkin[] =
    L"<Window size=\"300,200\"><VerticalLayout>"
    L"<HorizontalLayout height=\"40\"><Button name=\"btn\" width=\"100\" text=\"按钮\"/><Control/>"
    L"<Button name=\"other\" width=\"60\"/></HorizontalLayout>"
    L"<HorizontalLayout height=\"30\"><Option name=\"o1\" group=\"g\" width=\"60\" selected=\"true\"/>"
    L"<Option name=\"o2\" group=\"g\" width=\"60\"/><Option name=\"o3\" group=\"g\" width=\"60\"/>"
    L"<CheckBox name=\"chk\" width=\"60\"/></HorizontalLayout>"
    L"<Label name=\"lbl\" text=\"x\"/></VerticalLayout></Window>";

}  // namespace

TEST_F(WindowTest, Screenshot_SampleSkinRendersFromArchive) {
    TestWindow w(L"sample.xml");
    ASSERT_TRUE(w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE, 40, 40));
    RECT rc;
    ::GetClientRect(w.GetHWND(), &rc);
    // A plain WS_POPUP window has no frame, so its client area is the full size the skin asks for.
    // GetClientRect puts left and top at 0, which makes right and bottom the width and height.
    EXPECT_EQ(rc.right, 420);
    EXPECT_EQ(rc.bottom, 320);
    ::SetForegroundWindow(w.GetHWND());
    ::RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // RDW_UPDATENOW has already painted before RedrawWindow returned. Pumping lets the messages
    // still queued, such as those of the activation, run before the pixels are copied.
    Pump(200);
    // Copy the window's pixels into a bitmap file beside the test program.
    const TestSupport::WindowPicture picture(w.GetHWND());
    ASSERT_TRUE(picture.SaveBeside(L"toolkit_sample.bmp"));
    // The title bar colour is where the skin puts it.
    EXPECT_EQ(picture.Pixel(200, 5), 0x2A6AAAu);
    ::DestroyWindow(w.GetHWND());
}

// The button's state is read straight after each mouse message with no pumping between, so hot,
// pushed and click must all change while the message is being handled.
TEST_F(WindowTest, Mouse_PressAndReleaseInsideIsHotPushedAndOneClick) {
    TestWindow w(kButtonsSkin);
    ASSERT_TRUE(w.CreateShown());
    // Find casts with static_cast and checks nothing, so the type asked for must be the class the
    // skin really built under that name.
    CButtonUI* btn = w.Find<CButtonUI>(L"btn");
    ASSERT_TRUE(btn);
    POINT c = CenterOf(btn);
    SendMouse(w, WM_MOUSEMOVE, c.x, c.y);
    EXPECT_TRUE(btn->GetButtonState() & UISTATE_HOT);
    SendMouse(w, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    EXPECT_TRUE(btn->GetButtonState() & UISTATE_PUSHED);
    // The press alone gives no click; it comes with the release.
    EXPECT_EQ(w.Count(L"click"), 0);
    SendMouse(w, WM_LBUTTONUP, c.x, c.y);
    EXPECT_FALSE(btn->GetButtonState() & UISTATE_PUSHED);
    EXPECT_EQ(w.Count(L"click", L"btn"), 1);
    // Without a sender the count covers all controls, so this and the line above together show
    // that btn clicked and nothing else did.
    EXPECT_EQ(w.Count(L"click"), 1);
    ::DestroyWindow(w);
}

TEST_F(WindowTest, Mouse_LeavingBeforeReleaseGivesNoClickAndComingBackDoes) {
    TestWindow w(kButtonsSkin);
    ASSERT_TRUE(w.CreateShown());
    CButtonUI* btn = w.Find<CButtonUI>(L"btn");
    CControlUI* lbl = w.Find<CControlUI>(L"lbl");
    POINT c = CenterOf(btn);
    POINT out = CenterOf(lbl);
    SendMouse(w, WM_MOUSEMOVE, c.x, c.y);
    SendMouse(w, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    // MK_LBUTTON in the move says that the button is still held, which makes this a drag off the
    // control and not a plain hover elsewhere.
    SendMouse(w, WM_MOUSEMOVE, out.x, out.y, MK_LBUTTON);
    EXPECT_FALSE(btn->GetButtonState() & UISTATE_PUSHED);
    EXPECT_FALSE(btn->GetButtonState() & UISTATE_HOT);
    SendMouse(w, WM_LBUTTONUP, out.x, out.y);
    EXPECT_EQ(w.Count(L"click"), 0);
    // Out and back in while held: released inside clicks.
    SendMouse(w, WM_MOUSEMOVE, c.x, c.y);
    // The release outside ended the first press, so a new one is needed here.
    SendMouse(w, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    SendMouse(w, WM_MOUSEMOVE, out.x, out.y, MK_LBUTTON);
    SendMouse(w, WM_MOUSEMOVE, c.x, c.y, MK_LBUTTON);
    EXPECT_TRUE(btn->GetButtonState() & UISTATE_PUSHED);
    SendMouse(w, WM_LBUTTONUP, c.x, c.y);
    // The first sequence added no click, so this single one belongs to the second press.
    EXPECT_EQ(w.Count(L"click", L"btn"), 1);
    ::DestroyWindow(w);
}

TEST_F(WindowTest, Mouse_DisabledButtonNeverClicks) {
    TestWindow w(kButtonsSkin);
    ASSERT_TRUE(w.CreateShown());
    CButtonUI* btn = w.Find<CButtonUI>(L"btn");
    // Disabling comes before the first mouse message, so the button never gets the chance to
    // become hot or pushed.
    btn->SetEnabled(false);
    POINT c = CenterOf(btn);
    SendMouse(w, WM_MOUSEMOVE, c.x, c.y);
    SendMouse(w, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    SendMouse(w, WM_LBUTTONUP, c.x, c.y);
    EXPECT_EQ(w.Count(L"click"), 0);
    // Only the hot and pushed bits are compared; a disabled button may carry other state bits.
    EXPECT_EQ(btn->GetButtonState() & (UISTATE_HOT | UISTATE_PUSHED), 0u);
    ::DestroyWindow(w);
}

TEST_F(WindowTest, Options_GroupKeepsOneSelectedAndNotifiesAlsoFromCode) {
    TestWindow w(kButtonsSkin);
    ASSERT_TRUE(w.CreateShown());
    COptionUI* o1 = w.Find<COptionUI>(L"o1");
    COptionUI* o2 = w.Find<COptionUI>(L"o2");
    COptionUI* o3 = w.Find<COptionUI>(L"o3");
    EXPECT_TRUE(o1->IsSelected());
    POINT c = CenterOf(o2);
    SendMouse(w, WM_MOUSEMOVE, c.x, c.y);
    SendMouse(w, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    SendMouse(w, WM_LBUTTONUP, c.x, c.y);
    EXPECT_FALSE(o1->IsSelected());
    EXPECT_TRUE(o2->IsSelected());
    EXPECT_EQ(w.Count(L"click", L"o2"), 1);
    EXPECT_EQ(w.Count(L"selectchanged", L"o2"), 1);
    // The option losing the selection is told first, then the one gaining it.
    ASSERT_EQ(w.Count(L"selectchanged"), 2);
    // Notices are stored in order of arrival, so filtering them keeps the order. The assertion
    // above, exactly two of them, is what makes order[0] and order[1] valid below.
    std::vector<std::wstring> order;
    for (const Notice& n : w.notices)
        if (n.type == L"selectchanged") order.push_back(n.sender);
    EXPECT_EQ(order[0], L"o1");
    EXPECT_EQ(order[1], L"o2");
    // Selected(true) without a second argument also notifies, so code and mouse lead to the same
    // notices.
    o3->Selected(true);
    EXPECT_FALSE(o2->IsSelected());
    EXPECT_TRUE(o3->IsSelected());
    EXPECT_EQ(w.Count(L"selectchanged", L"o3"), 1);
    // One notice for o2 came when the click selected it, the second now that o3 has taken the
    // selection away.
    EXPECT_EQ(w.Count(L"selectchanged", L"o2"), 2);
    // Selecting the selected one again changes nothing and sends nothing.
    o3->Selected(true);
    // The click on o2 gave two notices (o1, o2) and selecting o3 gave two more (o2, o3). The
    // repeated call leaves the total at 4.
    EXPECT_EQ(w.Count(L"selectchanged"), 4);
    // A check box (no group) toggles.
    COptionUI* chk = w.Find<COptionUI>(L"chk");
    // Each activation flips the box and sends one notice: on, then off, which makes two.
    chk->Activate();
    EXPECT_TRUE(chk->IsSelected());
    chk->Activate();
    EXPECT_FALSE(chk->IsSelected());
    EXPECT_EQ(w.Count(L"selectchanged", L"chk"), 2);
    ::DestroyWindow(w);
}

namespace {
// Counts its timer ticks and stops its own timer from inside the third one. If the kill did not
// work, or ticks of another timer came through, the count would run past 3.
class TickingLabel : public CLabelUI {
public:
    int ticks = 0;
    UINT lastId = 0;
    void DoEvent(TEventUI& event) override {
        if (event.Type == UIEVENT_TIMER) {
            ++ticks;
            // For a timer event wParam carries the id that was given to SetTimer.
            lastId = static_cast<UINT>(event.wParam);
            if (ticks == 3) m_pManager->KillTimer(this, lastId);
            // Returning here keeps the tick from the base class, so this control sends no "timer"
            // notification.
            return;
        }
        CLabelUI::DoEvent(event);
    }
};
}  // namespace

TEST_F(WindowTest, Timers_ControlTimerTicksWithItsIdUntilKilled) {
    TestWindow w(L"<Window size=\"200,100\"><VerticalLayout><Tick name=\"t\"/><Label name=\"other\"/></VerticalLayout></Window>");
    // The skin's Tick element is built by this factory; null for other names leaves them to the
    // toolkit. It must be set before CreateShown, because the skin's controls are created there.
    w.factory = [](LPCTSTR cls) -> CControlUI* { return _wcsicmp(cls, L"Tick") == 0 ? new TickingLabel : nullptr; };
    ASSERT_TRUE(w.CreateShown());
    TickingLabel* t = w.Find<TickingLabel>(L"t");
    ASSERT_TRUE(t);
    ASSERT_TRUE(w.PM().SetTimer(t, 20, 20));
    // A window timer with the same small id stays the window's own.
    ::SetTimer(w, 20, 15, nullptr);
    // At 20 ms a tick, 400 ms leave room for about 20 ticks, so a count of exactly 3 shows that
    // the timer really stopped and that the window's timer did not reach the label.
    Pump(400);
    EXPECT_EQ(t->ticks, 3);
    EXPECT_EQ(t->lastId, 20u);
    ::KillTimer(w, 20);
    // The default control behaviour turns a tick into a "timer" notification.
    CControlUI* other = w.Find<CControlUI>(L"other");
    ASSERT_TRUE(w.PM().SetTimer(other, 7, 20));
    // The pump returns as soon as two notices are in; 200 ms is only the upper limit.
    Pump(200, [&] { return w.Count(L"timer", L"other") >= 2; });
    EXPECT_GE(w.Count(L"timer", L"other"), 2);
    w.PM().KillTimer(other);
    ::DestroyWindow(w);
}

namespace {
// Opens a modal window from a posted message and records how it ended.
struct ModalStep {
    // The step owns the window object, which therefore outlives its native window: the handle and
    // the notices can still be asked for after the close.
    std::unique_ptr<TestWindow> win;
    // What ShowModal returned: the value given to Close, or the wParam of a posted WM_CLOSE.
    UINT result = 0;
    bool returned = false;
};
}  // namespace

// The test enters A's loop by ShowModal. The message posted beforehand then runs the script inside
// that loop, and the script nests B's loop in it. B must return before the script can go on to
// close A, so the two loops unwind from the inside out.
TEST_F(WindowTest, Modal_NestedClosedInnerFirstReenablesOwners) {
    TestWindow main(kButtonsSkin, L"DuiTestMain");
    ASSERT_TRUE(main.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    ModalStep a, b;
    a.win.reset(new TestWindow(kButtonsSkin, L"DuiTestModalA"));
    b.win.reset(new TestWindow(kButtonsSkin, L"DuiTestModalB"));
    ASSERT_TRUE(a.win->Create(main, L"A", 0x96C80000, 0x60000));
    // While A runs its loop: open B from A, check both owners, close B then A.
    ::SetTimer(nullptr, 0, 50, nullptr);
    // A failed ASSERT in the script returns from the script only, not from the test, so this flag
    // tells the test whether B was really created.
    bool openedB = false;
    std::function<void()> script = [&] {
        EXPECT_FALSE(::IsWindowEnabled(main));
        ASSERT_TRUE(b.win->Create(*a.win, L"B", 0x96C80000, 0x60000));
        openedB = true;
        ::PostMessageW(*b.win, WM_CLOSE, 7, 0);
        // The WM_CLOSE was posted before this loop started and waits in the queue until the loop
        // takes it. Its wParam, 7, becomes the result.
        b.result = b.win->ShowModal();
        b.returned = true;
        // B's end gives back only B's owner. main stays disabled because A is still modal over it.
        EXPECT_TRUE(::IsWindowEnabled(*a.win));
        EXPECT_FALSE(::IsWindowEnabled(main));
        // A.ShowModal is still on the stack below this script, so it can return the 3 only after
        // the script has ended.
        a.win->Close(3);
    };
    // Turns one posted message into one call of the script, from within A's message handling.
    struct Runner : IMessageFilterUI {
        std::function<void()>* fn;
        bool done = false;
        LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&) override {
            if (uMsg == WM_USER + 500 && !done) {
                // Set before the call and not after it, because the script runs a nested loop that
                // could bring the message here a second time.
                done = true;
                (*fn)();
            }
            return 0;
        }
    } runner;
    runner.fn = &script;
    a.win->PM().AddMessageFilter(&runner);
    ::PostMessageW(*a.win, WM_USER + 500, 0, 0);
    a.result = a.win->ShowModal();
    EXPECT_TRUE(openedB);
    EXPECT_TRUE(b.returned);
    EXPECT_EQ(b.result, 7u);
    EXPECT_EQ(a.result, 3u);
    EXPECT_FALSE(::IsWindow(*a.win));
    EXPECT_TRUE(::IsWindowEnabled(main));
    ::DestroyWindow(main);
}

// Here the outer window goes while the inner loop is still running. Windows destroys an owned
// window with its owner, so closing A takes B along, and both loops must notice that their window
// is gone. The window objects are locals and outlive both native windows.
TEST_F(WindowTest, Modal_OuterDestroyedFirstEndsBothLoopsAndReenablesMain) {
    TestWindow main(kButtonsSkin, L"DuiTestMain");
    ASSERT_TRUE(main.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    TestWindow a(kButtonsSkin, L"DuiTestModalA");
    TestWindow b(kButtonsSkin, L"DuiTestModalB");
    ASSERT_TRUE(a.Create(main, L"A", 0x96C80000, 0x60000));
    bool bReturned = false;
    struct Runner : IMessageFilterUI {
        std::function<void()> fn;
        bool done = false;
        LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&) override {
            if (uMsg == WM_USER + 501 && !done) {
                // As the callback pumps messages itself, the guard has to be up before it starts.
                done = true;
                fn();
            }
            return 0;
        }
    } runner;
    runner.fn = [&] {
        ASSERT_TRUE(b.Create(a, L"B", 0x96C80000, 0x60000));
        // The outer modal window goes while the inner loop runs (its owned B goes with it).
        ::PostMessageW(a, WM_CLOSE, 0, 0);
        // This inner loop takes the WM_CLOSE meant for A. It destroys A and with it B, and that
        // must end the loop although nobody closed B itself.
        b.ShowModal();
        bReturned = true;
        // A's window is already gone here, while A.ShowModal further down the stack has not
        // returned yet.
        EXPECT_FALSE(::IsWindow(a));
    };
    a.PM().AddMessageFilter(&runner);
    ::PostMessageW(a, WM_USER + 501, 0, 0);
    a.ShowModal();
    EXPECT_TRUE(bReturned);
    EXPECT_TRUE(::IsWindowEnabled(main));
    ::DestroyWindow(main);
}

// A modal loop that meets WM_QUIT must not swallow it, since the loop outside has to end too. It
// leaves, enables the owner and posts the quit again with the same exit code.
TEST_F(WindowTest, Modal_QuitEndsLoopReenablesOwnerAndIsPostedAgain) {
    TestWindow main(kButtonsSkin, L"DuiTestMain");
    ASSERT_TRUE(main.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    TestWindow a(kButtonsSkin, L"DuiTestModalA");
    ASSERT_TRUE(a.Create(main, L"A", 0x96C80000, 0x60000));
    ::PostQuitMessage(42);
    a.ShowModal();
    // The quit ends the loop but does not close the window, so the test has to destroy A itself,
    // before its owner.
    EXPECT_TRUE(::IsWindow(a));
    EXPECT_TRUE(::IsWindowEnabled(main));
    MSG msg;
    bool sawQuit = false;
    // WM_QUIT is handed out only once no other posted message is left, so the messages before it
    // are dispatched on the way. Removing it also keeps it from ending the loop of a later test.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            sawQuit = true;
            EXPECT_EQ(msg.wParam, 42u);
            break;
        }
        ::DispatchMessageW(&msg);
    }
    EXPECT_TRUE(sawQuit);
    ::DestroyWindow(a);
    ::DestroyWindow(main);
}

// The end of a modal loop puts the owner back to the state it was found in. Enabling it regardless
// would open a window that its program had disabled for a reason of its own.
TEST_F(WindowTest, Modal_OwnerDisabledBeforeStaysDisabled) {
    TestWindow main(kButtonsSkin, L"DuiTestMain");
    ASSERT_TRUE(main.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    ::EnableWindow(main, FALSE);
    TestWindow a(kButtonsSkin, L"DuiTestModalA");
    ASSERT_TRUE(a.Create(main, L"A", 0x96C80000, 0x60000));
    // Closed before the loop starts: ShowModal still has to return at once with the 1 given here.
    a.Close(1);
    EXPECT_EQ(a.ShowModal(), 1u);
    EXPECT_FALSE(::IsWindowEnabled(main));
    ::DestroyWindow(main);
}

TEST_F(WindowTest, Menu_ClickPostsCommandRecordToOpenersWindow) {
    TestWindow main(kButtonsSkin, L"DuiTestMain");
    ASSERT_TRUE(main.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    std::unique_ptr<CMenuWnd> menu(new CMenuWnd);
    POINT pt = {300, 300};
    // The menu gets main's paint manager as its opener, and main's window is where the chosen
    // command arrives.
    menu->Init(nullptr, L"menu.xml", nullptr, pt, &main.PM(), nullptr, eMenuAlignment_Right | eMenuAlignment_Top);
    ASSERT_TRUE(::IsWindow(menu->GetHWND()));
    RECT rc;
    ::GetWindowRect(menu->GetHWND(), &rc);
    EXPECT_EQ(rc.right, 300);  // alignment 12: the top-right corner at the point
    EXPECT_EQ(rc.top, 300);
    Pump(50);
    CControlUI* item = menu->FindMenuItem(L"MenuAbout");
    ASSERT_TRUE(item);
    POINT c = CenterOf(item);
    // CenterOf gives a point in the menu's own window, so the mouse messages go to that window and
    // not to main.
    SendMouse(menu->GetHWND(), WM_MOUSEMOVE, c.x, c.y);
    SendMouse(menu->GetHWND(), WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    SendMouse(menu->GetHWND(), WM_LBUTTONUP, c.x, c.y);
    // Waits for both results, the command and the closed window, without relying on which comes
    // first.
    Pump(300, [&] { return !main.custom.empty() && !::IsWindow(menu->GetHWND()); });
    ASSERT_EQ(main.custom.size(), 1u);
    EXPECT_EQ(main.custom[0].message, static_cast<UINT>(WM_SKINMENU_COMMAND));
    // wParam carries a pointer to a heap record that belongs to the receiver. The test is the
    // receiver here and frees it once it has been read.
    MenuCmd* cmd = reinterpret_cast<MenuCmd*>(main.custom[0].wParam);
    ASSERT_TRUE(cmd);
    EXPECT_STREQ(cmd->szName, L"MenuAbout");
    EXPECT_STREQ(cmd->szText, L"关于");
    EXPECT_TRUE(cmd->bChecked);
    delete cmd;
    EXPECT_FALSE(::IsWindow(menu->GetHWND()));  // the menu closed; the object stays with its opener
    ::DestroyWindow(main);
}

TEST_F(WindowTest, Menu_ClosesWhenItLosesActivation) {
    TestWindow main(kButtonsSkin, L"DuiTestMain");
    ASSERT_TRUE(main.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    CMenuWnd menu;
    menu.Init(nullptr, L"menu.xml", nullptr, {50, 50}, &main.PM());
    ASSERT_TRUE(::IsWindow(menu.GetHWND()));
    Pump(50);
    ::SendMessageW(menu.GetHWND(), WM_ACTIVATE, WA_INACTIVE, 0);
    Pump(300, [&] { return !::IsWindow(menu.GetHWND()); });
    EXPECT_FALSE(::IsWindow(menu.GetHWND()));
    // custom keeps the messages from WM_USER up, so an empty list shows that closing without a
    // choice posts no command.
    EXPECT_TRUE(main.custom.empty());
    ::DestroyWindow(main);
}

TEST_F(WindowTest, Combo_SelectingFromCodeSendsItemSelectAtOnce) {
    TestWindow w(L"sample.xml");
    ASSERT_TRUE(w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    CComboUI* combo = w.Find<CComboUI>(L"game");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->GetCurSel(), 0);  // selected in the skin
    EXPECT_EQ(combo->GetText(), CDuiString(L"神曲"));
    EXPECT_TRUE(combo->SelectItem(1, false));
    // Counted with no pumping in between: the notice is delivered before SelectItem returns. The
    // selection made by the skin is not among the notices, or this would be 2.
    EXPECT_EQ(w.Count(L"itemselect", L"game"), 1);
    EXPECT_EQ(combo->GetText(), CDuiString(L"大闹天宫"));
    // The row stays with the combo after Add, so the test does not delete it.
    CListLabelElementUI* item = new CListLabelElementUI;
    item->SetText(L"新游戏");
    combo->Add(item);
    EXPECT_EQ(combo->GetCount(), 3);
    // With three rows, index 7 is out of range. The call fails and also drops the old selection:
    // the current index becomes -1 and does not stay at 1.
    EXPECT_FALSE(combo->SelectItem(7));
    EXPECT_EQ(combo->GetCurSel(), -1);
    ::DestroyWindow(w);
}

TEST_F(WindowTest, Edit_NativeEditWhileFocusedTextFlowsBackAndPasswordIsMasked) {
    TestWindow w(L"sample.xml");
    ASSERT_TRUE(w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    ::SetForegroundWindow(w);
    CEditUI* user = w.Find<CEditUI>(L"user");
    CEditUI* pwd = w.Find<CEditUI>(L"pwd");
    ASSERT_TRUE(user && pwd);
    EXPECT_TRUE(pwd->IsPasswordMode());
    EXPECT_EQ(pwd->GetText(), CDuiString(L"secret"));
    // Taking the focus creates the native edit at once, so its handle can be read on the next
    // line.
    user->SetFocus();
    HWND edit = user->GetNativeWindow();
    ASSERT_TRUE(edit);
    EXPECT_EQ(::GetParent(edit), w.GetHWND());
    ::SetWindowTextW(edit, L"玩家01");
    // The new text is in the control as soon as SetWindowTextW returns, without pumping.
    EXPECT_EQ(user->GetText(), CDuiString(L"玩家01"));
    EXPECT_GE(w.Count(L"textchanged", L"user"), 1);
    // Focus elsewhere closes the native edit and keeps the text.
    w.Find<CControlUI>(L"ok")->SetFocus();
    // The native edit does not have to be gone when SetFocus returns, so the test pumps until its
    // handle is null.
    Pump(100, [&] { return user->GetNativeWindow() == nullptr; });
    EXPECT_EQ(user->GetNativeWindow(), nullptr);
    EXPECT_EQ(user->GetText(), CDuiString(L"玩家01"));
    pwd->SetFocus();
    HWND pe = pwd->GetNativeWindow();
    ASSERT_TRUE(pe);
    // Masking is a matter of the native edit's style only; GetText above returned the password in
    // clear.
    EXPECT_TRUE(::GetWindowLongW(pe, GWL_STYLE) & ES_PASSWORD);
    ::DestroyWindow(w);
}

namespace {
// Records the key presses it sees and, when swallow is set, marks them as handled, which ends
// their way to the target window.
struct KeyFilter : IMessageFilterUI {
    std::vector<UINT> keys;
    bool swallow = false;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) override {
        if (uMsg == WM_KEYDOWN) {
            keys.push_back(static_cast<UINT>(wParam));
            if (swallow) bHandled = true;
        }
        return 0;
    }
};
}  // namespace

TEST_F(WindowTest, MessageFilter_SeesKeysOfNativeChildBeforeTheEdit) {
    TestWindow w(L"sample.xml");
    ASSERT_TRUE(w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    ::SetForegroundWindow(w);
    KeyFilter filter;
    // A pre-message filter looks at messages taken from the queue before they are dispatched. That
    // is how it sees a key posted to the native edit, which the window's own procedure would not
    // get.
    w.PM().AddPreMessageFilter(&filter);
    CEditUI* user = w.Find<CEditUI>(L"user");
    user->SetFocus();
    HWND edit = user->GetNativeWindow();
    ASSERT_TRUE(edit);
    ::PostMessageW(edit, WM_KEYDOWN, VK_F5, 0);
    Pump(50);
    ASSERT_EQ(filter.keys.size(), 1u);
    EXPECT_EQ(filter.keys[0], static_cast<UINT>(VK_F5));
    // A filter that handles the key keeps it from the edit.
    filter.swallow = true;
    ::PostMessageW(edit, WM_KEYDOWN, 'A', 0);
    ::PostMessageW(edit, WM_CHAR, 'A', 0);
    Pump(50);
    // F5 and the A key make two. The WM_CHAR passes through the filter too, but only WM_KEYDOWN is
    // recorded.
    EXPECT_EQ(filter.keys.size(), 2u);
    // The manager holds the address of a local, so the filter is taken out before the window and
    // the filter go.
    w.PM().RemovePreMessageFilter(&filter);
    ::DestroyWindow(w);
}

TEST_F(WindowTest, DefaultClicks_CloseAndMinimizeByName) {
    auto* w = new TestWindow(L"sample.xml");
    // The object deletes itself after its window's last message. From the click on closebtn on, w
    // may no longer be used, and the checks work on the handle h alone.
    w->deleteOnFinal = true;
    HWND h = w->CreateShown(nullptr, WS_POPUP | WS_VISIBLE | WS_MINIMIZEBOX);
    ASSERT_TRUE(h);
    CControlUI* minbtn = w->Find<CControlUI>(L"minbtn");
    minbtn->Activate();
    Pump(100);
    EXPECT_TRUE(::IsIconic(h));
    ::ShowWindow(h, SW_RESTORE);
    w->Find<CControlUI>(L"closebtn")->Activate();
    Pump(300, [&] { return !::IsWindow(h); });
    EXPECT_FALSE(::IsWindow(h));
}

namespace {
// Opens a window, clicks in it and runs its loop, all on the calling thread, because a window's
// messages go to the thread that created it. Returns 0 when all went well, 1 when there was no
// window and 2 when the click was not counted exactly once.
int SecondUiThread() {
    TestWindow w(kButtonsSkin, L"DuiTestThreadWnd");
    if (!w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE, 600, 100)) return 1;
    w.Find<CControlUI>(L"btn")->Activate();  // a click on this thread
    ::PostMessageW(w, WM_CLOSE, 0, 0);
    // Leave the loop once the window is gone.
    ::SetTimer(nullptr, 0, 10, nullptr);
    MSG m;
    // GetMessageW blocks on an empty queue. The 10 ms thread timer keeps waking it, so the
    // IsWindow test is made again after WM_CLOSE has destroyed the window; without the timer the
    // loop could wait forever.
    while (::IsWindow(w) && ::GetMessageW(&m, nullptr, 0, 0) > 0) {
        // True means that the toolkit has dealt with the message, which then must not be
        // dispatched again.
        if (!CPaintManagerUI::TranslateMessage(&m)) {
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
    }
    // Only the native window is gone; the object and its recorded notices are still there.
    return w.Count(L"click", L"btn") == 1 ? 0 : 2;
}
}  // namespace

TEST_F(WindowTest, MessageLoop_TwoThreadsEachRunTheirWindows) {
    TestWindow mine(kButtonsSkin);
    ASSERT_TRUE(mine.CreateShown());
    // Shared with the thread, which may outlive this test when it hangs.
    auto result = std::make_shared<std::atomic<int>>(-1);
    // The shared pointer is captured by value, so the result stays alive for a detached thread. -1
    // means still running, since SecondUiThread returns only 0, 1 or 2.
    std::thread second([result] { *result = SecondUiThread(); });
    Pump(3000, [&] { return *result != -1; });
    // Read once, so that the choice between join and detach and the check below rest on the same
    // value.
    const int code = *result;
    if (code != -1) second.join();
    else second.detach();  // a hung thread must not hang the suite
    EXPECT_EQ(code, 0);
    mine.Find<CControlUI>(L"btn")->Activate();
    EXPECT_EQ(mine.Count(L"click", L"btn"), 1);
    ::DestroyWindow(mine);
}

TEST_F(WindowTest, Icons_ClassFromLogoFileAndResource107) {
    TestWindow w(kButtonsSkin, L"DuiTestIconWnd");
    ASSERT_TRUE(w.CreateShown());
    // logo.ico lies beside the test program, which runs from its own folder.
    EXPECT_NE(::GetClassLongPtrW(w, GCLP_HICON), 0);
    // This sets the window's own icon, which WM_GETICON returns; the line above looked at the icon
    // of the class.
    w.SetIcon(107);
    EXPECT_NE(::SendMessageW(w, WM_GETICON, ICON_BIG, 0), 0);
    ::DestroyWindow(w);
}

TEST_F(WindowTest, Icons_OpeningAndClosingAWindowFiftyTimesLeavesTheGdiObjectCount) {
    // A class of its own: its first window registers it and loads the icons.
    HICON classIcon = nullptr;
    // One round: open a window, note its class icon, close it and wait up to 2 seconds. It answers
    // false when the window did not open or did not go.
    auto openAndClose = [&classIcon] {
        auto* w = new TestWindow(kButtonsSkin, L"DuiTestReopenWnd");
        w->deleteOnFinal = true;
        const HWND h = w->CreateShown(nullptr, WS_POPUP | WS_VISIBLE);
        if (!h) return false;
        // The class is asked through the window, so this has to happen before the window closes.
        classIcon = reinterpret_cast<HICON>(::GetClassLongPtrW(h, GCLP_HICON));
        ::PostMessageW(h, WM_CLOSE, 0, 0);
        Pump(2000, [h] { return !::IsWindow(h); });
        return !::IsWindow(h);
    };
    // The first round is left out of the measurement: what the class loads once and keeps is then
    // already part of the count taken before the loop.
    ASSERT_TRUE(openAndClose());
    const HICON firstIcon = classIcon;
    EXPECT_TRUE(firstIcon);
    const int before = TestSupport::GdiObjectsOfProcess();
    ASSERT_GE(before, 0);
    // The first opening was made above, so i = 0 is the second and i = 49 the fifty-first.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(openAndClose()) << "opening " << i + 2;
    // Compared exactly: a single object leaked at each opening would raise the count by 50.
    EXPECT_EQ(TestSupport::GdiObjectsOfProcess(), before);
    // The class kept the icons of its first window.
    EXPECT_EQ(classIcon, firstIcon);
}

TEST_F(WindowTest, Notify_CustomNamesSyncAndAsync) {
    TestWindow w(kButtonsSkin);
    ASSERT_TRUE(w.CreateShown());
    CControlUI* lbl = w.Find<CControlUI>(L"lbl");
    w.PM().SendNotify(lbl, L"textrollend");
    EXPECT_EQ(w.Count(L"textrollend", L"lbl"), 1);
    // The last argument asks for delivery through the queue, so the notice is absent until
    // messages are pumped.
    w.PM().SendNotify(lbl, L"tabclosed", 5, 6, true);
    EXPECT_EQ(w.Count(L"tabclosed"), 0);  // delivered from the queue
    Pump(200, [&] { return w.Count(L"tabclosed") > 0; });
    ASSERT_EQ(w.Count(L"tabclosed", L"lbl"), 1);
    EXPECT_EQ(w.notices.back().wParam, 5u);
    ::DestroyWindow(w);
}

TEST_F(WindowTest, TrayIcon_DefaultCallbackMessageAndRemoval) {
    TestWindow w(kButtonsSkin);
    ASSERT_TRUE(w.CreateShown());
    CTrayIcon tray;
    tray.CreateTrayIcon(w, 107, L"Kelvo游戏盒子");
    // No callback message was passed to CreateTrayIcon, so this is its default.
    EXPECT_EQ(tray.GetCallbackMessage(), static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(tray.GetTooltipText(), CDuiString(L"Kelvo游戏盒子"));
    tray.DeleteTrayIcon();
    EXPECT_FALSE(tray.IsVisible());
    ::DestroyWindow(w);
}

TEST_F(WindowTest, Combo_DropDownShowsRowsAndAClickChoosesOne) {
    TestWindow w(L"sample.xml");
    ASSERT_TRUE(w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    CComboUI* combo = w.Find<CComboUI>(L"game");
    POINT c = CenterOf(combo);
    SendMouse(w, WM_MOUSEMOVE, c.x, c.y);
    SendMouse(w, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    SendMouse(w, WM_LBUTTONUP, c.x, c.y);
    ASSERT_TRUE(combo->IsDropDownOpen());
    Pump(50);
    // The second row, inside the pop-up below the combo.
    CControlUI* row = combo->GetItemAt(1);
    // While the list is down, its rows belong to the pop-up's paint manager. The mouse messages
    // must go to that window, and the point is relative to it.
    HWND popup = row->GetManager()->GetPaintWindow();
    ASSERT_NE(popup, w.GetHWND());
    POINT r = CenterOf(row);
    SendMouse(popup, WM_MOUSEMOVE, r.x, r.y);
    SendMouse(popup, WM_LBUTTONDOWN, r.x, r.y, MK_LBUTTON);
    SendMouse(popup, WM_LBUTTONUP, r.x, r.y);
    Pump(300, [&] { return !combo->IsDropDownOpen(); });
    EXPECT_FALSE(combo->IsDropDownOpen());
    EXPECT_EQ(combo->GetCurSel(), 1);
    // Opening the list and closing it again add no notice; only the choice counts.
    EXPECT_EQ(w.Count(L"itemselect", L"game"), 1);
    // The rows are back in the combo's own window.
    EXPECT_EQ(row->GetManager(), &w.PM());
    ::DestroyWindow(w);
}

TEST_F(WindowTest, List_RowsWithControlsSelectAndFindTheirRow) {
    const wchar_t skin[] =
        L"<Window size=\"300,200\"><VerticalLayout><List name=\"list\" itemheight=\"30\">"
        L"<ListHeader height=\"24\"><ListHeaderItem text=\"账号\" width=\"150\"/><ListHeaderItem text=\"操作\"/></ListHeader>"
        L"<ListContainerElement height=\"30\"><Label text=\"a\" width=\"150\"/><Button name=\"del\" text=\"删除\"/></ListContainerElement>"
        L"<ListContainerElement height=\"30\"><Label text=\"b\" width=\"150\"/><Button name=\"del\" text=\"删除\"/></ListContainerElement>"
        L"</List></VerticalLayout></Window>";
    TestWindow w(skin);
    ASSERT_TRUE(w.CreateShown());
    CListUI* list = w.Find<CListUI>(L"list");
    ASSERT_TRUE(list);
    // The header is not counted as a row. Its own count, checked next, is the number of columns.
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetHeader()->GetCount(), 2);
    // The rows sit below the header.
    EXPECT_EQ(list->GetItemAt(0)->GetPos().top, list->GetPos().top + 24)
        << "header " << list->GetHeader()->GetPos().top << "-" << list->GetHeader()->GetPos().bottom << " body "
        << list->GetList()->GetPos().top << "-" << list->GetList()->GetPos().bottom << " list " << list->GetPos().top;
    // Both rows have a button named del, so a search by name could not tell them apart. This takes
    // the second child of the second row.
    CControlUI* del2 = static_cast<CContainerUI*>(list->GetItemAt(1))->GetItemAt(1);
    POINT c = CenterOf(del2);
    SendMouse(w, WM_MOUSEMOVE, c.x, c.y);
    SendMouse(w, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    SendMouse(w, WM_LBUTTONUP, c.x, c.y);
    ASSERT_EQ(w.Count(L"click", L"del"), 1);
    // A window finds the clicked button's row by walking up to the container row.
    CControlUI* p = del2->GetParent();
    while (p && std::wcscmp(p->GetClass(), L"ListContainerElementUI") != 0) p = p->GetParent();
    ASSERT_TRUE(p);
    // The index comes from the row's list-item interface and starts at 0, so 1 is the second row.
    EXPECT_EQ(static_cast<IListItemUI*>(p->GetInterface(L"ListItem"))->GetIndex(), 1);
    // Clicking the row itself selects it.
    CControlUI* row0 = list->GetItemAt(0);
    // 20 pixels from the left edge lies within the 150 wide label and clear of the button, so the
    // click goes to the row.
    POINT r = {row0->GetPos().left + 20, (row0->GetPos().top + row0->GetPos().bottom) / 2};
    SendMouse(w, WM_MOUSEMOVE, r.x, r.y);
    SendMouse(w, WM_LBUTTONDOWN, r.x, r.y, MK_LBUTTON);
    SendMouse(w, WM_LBUTTONUP, r.x, r.y);
    EXPECT_EQ(list->GetCurSel(), 0);
    // Still one in all: the earlier click on the button in row 1 selected nothing.
    EXPECT_EQ(w.Count(L"itemselect", L"list"), 1);
    // Removing the selected row clears the selection instead of passing it to the next row, and
    // the remaining row is renumbered from 1 to 0.
    list->RemoveAt(0);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(static_cast<IListItemUI*>(list->GetItemAt(0)->GetInterface(L"ListItem"))->GetIndex(), 0);
    ::DestroyWindow(w);
}

TEST_F(WindowTest, Tooltip_ShownOnHoverOverControlWithOneHiddenOnLeave) {
    TestWindow w(L"sample.xml");
    ASSERT_TRUE(w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    CControlUI* closebtn = w.Find<CControlUI>(L"closebtn");
    POINT c = CenterOf(closebtn);
    SendMouse(w, WM_MOUSEMOVE, c.x, c.y);
    // The move makes the button the control under the pointer; the hover message then shows its
    // tip at once, without pumping.
    SendMouse(w, WM_MOUSEHOVER, c.x, c.y);
    HWND tip = w.PM().GetTooltipWindow();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(::IsWindowVisible(tip));
    wchar_t text[64] = {};
    TOOLINFOW ti = {};
    // The size of the structure's first version is accepted by older common controls as well as by
    // version 6, which the full size is not.
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    ti.hwnd = w.GetHWND();
    // A tool is identified by the window together with this id; both must match what the toolkit
    // registered, or the text stays empty.
    ti.uId = 1;
    ti.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(text, L"关闭");
    POINT other = CenterOf(w.Find<CControlUI>(L"progress"));
    // The pointer stays in the window here: moving on to a control without a tooltip is enough to
    // hide the tip.
    SendMouse(w, WM_MOUSEMOVE, other.x, other.y);
    EXPECT_FALSE(::IsWindowVisible(tip));
    ::DestroyWindow(w);
}

TEST_F(WindowTest, Options_SelectedFromCodeWithoutEventChangesTheGroupQuietly) {
    TestWindow w(kButtonsSkin);
    ASSERT_TRUE(w.CreateShown());
    COptionUI* o1 = w.Find<COptionUI>(L"o1");
    COptionUI* o2 = w.Find<COptionUI>(L"o2");
    COptionUI* chk = w.Find<COptionUI>(L"chk");
    // A window setting its options from stored values, as before any user choice.
    o2->Selected(true, false);
    // The second argument false suppresses the notice and nothing else; the group rule and the
    // state bits are still updated, as the checks below show.
    chk->Selected(true, false);
    EXPECT_FALSE(o1->IsSelected());
    EXPECT_TRUE(o2->IsSelected());
    EXPECT_TRUE(chk->IsSelected());
    EXPECT_TRUE(o2->GetButtonState() & UISTATE_SELECTED);
    // The first false clears the box and the second keeps it quiet. The cast holds because the
    // skin builds chk as a CheckBox.
    static_cast<CCheckBoxUI*>(chk)->SetCheck(false, false);
    EXPECT_FALSE(chk->IsSelected());
    EXPECT_EQ(w.Count(L"selectchanged"), 0);
    // The plain call still notifies both options of the group, as a click does.
    o1->Selected(true);
    // o2 is told because it loses the selection, and o1 because it gains it.
    EXPECT_EQ(w.Count(L"selectchanged", L"o2"), 1);
    EXPECT_EQ(w.Count(L"selectchanged", L"o1"), 1);
    ::DestroyWindow(w);
}
