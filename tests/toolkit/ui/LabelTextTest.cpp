// Labels in real windows: widths that follow the text ("autocalcwidth"), and the HTML text's line
// breaks (<br>) and word wrap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "WindowPicture.h"

using namespace uitest;

namespace {

class LabelTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseSkinArchiveFromResource()); }
};

// One line of the default font, in the window's own DC.
int PlainWidth(TestWindow& w, const wchar_t* text) {
    RECT rc = {0, 0, 0x7FFF, 0x7FFF};
    CRenderEngine::DrawText(w.PM().GetPaintDC(), &w.PM(), rc, text, 0, -1, DT_SINGLELINE | DT_CALCRECT);
    return rc.right - rc.left;
}

int LineHeight(TestWindow& w) { return w.PM().GetDefaultFontInfo()->tm.tmHeight; }

// The HTML text measured as a label would lay it out in a box wrapWidth wide.
SIZE MeasureHtml(TestWindow& w, const wchar_t* text, UINT style, int wrapWidth) {
    RECT rc = {0, 0, wrapWidth, 0x7FFF};
    CRenderEngine::DrawHtmlText(w.PM().GetPaintDC(), &w.PM(), rc, text, 0xFF000000, -1, style | DT_CALCRECT);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

// The window's client pixels, painted through WM_PRINTCLIENT.
using Capture = TestSupport::WindowPicture;

}  // namespace

