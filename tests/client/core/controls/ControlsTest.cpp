/*
 * Tests the client's controls in three ways: bare controls are given attributes and asked for the
 * result, controls in a shared window get mouse messages, and controls are painted into memory so
 * that single pixels can be compared. The window is built once for the whole suite, so selection,
 * texts, counts and roll offsets carry over from one test to the next. Tests therefore set up the
 * state they depend on and move the mouse away where a hot control would matter. The recorded
 * notices are cleared before each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ControlTestWindow.h"
#include "client/core/controls/BrowserTabUI.h"
#include "client/core/controls/ClientControls.h"
#include "client/core/controls/HeadUI.h"
#include "client/core/controls/OptionExUI.h"
#include "client/core/controls/RollUpTextUI.h"
#include "client/core/controls/ToolButtonUI.h"

using ctltest::ControlWindow;
using ctltest::MemorySurface;

namespace {

// In the 0xRRGGBB order that Pixel returns, not as COLORREF, where RGB(255, 0, 0) is 0x0000FF.
constexpr DWORD kRed = 0xFF0000;
constexpr DWORD kGreen = 0x00FF00;
constexpr DWORD kBlue = 0x0000FF;
constexpr DWORD kYellow = 0xFFFF00;

class ControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ctltest::UseSkinArchiveFromResource());
        s_window = new ControlWindow(L"controls.xml");
        // Made hidden and shown without activation, so it takes no focus from other test programs.
        HWND h = s_window->Create(nullptr, L"控件测试", 0x96C80000 & ~WS_VISIBLE, 0x60000 | WS_EX_NOACTIVATE, 50, 50,
                                  420, 200);
        ASSERT_NE(h, nullptr);
        ::ShowWindow(h, SW_SHOWNOACTIVATE);
        ::UpdateWindow(h);
        // The toolkit lays controls out as the window paints, so the tests can read positions only
        // after this.
        ctltest::Pump(50);
    }
    static void TearDownTestSuite() {
        if (s_window && s_window->GetHWND()) ::DestroyWindow(s_window->GetHWND());
        delete s_window;
        s_window = nullptr;
    }
    void SetUp() override { s_window->Clear(); }

    ControlWindow& W() { return *s_window; }
    HWND H() { return s_window->GetHWND(); }
    // Moves the mouse away so no control stays hot from an earlier case.
    void Leave() {
        ctltest::SendMouse(H(), WM_MOUSEMOVE, 410, 190);
        ctltest::Pump(20);
    }

    static ControlWindow* s_window;
};
ControlWindow* ControlsTest::s_window = nullptr;

// Element names match without regard to case but only as a whole: headicon makes a HeadIconUI,
// HeadIconX gives null, and so does the toolkit's own Button.
TEST(ClientControlsFactory, MakesTheSixElementsWhateverTheirCase) {
    struct Case {
        const wchar_t* element;
        const wchar_t* cls;
    } cases[] = {
        {L"HeadIcon", L"HeadIconUI"},       {L"headicon", L"HeadIconUI"},     {L"ToolButton", L"ToolButtonUI"},
        {L"BROWSERTAB", L"BrowserTabUI"},   {L"OptionEx", L"OptionExUI"},     {L"toolbuttonex", L"ToolButtonExUI"},
        {L"RollUpText", L"RollUpTextUI"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CControlUI> control(CreateClientControl(c.element));
        ASSERT_NE(control, nullptr) << c.element;
        EXPECT_STREQ(control->GetClass(), c.cls) << c.element;
    }
    for (const wchar_t* other : {L"WebBrowserEx", L"Button", L"HeadIconX", L""}) {
        std::unique_ptr<CControlUI> control(CreateClientControl(other));
        EXPECT_EQ(control, nullptr) << other;
    }
}

TEST(ClientControlsFactory, InterfacesAnswerTheirOwnNameExactly) {
    std::unique_ptr<CControlUI> tab(CreateClientControl(L"BrowserTab"));
    EXPECT_EQ(tab->GetInterface(L"BrowserTab"), static_cast<CBrowserTabUI*>(tab.get()));
    // Unlike the factory, GetInterface compares case, so the same word in small letters finds
    // nothing.
    EXPECT_EQ(tab->GetInterface(L"browsertab"), nullptr);
    EXPECT_NE(tab->GetInterface(L"Option"), nullptr);
    std::unique_ptr<CControlUI> ex(CreateClientControl(L"ToolButtonEx"));
    EXPECT_NE(ex->GetInterface(L"ToolButtonEx"), nullptr);
    EXPECT_NE(ex->GetInterface(L"ToolButton"), nullptr);
}

TEST(HeadAttributes, RingSettingsReadAsTheSkinWritesThem) {
    CHeadUI head;
    EXPECT_EQ(head.GetPenColor(), 0xFFFFFFFFu);
    EXPECT_EQ(head.GetPenWidth(), 3);
    EXPECT_FALSE(head.IsAutoPenColor());
    head.SetAttribute(L"pencolor", L"#FF102030");
    EXPECT_EQ(head.GetPenColor(), 0xFF102030u);
    // Both # and 0x may lead the eight digits, which are alpha, red, green and blue.
    head.SetAttribute(L"pencolor", L"0x80FFEE00");
    EXPECT_EQ(head.GetPenColor(), 0x80FFEE00u);
    head.SetAttribute(L"autopencolor", L"true");
    EXPECT_TRUE(head.IsAutoPenColor());
    // Only the lowercase word counts as true here: TRUE is not ignored but switches the setting
    // off again.
    head.SetAttribute(L"autopencolor", L"TRUE");
    EXPECT_FALSE(head.IsAutoPenColor());
    head.SetAttribute(L"penwidth", L"5");
    EXPECT_EQ(head.GetPenWidth(), 5);
    head.SetAttribute(L"defaultbkimage", L"Head/img0.png");
    EXPECT_STREQ(head.GetDefaultBkImage(), L"Head/img0.png");
}

// The badge text is empty up to 0, the digit from 1 to 9, and 9+ from 10 on, while GetCount keeps
// the real number: 25 shows as 9+ and is still 25. The wider 9+ has 2 pixels less padding on the
// left, 54 instead of 56.
TEST(ToolButtonExCount, BadgeTextAndPaddingFollowTheCount) {
    struct Case {
        const wchar_t* msgcount;
        int count;
        const wchar_t* text;
        LONG paddingLeft;
    } cases[] = {
        {L"0", 0, L"", 56}, {L"-3", -3, L"", 56}, {L"1", 1, L"1", 56},
        {L"9", 9, L"9", 56}, {L"10", 10, L"9+", 54}, {L"25", 25, L"9+", 54},
    };
    for (const Case& c : cases) {
        CToolButtonExUI button;
        button.SetAttribute(L"msgcount", c.msgcount);
        EXPECT_EQ(button.GetCount(), c.count) << c.msgcount;
        EXPECT_STREQ(CToolButtonExUI::CountText(button.GetCount()), c.text) << c.msgcount;
        RECT pad = button.GetCountTextPadding();
        EXPECT_EQ(pad.left, c.paddingLeft) << c.msgcount;
        EXPECT_EQ(pad.bottom, 10) << c.msgcount;
    }
    CToolButtonExUI button;
    button.SetAttribute(L"counttextpadding", L"1,2,3,4");
    EXPECT_EQ(button.GetCountTextPadding().right, 3);
    button.SetAttribute(L"msgcount", L"3");
    EXPECT_EQ(button.GetCountTextPadding().left, 56);  // a later msgcount replaces the padding
}

TEST_F(ControlsTest, CloseBoxOfA120PixelTabSpans101To117And8To24) {
    auto* tab = W().Find<CBrowserTabUI>(L"tab");
    ASSERT_NE(tab, nullptr);
    // The box is 16 x 16 pixels with a padding of 0,8,3,0: right is 120 - 3 = 117, left 117 - 16 =
    // 101, top 8 and bottom 8 + 16 = 24, counted from the tab's own corner.
    ASSERT_EQ(tab->GetWidth(), 120);
    RECT box = tab->GetCloseBoxRect();
    EXPECT_EQ(box.left, 101);
    EXPECT_EQ(box.right, 117);
    EXPECT_EQ(box.top, 8);
    EXPECT_EQ(box.bottom, 24);

    Leave();
    // As large as the window, because Paint draws a control at its window position.
    MemorySurface surface(420, 200, RGB(0, 0, 0));
    surface.Paint(tab);
    const RECT& pos = tab->GetPos();
    // Right and bottom are exclusive, so 116 and 23 are the last red pixels and 117 and 24 are
    // already outside.
    EXPECT_EQ(surface.Pixel(pos.left + 101, pos.top + 8), kRed);
    EXPECT_EQ(surface.Pixel(pos.left + 116, pos.top + 23), kRed);
    EXPECT_NE(surface.Pixel(pos.left + 100, pos.top + 16), kRed);
    EXPECT_NE(surface.Pixel(pos.left + 117, pos.top + 16), kRed);
    EXPECT_NE(surface.Pixel(pos.left + 108, pos.top + 24), kRed);
}

TEST_F(ControlsTest, CloseBoxTurnsHotUnderTheMouseAndShowsTheHotPicture) {
    auto* tab = W().Find<CBrowserTabUI>(L"tab");
    const RECT& pos = tab->GetPos();
    Leave();
    // First onto the tab away from the box, then to the middle of the box: 101 + 8 = 109 and 8 + 8
    // = 16. The later move to 60 stays on the tab, so the hot state must follow the box and not
    // the tab.
    ctltest::SendMouse(H(), WM_MOUSEMOVE, pos.left + 20, pos.top + 16);
    ctltest::SendMouse(H(), WM_MOUSEMOVE, pos.left + 109, pos.top + 16);
    EXPECT_TRUE(tab->IsCloseHot());
    MemorySurface surface(420, 200, RGB(0, 0, 0));
    surface.Paint(tab);
    EXPECT_EQ(surface.Pixel(pos.left + 109, pos.top + 16), kGreen);
    ctltest::SendMouse(H(), WM_MOUSEMOVE, pos.left + 60, pos.top + 16);
    EXPECT_FALSE(tab->IsCloseHot());
    Leave();
}

TEST_F(ControlsTest, ClickOnTheCloseBoxSendsTabClosedAndDoesNotSelect) {
    auto* tab = W().Find<CBrowserTabUI>(L"tab");
    auto* other = W().Find<CBrowserTabUI>(L"plaintab");
    // Selecting the other tab unselects this one, so a selection found below could only come from
    // the click. Notices of this change are cleared before the mouse starts.
    other->Selected(true);
    W().Clear();
    const RECT& pos = tab->GetPos();
    int x = pos.left + 109, y = pos.top + 16;
    ctltest::SendMouse(H(), WM_MOUSEMOVE, x, y);
    ctltest::SendMouse(H(), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    ctltest::SendMouse(H(), WM_LBUTTONUP, x, y);
    ctltest::Pump(20);
    EXPECT_EQ(W().Count(L"tabclosed", L"tab"), 1);
    EXPECT_FALSE(tab->IsSelected());
    EXPECT_EQ(W().Count(L"click", L"tab"), 0);
    EXPECT_FALSE(tab->GetButtonState() & UISTATE_PUSHED);
    Leave();
}

TEST_F(ControlsTest, PressInTheCloseBoxReleasedOutsideItSelectsOnlyWhenInsideTheTab) {
    auto* tab = W().Find<CBrowserTabUI>(L"tab");
    auto* other = W().Find<CBrowserTabUI>(L"plaintab");
    const RECT& pos = tab->GetPos();
    int x = pos.left + 109, y = pos.top + 16;

    // Pressed at 109 in the box and released at 40 on the same tab: no close, but the tab is
    // selected as by an ordinary click.
    other->Selected(true);
    W().Clear();
    ctltest::SendMouse(H(), WM_MOUSEMOVE, x, y);
    ctltest::SendMouse(H(), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    ctltest::SendMouse(H(), WM_MOUSEMOVE, pos.left + 40, y, MK_LBUTTON);
    ctltest::SendMouse(H(), WM_LBUTTONUP, pos.left + 40, y);
    ctltest::Pump(20);
    EXPECT_EQ(W().Count(L"tabclosed", L"tab"), 0);
    EXPECT_TRUE(tab->IsSelected());

    // Selecting the other tab again undoes the result above. This time the release at y = 150 is
    // outside the tab, so neither a close nor a selection may follow.
    other->Selected(true);
    W().Clear();
    ctltest::SendMouse(H(), WM_MOUSEMOVE, x, y);
    ctltest::SendMouse(H(), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    ctltest::SendMouse(H(), WM_MOUSEMOVE, x, 150, MK_LBUTTON);
    ctltest::SendMouse(H(), WM_LBUTTONUP, x, 150);
    ctltest::Pump(20);
    EXPECT_EQ(W().Count(L"tabclosed", L"tab"), 0);
    EXPECT_FALSE(tab->IsSelected());
    Leave();
}

TEST_F(ControlsTest, TabWithoutCloseSizeNeverClosesAndClickSelects) {
    auto* plain = W().Find<CBrowserTabUI>(L"plaintab");
    auto* tab = W().Find<CBrowserTabUI>(L"tab");
    tab->Selected(true);
    W().Clear();
    const RECT& pos = plain->GetPos();
    // Where a 16 x 16 box at padding 0,8,3,0 would sit.
    int x = pos.left + 109, y = pos.top + 16;
    ctltest::SendMouse(H(), WM_MOUSEMOVE, x, y);
    // Without a close size there is no box, and the spot that closes the other tab acts like the
    // rest of this one.
    EXPECT_FALSE(plain->IsCloseHot());
    ctltest::SendMouse(H(), WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    ctltest::SendMouse(H(), WM_LBUTTONUP, x, y);
    ctltest::Pump(20);
    EXPECT_EQ(W().Count(L"tabclosed", L"plaintab"), 0);
    EXPECT_TRUE(plain->IsSelected());
    Leave();
}

TEST_F(ControlsTest, BadgeIsPaintedOnlyForAPositiveCount) {
    auto* box = W().Find<CToolButtonExUI>(L"msgbox");
    ASSERT_NE(box, nullptr);
    const RECT& pos = box->GetPos();
    struct Case {
        const wchar_t* count;
        bool badge;
    } cases[] = {{L"0", false}, {L"-1", false}, {L"1", true}, {L"12", true}};
    for (const Case& c : cases) {
        box->SetAttribute(L"msgcount", c.count);
        // A new black surface for each count; a badge painted for an earlier one would otherwise
        // still be there.
        MemorySurface surface(420, 200, RGB(0, 0, 0));
        surface.Paint(box);
        // A corner of the badge picture that the count text does not cover.
        DWORD px = surface.Pixel(pos.left + 75, pos.top + 0);
        if (c.badge) {
            EXPECT_EQ(px, kYellow) << c.count;
        } else {
            EXPECT_NE(px, kYellow) << c.count;
        }
    }
    // The control is shared, so the badge is switched off for later tests.
    box->SetAttribute(L"msgcount", L"0");
}

TEST_F(ControlsTest, ToolImagesFollowTheControlsState) {
    auto* tool = W().Find<CToolButtonUI>(L"tool");
    auto* opt = W().Find<COptionExUI>(L"opt");
    Leave();
    {
        MemorySurface surface(420, 200, RGB(0, 0, 0));
        surface.Paint(tool);
        EXPECT_EQ(surface.Pixel(tool->GetPos().left + 8, tool->GetPos().top + 8), kRed);
    }
    // The mouse rests at 30, 20 while the pixel is read at 8, 8, so the picture must follow the
    // state of the whole control.
    ctltest::SendMouse(H(), WM_MOUSEMOVE, tool->GetPos().left + 30, tool->GetPos().top + 20);
    {
        MemorySurface surface(420, 200, RGB(0, 0, 0));
        surface.Paint(tool);
        EXPECT_EQ(surface.Pixel(tool->GetPos().left + 8, tool->GetPos().top + 8), kGreen);
    }
    Leave();
    opt->Selected(false);
    {
        MemorySurface surface(420, 200, RGB(0, 0, 0));
        surface.Paint(opt);
        EXPECT_EQ(surface.Pixel(opt->GetPos().left + 8, opt->GetPos().top + 8), kRed);
    }
    opt->Selected(true);
    {
        MemorySurface surface(420, 200, RGB(0, 0, 0));
        surface.Paint(opt);
        EXPECT_EQ(surface.Pixel(opt->GetPos().left + 8, opt->GetPos().top + 8), kBlue);
    }
}

TEST_F(ControlsTest, AvatarWithoutAPictureShowsOnlyItsRing) {
    auto* head = W().Find<CHeadUI>(L"head");
    auto* red = W().Find<CHeadUI>(L"redhead");
    // No picture can be loaded under this name, so the centre must keep the black of the surface
    // while the ring is still drawn.
    head->SetAttribute(L"bkimage", L"Head/missing.png");
    const RECT& pos = head->GetPos();
    MemorySurface surface(420, 200, RGB(0, 0, 0));
    surface.Paint(head);
    int cx = (pos.left + pos.right) / 2, cy = (pos.top + pos.bottom) / 2;
    EXPECT_EQ(surface.Pixel(cx, cy), 0x000000u);          // nothing inside
    EXPECT_EQ(surface.Pixel(cx, pos.top), 0xFFFFFFu);     // the white ring at the top edge

    const RECT& rpos = red->GetPos();
    surface.Paint(red);
    EXPECT_EQ(surface.Pixel((rpos.left + rpos.right) / 2, (rpos.top + rpos.bottom) / 2), kRed);
    EXPECT_NE(surface.Pixel(rpos.left + 1, rpos.top + 1), kRed);  // clipped to the circle
}

TEST_F(ControlsTest, RollSendsTextRollEndOnThe22ndTickInA20PixelBand) {
    auto* roll = W().Find<CRollUpTextUI>(L"roll");
    ASSERT_NE(roll, nullptr);
    ASSERT_EQ(roll->GetHeight(), 20);
    // The first paint only measures the text and each later one moves it by 1 pixel, so after 21
    // paints the offset is 20, the height of the band, and the roll is still on. The 22nd ends it
    // and sets the offset to 0. The count holds only for a roll that starts from offset 0, which
    // StartRoll does not set itself.
    roll->SetText(L"今日新闻");
    roll->StartRoll();
    MemorySurface surface(420, 200, RGB(255, 255, 255));
    // No message is pumped here, so only these paints advance the roll.
    for (int tick = 1; tick <= 21; ++tick) {
        surface.Paint(roll);
        ASSERT_EQ(W().Count(L"textrollend", L"roll"), 0) << tick;
        EXPECT_TRUE(roll->IsRolling());
    }
    EXPECT_GT(roll->GetMeasuredHeight(), 0);
    surface.Paint(roll);
    // Counted without pumping, so the notice must be sent during the paint and not posted.
    EXPECT_EQ(W().Count(L"textrollend", L"roll"), 1);
    EXPECT_FALSE(roll->IsRolling());
    EXPECT_EQ(roll->GetOffset(), 0);
    // A repaint after the roll does not start another one.
    surface.Paint(roll);
    EXPECT_EQ(W().Count(L"textrollend", L"roll"), 1);
}

TEST_F(ControlsTest, SetTextDuringARollMeasuresAgainAndContinuesFromTheOffset) {
    auto* roll = W().Find<CRollUpTextUI>(L"roll");
    roll->SetText(L"第一条");
    roll->StartRoll();
    MemorySurface surface(420, 200, RGB(255, 255, 255));
    for (int tick = 0; tick < 6; ++tick) surface.Paint(roll);  // measure + offset 5
    EXPECT_EQ(roll->GetOffset(), 5);
    roll->SetText(L"第二条");
    // A measured height of 0 makes the next paint measure again. That paint does not move the
    // text, so the offset reads 5 after it and 6 after the one that follows.
    EXPECT_EQ(roll->GetMeasuredHeight(), 0);
    surface.Paint(roll);
    EXPECT_GT(roll->GetMeasuredHeight(), 0);
    EXPECT_EQ(roll->GetOffset(), 5);
    surface.Paint(roll);
    EXPECT_EQ(roll->GetOffset(), 6);
    roll->StartRoll();  // leaves the offset: the next roll starts from there
    EXPECT_EQ(roll->GetOffset(), 6);
}

TEST_F(ControlsTest, RollTimerDrivesTheRollToItsEnd) {
    auto* roll = W().Find<CRollUpTextUI>(L"roll");
    roll->SetText(L"计时器");
    // Finish any roll left over, then run one on the real 50 ms timer.
    MemorySurface surface(420, 200, RGB(255, 255, 255));
    // An earlier test may have left a roll part way. Painting it to its end brings the offset to
    // 0, and Clear then drops that roll's notice, so the one counted below belongs to the timed
    // roll.
    roll->StartRoll();
    while (roll->IsRolling()) surface.Paint(roll);
    W().Clear();
    roll->StartRoll();
    // From offset 0 the roll takes 22 paints, about 22 x 50 = 1100 ms, well inside the 5 seconds.
    // The difference of two DWORDs stays right even when the tick count wraps to 0.
    DWORD start = ::GetTickCount();
    while (roll->IsRolling() && ::GetTickCount() - start < 5000) ctltest::Pump(20);
    EXPECT_FALSE(roll->IsRolling());
    EXPECT_EQ(W().Count(L"textrollend", L"roll"), 1);
}

TEST_F(ControlsTest, ReleaseInsideTheRollingLabelSendsClick) {
    auto* roll = W().Find<CRollUpTextUI>(L"roll");
    const RECT& pos = roll->GetPos();
    ctltest::SendMouse(H(), WM_MOUSEMOVE, pos.left + 10, pos.top + 10);
    ctltest::SendMouse(H(), WM_LBUTTONDOWN, pos.left + 10, pos.top + 10, MK_LBUTTON);
    ctltest::SendMouse(H(), WM_LBUTTONUP, pos.left + 10, pos.top + 10);
    ctltest::Pump(20);
    // Press and release inside the label make exactly one click; SetUp has cleared the notices of
    // earlier tests.
    EXPECT_EQ(W().Count(L"click", L"roll"), 1);
    Leave();
}

}  // namespace
