// Layout geometry of the linear, tab and tile layouts, computed without a window.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace {

// Parses the XML and lays the tree out inside rc, so positions can be read as soon as the
// constructor returns. The manager is a member because Pos looks names up through it afterwards.
// When the XML yields no tree, root stays null and no layout runs, so a caller has to test root
// first.
struct Built {
    CPaintManagerUI pm;
    CControlUI* root = nullptr;
    explicit Built(const wchar_t* xml, RECT rc) {
        CDialogBuilder b;
        root = b.Create(xml, nullptr, nullptr, &pm);
        if (root) {
            pm.AttachDialog(root);
            root->SetPos(rc, false);
        }
    }
    // An unknown name gives -1,-1,-1,-1, which none of the expected rectangles here uses, so a
    // misspelt name shows up as a failed comparison.
    RECT Pos(const wchar_t* name) {
        CControlUI* c = pm.FindControl(name);
        return c ? c->GetPos() : RECT{-1, -1, -1, -1};
    }
};

struct Expect {
    const wchar_t* name;
    RECT rc;
};

// A failed ASSERT_TRUE leaves only this helper, so the calling test still goes on to its next
// Check.
void Check(const wchar_t* xml, RECT area, std::initializer_list<Expect> expects) {
    Built b(xml, area);
    ASSERT_TRUE(b.root) << xml;
    for (const Expect& e : expects) {
        RECT got = b.Pos(e.name);
        EXPECT_TRUE(::EqualRect(&got, &e.rc)) << "control " << std::string(e.name, e.name + wcslen(e.name)).c_str()
                                              << " at " << got.left << "," << got.top << "," << got.right << ","
                                              << got.bottom << " in " << std::string(xml, xml + wcslen(xml)).c_str();
    }
}

}  // namespace

TEST(Layout, HorizontalSharesFreeWidthAmongUnsizedChildren) {
    // Of 400 pixels a takes 100; the other 300 are split into 150 each, so b ends at 250 and c at
    // 400.
    Check(L"<HorizontalLayout><Control name=\"a\" width=\"100\"/><Control name=\"b\"/><Control name=\"c\"/></HorizontalLayout>",
          {0, 0, 400, 50}, {{L"a", {0, 0, 100, 50}}, {L"b", {100, 0, 250, 50}}, {L"c", {250, 0, 400, 50}}});
    // The odd pixel goes to the last stretching child, so the row is filled exactly.
    Check(L"<HorizontalLayout><Control name=\"a\"/><Control name=\"b\"/></HorizontalLayout>", {0, 0, 101, 10},
          {{L"a", {0, 0, 50, 10}}, {L"b", {50, 0, 101, 10}}});
}

TEST(Layout, PaddingInsetAndChildPaddingAreKeptFree) {
    // Across, inset 10 plus left padding 2 starts a at 12; it ends at 62, and right padding 6 plus
    // childpadding 4 start b at 72. Down, a runs from 5 + 3 = 8 to 35 - 1 = 34.
    Check(L"<HorizontalLayout inset=\"10,5,10,5\" childpadding=\"4\">"
          L"<Control name=\"a\" width=\"50\" padding=\"2,3,6,1\"/><Control name=\"b\"/></HorizontalLayout>",
          {0, 0, 200, 40}, {{L"a", {12, 8, 62, 34}}, {L"b", {72, 5, 190, 35}}});
    // The stretching b gets 200 - 20 - 30 - 2 * 10 = 130 pixels, from 30 to 160.
    Check(L"<VerticalLayout childpadding=\"10\"><Control name=\"a\" height=\"20\"/><Control name=\"b\"/>"
          L"<Control name=\"c\" height=\"30\" width=\"40\"/></VerticalLayout>",
          {0, 0, 100, 200}, {{L"a", {0, 0, 100, 20}}, {L"b", {0, 30, 100, 160}}, {L"c", {0, 170, 40, 200}}});
}

TEST(Layout, MinAndMaxBoundStretchingChildren) {
    // A minimum wins over the space at hand: after a is capped at 30, b still gets 300 and runs
    // past the area's right edge at 200.
    Check(L"<HorizontalLayout><Control name=\"a\" maxwidth=\"30\"/><Control name=\"b\" minwidth=\"300\"/></HorizontalLayout>",
          {0, 0, 200, 10}, {{L"a", {0, 0, 30, 10}}, {L"b", {30, 0, 330, 10}}});
}

TEST(Layout, HiddenChildrenTakeNoSpaceAndFloatingOnesUseTheirPos) {
    // The area starts at 100,100 to show that a floating pos counts from the parent's corner: 10 +
    // 100 = 110 and 5 + 100 = 105.
    Check(L"<HorizontalLayout><Control name=\"a\" width=\"50\" visible=\"false\"/><Control name=\"b\"/>"
          L"<Control name=\"f\" float=\"true\" pos=\"10,5,30,25\"/></HorizontalLayout>",
          {100, 100, 300, 150}, {{L"b", {100, 100, 300, 150}}, {L"f", {110, 105, 130, 125}}});
}

TEST(Layout, LabelWithoutHeightTakesItsFontHeightInAColumn) {
    Built b(L"<VerticalLayout><Label name=\"l\" text=\"x\"/><Control name=\"rest\"/></VerticalLayout>", {0, 0, 100, 100});
    ASSERT_TRUE(b.root);
    // The font's height is read at run time, since it depends on the font in use.
    LONG fontH = b.pm.GetDefaultFontInfo()->tm.tmHeight;
    RECT l = b.Pos(L"l");
    EXPECT_EQ(l.bottom - l.top, fontH + 4);
    EXPECT_EQ(b.Pos(L"rest").top, l.bottom);
}

TEST(Layout, TabShowsOnlySelectedPageAndTileMakesAGrid) {
    Built tab(L"<TabLayout inset=\"1,1,1,1\"><Control name=\"p0\"/><Control name=\"p1\"/></TabLayout>", {0, 0, 50, 50});
    ASSERT_TRUE(tab.root);
    CTabLayoutUI* t = static_cast<CTabLayoutUI*>(tab.root);
    EXPECT_EQ(t->GetCurSel(), 0);
    RECT p0 = tab.Pos(L"p0");
    RECT expect = {1, 1, 49, 49};
    EXPECT_TRUE(::EqualRect(&p0, &expect));
    t->SelectItem(1);
    EXPECT_FALSE(tab.pm.FindControl(L"p0")->IsVisible());
    EXPECT_TRUE(tab.pm.FindControl(L"p1")->IsVisible());
    // Each column is (210 - 10) / 2 = 100 wide, and c wraps to a second row at 20 + 10 = 30.
    Check(L"<TileLayout columns=\"2\" childpadding=\"10\"><Control name=\"a\" height=\"20\"/><Control name=\"b\" height=\"20\"/>"
          L"<Control name=\"c\" height=\"20\"/></TileLayout>",
          {0, 0, 210, 100}, {{L"a", {0, 0, 100, 20}}, {L"b", {110, 0, 210, 20}}, {L"c", {0, 30, 100, 50}}});
}