TEST_F(LabelTextTest, AutoCalcWidth_LabelsTakeTheirTextWidthAndFollowNewText) {
    // An account row's game column: name and server at either end, a stretch between.
    TestWindow w(L"<Window size=\"300,100\"><VerticalLayout><HorizontalLayout height=\"30\" width=\"160\">"
                 L"<Label name=\"game\" padding=\"10,0,0,0\" autocalcwidth=\"true\" text=\"神曲\"/>"
                 L"<Control name=\"gap\"/>"
                 L"<Label name=\"server\" padding=\"0,0,10,0\" autocalcwidth=\"true\" textpadding=\"2,0,3,0\" text=\"双线1服\"/>"
                 L"</HorizontalLayout><Control/></VerticalLayout></Window>");
    ASSERT_TRUE(w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    CLabelUI* game = w.Find<CLabelUI>(L"game");
    CLabelUI* server = w.Find<CLabelUI>(L"server");
    ASSERT_TRUE(game && server && game->IsAutoCalcWidth());
    RECT g = game->GetPos(), s = server->GetPos(), gap = w.Find<CControlUI>(L"gap")->GetPos();
    EXPECT_EQ(g.left, 10);
    EXPECT_EQ(g.right - g.left, PlainWidth(w, L"神曲"));
    EXPECT_EQ(s.right, 150);
    EXPECT_EQ(s.right - s.left, PlainWidth(w, L"双线1服") + 5);  // text padding included
    EXPECT_EQ(gap.left, g.right);
    EXPECT_EQ(gap.right, s.left);
    // A new text lays the row out again; an empty one keeps (almost) no room.
    game->SetText(L"大闹天宫");
    w.ForceLayout();
    EXPECT_EQ(game->GetPos().right - game->GetPos().left, PlainWidth(w, L"大闹天宫"));
    EXPECT_EQ(w.Find<CControlUI>(L"gap")->GetPos().left, game->GetPos().right);
    server->SetText(L"");
    w.ForceLayout();
    EXPECT_EQ(server->GetPos().right - server->GetPos().left, 5);
    EXPECT_EQ(server->GetPos().right, 150);
    // Shown as HTML, the tags take no width.
    game->SetShowHtml(true);
    game->SetText(L"<b>神</b>曲");
    w.ForceLayout();
    RECT want = {0, 0, 0x7FFF, 0x7FFF};
    CRenderEngine::DrawHtmlText(w.PM().GetPaintDC(), &w.PM(), want, L"<b>神</b>曲", 0, -1, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(game->GetPos().right - game->GetPos().left, want.right);
    EXPECT_LT(want.right, PlainWidth(w, L"<b>神</b>曲"));
    ::DestroyWindow(w);
}

TEST_F(LabelTextTest, HtmlLines_BreaksAndWrapAsAPersonWouldReadThem) {
    TestWindow w(L"<Window size=\"200,100\"><VerticalLayout><Label name=\"l\" text=\"x\"/></VerticalLayout></Window>");
    ASSERT_TRUE(w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    const int h = LineHeight(w);
    const UINT multi = DT_WORDBREAK;
    const UINT single = DT_SINGLELINE | DT_VCENTER;
    const int ab = PlainWidth(w, L"alpha beta");
    const int alpha = PlainWidth(w, L"alpha");
    const int word = std::max(alpha, std::max(PlainWidth(w, L"beta"), PlainWidth(w, L"gamma")));  // the widest
    const int yi3 = PlainWidth(w, L"一二三");
    const int abcde = PlainWidth(w, L"abcde");
    const int kAtMostWrap = -1, kAnyWidth = -2;
    struct Case {
        const wchar_t* text;
        UINT style;
        int wrap;
        int lines;
        int width;  // or kAtMostWrap, kAnyWidth
    } cases[] = {
        {L"第一行<br>第二行", multi, 1000, 2, PlainWidth(w, L"第一行")},
        {L"第一行<br/>第二行", multi, 1000, 2, PlainWidth(w, L"第一行")},
        {L"第一行<BR>第二行", multi, 1000, 2, PlainWidth(w, L"第一行")},
        {L"第一行<n>第二行", multi, 1000, 2, PlainWidth(w, L"第一行")},
        // One line when the label is single-line: the break is dropped, nothing else changes.
        {L"ab<br>cd", single, 1000, 1, PlainWidth(w, L"abcd")},
        {L"a<br><br>b", multi, 1000, 3, PlainWidth(w, L"a")},
        {L"a<br>", multi, 1000, 1, PlainWidth(w, L"a")},
        // Wrapped at the last blank that fits; the blank takes no room at the line's end.
        {L"alpha beta gamma", multi, ab + 2, 2, ab},
        {L"alpha beta gamma", multi, word + 2, 3, word},
        {L"alpha <b>beta</b> gamma", multi, 1000, 1, kAnyWidth},
        // CJK text breaks between any two characters; a word longer than the line is cut.
        {L"一二三四五六", multi, yi3 + 1, 2, yi3},
        {L"abcdefghij", multi, abcde + 1, 2, kAtMostWrap},
        // Without DT_WORDBREAK a multi-line text does not wrap.
        {L"alpha beta gamma", 0, alpha + 2, 1, PlainWidth(w, L"alpha beta gamma")},
    };
    for (const Case& c : cases) {
        SIZE sz = MeasureHtml(w, c.text, c.style, c.wrap);
        std::string label(c.text, c.text + wcslen(c.text));
        EXPECT_EQ(sz.cy, c.lines * h) << label << " in " << c.wrap;
        if (c.width >= 0) {
            EXPECT_EQ(sz.cx, c.width) << label;
        } else if (c.width == kAtMostWrap) {
            EXPECT_LE(sz.cx, c.wrap) << label;
        }
    }
    ::DestroyWindow(w);
}

TEST_F(LabelTextTest, HtmlLines_PaintedBreakIsAPlainNewLineAndWrapStaysInsideTheLabel) {
    const wchar_t skin[] =
        L"<Window size=\"240,200\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
        L"<Label name=\"br\" height=\"40\" width=\"120\" showhtml=\"true\" multiline=\"true\" valign=\"top\" textcolor=\"#FF000000\" text=\"xy&lt;br&gt;yx\"/>"
        L"<Label name=\"n\" height=\"40\" width=\"120\" showhtml=\"true\" multiline=\"true\" valign=\"top\" textcolor=\"#FF000000\" text=\"xy&lt;n&gt;yx\"/>"
        L"<Label name=\"wrap\" height=\"80\" width=\"60\" showhtml=\"true\" multiline=\"true\" valign=\"top\" textcolor=\"#FF000000\""
        L" text=\"更新内容：修复了若干问题，&lt;b&gt;提升&lt;/b&gt;了稳定性\"/>"
        L"<Control/></VerticalLayout></Window>";
    TestWindow w(skin);
    ASSERT_TRUE(w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    Capture shot(w);
    const DWORD white = 0xFFFFFF;
    const int h = LineHeight(w);
    RECT br = w.Find<CControlUI>(L"br")->GetPos();
    RECT n = w.Find<CControlUI>(L"n")->GetPos();
    // <br> draws exactly what <n> draws (in particular, not a bold second line).
    ASSERT_GT(shot.Ink(br, white), 0);
    EXPECT_EQ(shot.Area(br), shot.Area(n));
    RECT secondLine = {br.left, br.top + h, br.right, br.top + 2 * h};
    EXPECT_GT(shot.Ink(secondLine, white), 0);
    // The wrapped text fills several lines of its 60-pixel label and nothing to its right.
    RECT wrap = w.Find<CControlUI>(L"wrap")->GetPos();
    RECT third = {wrap.left, wrap.top + 2 * h, wrap.right, wrap.top + 3 * h};
    EXPECT_GT(shot.Ink(third, white), 0);
    RECT right = {wrap.right, wrap.top, 240, wrap.bottom};
    EXPECT_EQ(shot.Ink(right, white), 0);
    ::DestroyWindow(w);
}
