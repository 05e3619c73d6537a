// Skin reading: the zip archive, attribute values, image strings and the builder.
#include <gtest/gtest.h>

#include <vector>

#include <algorithm>
using std::max;
using std::min;
#include <objidl.h>
#include <gdiplus.h>

#include "UiTestSupport.h"
#include "ui/UIZip.h"

using namespace uitest;

namespace {

using TestSupport::SkinArchiveBytes;

class SkinTest : public ::testing::Test {
protected:
    // The archive is installed once for the suite, so that names such as builder.xml and
    // img/dot.png can be resolved. The SkinValues tests only parse strings and therefore do
    // without this fixture.
    static void SetUpTestSuite() { ASSERT_TRUE(UseSkinArchiveFromResource()); }
};

}  // namespace

TEST_F(SkinTest, Zip_ReadsDeflatedEntriesWithoutRegardToCaseOrSlash) {
    std::vector<unsigned char> zip = SkinArchiveBytes();
    ASSERT_FALSE(zip.empty());
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(zip.data(), zip.size()));
    std::vector<unsigned char> a, b;
    ASSERT_TRUE(archive.Read(L"img/dot.png", a));
    ASSERT_TRUE(archive.Read(L"IMG\\DOT.PNG", b));
    EXPECT_EQ(a, b);
    ASSERT_GT(a.size(), 8u);
    EXPECT_EQ(a[1], 'P');  // the PNG signature came out intact
    // The vector still holds the picture from the first read, so finding it empty afterwards shows
    // that a failed Read clears its output.
    EXPECT_FALSE(archive.Read(L"img/missing.png", a));
    EXPECT_TRUE(a.empty());
}

TEST_F(SkinTest, Zip_CorruptArchiveOrEntryGivesNotFoundNeverGarbage) {
    std::vector<unsigned char> zip = SkinArchiveBytes();
    ASSERT_FALSE(zip.empty());
    CZipArchive archive;
    EXPECT_FALSE(archive.Open(zip.data(), 10));  // too short to hold a directory
    // A zip file keeps its central directory at the end, so the first half alone has no directory
    // to open.
    std::vector<unsigned char> truncated(zip.begin(), zip.begin() + static_cast<long>(zip.size() / 2));
    EXPECT_FALSE(archive.Open(truncated.data(), truncated.size()));
    // A flipped byte inside the deflated data of the first entry: the entry fails its CRC.
    std::vector<unsigned char> damaged = zip;
    // The intact copy is opened first to learn the name of an entry, which the damaged copy is
    // then asked for.
    ASSERT_TRUE(archive.Open(damaged.data(), damaged.size()));
    std::vector<std::wstring> names = archive.Names();
    ASSERT_FALSE(names.empty());
    // A local header is 30 bytes plus the entry's name and extra field, so byte 60 lies in the
    // data only while the first name in the archive is short. The XOR mask is not zero, so the
    // byte is sure to change. The directory is untouched, which is why Open still succeeds and
    // only Read fails.
    damaged[60] ^= 0x5A;
    ASSERT_TRUE(archive.Open(damaged.data(), damaged.size()));
    std::vector<unsigned char> out;
    EXPECT_FALSE(archive.Read(names[0], out));
    EXPECT_TRUE(out.empty());
}

TEST(SkinValues, AttributeNumbersColoursAndPairs) {
    RECT rc = UIAttr::ParseRect(L"2,0,21,3");
    EXPECT_EQ(rc.left, 2);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 21);
    EXPECT_EQ(rc.bottom, 3);
    SIZE sz = UIAttr::ParseSize(L"16,16");
    EXPECT_EQ(sz.cx, 16);
    EXPECT_EQ(sz.cy, 16);
    EXPECT_EQ(UIAttr::ParseColor(L"#FFD67249"), 0xFFD67249u);
    EXPECT_EQ(UIAttr::ParseColor(L"0x80112233"), 0x80112233u);
    // Six digits carry no alpha, so the colour becomes opaque: FF00FF turns into FFFF00FF.
    EXPECT_EQ(UIAttr::ParseColor(L"FF00FF"), 0xFFFF00FFu);
    EXPECT_TRUE(UIAttr::ParseBool(L"true"));
    // Only the lower-case word counts as true.
    EXPECT_FALSE(UIAttr::ParseBool(L"TRUE"));
    // NextPair moves p past each pair it reads, so the calls must follow one another on the same
    // pointer. The third call meets a word with no equals sign and value, and ends the walk with
    // false.
    LPCTSTR p = L" width=\"55\"  text='a b' bad";
    CDuiString n, v;
    ASSERT_TRUE(UIAttr::NextPair(p, n, v));
    EXPECT_EQ(n, CDuiString(L"width"));
    EXPECT_EQ(v, CDuiString(L"55"));
    ASSERT_TRUE(UIAttr::NextPair(p, n, v));
    EXPECT_EQ(v, CDuiString(L"a b"));
    EXPECT_FALSE(UIAttr::NextPair(p, n, v));
}

TEST(SkinValues, ImageStringsAllowBlanksAroundEquals) {
    // The two flags say whether the text names that rectangle. Where a flag is false, the
    // rectangle beside it is a placeholder and is not compared.
    struct Case {
        const wchar_t* text;
        const wchar_t* file;
        bool dest;
        RECT rcDest;
        bool source;
        RECT rcSource;
    } cases[] = {
        {L"close.png", L"close.png", false, {}, false, {}},
        {L"file='a.png' dest='1,2,3,4' source='0,0,16,16'", L"a.png", true, {1, 2, 3, 4}, true, {0, 0, 16, 16}},
        {L"file = 'b.png'  dest = '5,8,21,24'", L"b.png", true, {5, 8, 21, 24}, false, {}},
        {L"file='icon.png'  dest='5,0,21,16' source='0,0,16,16'", L"icon.png", true, {5, 0, 21, 16}, true, {0, 0, 16, 16}},
    };
    for (const Case& c : cases) {
        TDrawInfo info = CRenderEngine::ParseImageString(c.text);
        EXPECT_EQ(info.sFile, CDuiString(c.file)) << c.text;
        EXPECT_EQ(info.bDest, c.dest) << c.text;
        EXPECT_EQ(info.bSource, c.source) << c.text;
        if (c.dest) {
            EXPECT_TRUE(::EqualRect(&info.rcDest, &c.rcDest)) << c.text;
        }
        if (c.source) {
            EXPECT_TRUE(::EqualRect(&info.rcSource, &c.rcSource)) << c.text;
        }
    }
}

TEST_F(SkinTest, Builder_WindowAttributesFontsStylesAndTree) {
    CPaintManagerUI pm;
    struct Callback : IDialogBuilderCallback {
        std::vector<std::wstring> asked;
        // Every class name the builder asks for is recorded, and only "custom" gets a control.
        // Returning null for the other name must not stop the build, as the checks on the finished
        // tree show.
        CControlUI* CreateControl(LPCTSTR cls) override {
            asked.push_back(cls);
            return _wcsicmp(cls, L"custom") == 0 ? new CLabelUI : nullptr;
        }
    } cb;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"builder.xml", nullptr, &cb, &pm);
    ASSERT_TRUE(root) << builder.GetLastErrorMessage().GetData();
    // The tree has to be attached before the FindControl calls below can search it through pm.
    pm.AttachDialog(root);
    EXPECT_EQ(pm.GetInitSize().cx, 300);
    EXPECT_EQ(pm.GetInitSize().cy, 200);
    EXPECT_EQ(pm.GetCaptionRect().bottom, 30);
    EXPECT_EQ(pm.GetSizeBox().bottom, 6);
    EXPECT_EQ(pm.GetRoundCorner().cx, 5);
    EXPECT_EQ(pm.GetMinInfo().cx, 200);
    EXPECT_EQ(pm.GetMaxInfo().cy, 600);
    EXPECT_TRUE(pm.IsShowShadow());
    EXPECT_EQ(root->GetBkColor(), 0xFF102030u);  // the Window's bkcolor lands on the root
    ASSERT_TRUE(pm.GetFontInfo(2));
    EXPECT_EQ(pm.GetFontInfo(2)->iSize, 16);
    EXPECT_TRUE(pm.GetFontInfo(2)->bBold);
    // First match of a repeated name; the Default list applied to every Button.
    CButtonUI* dup = static_cast<CButtonUI*>(pm.FindControl(L"dup"));
    ASSERT_TRUE(dup);
    EXPECT_EQ(dup->GetText(), CDuiString(L"first"));
    // The skin gives these two values through its Default list for Button, not on the button
    // itself.
    EXPECT_EQ(dup->GetFixedHeight(), 22);
    EXPECT_EQ(dup->GetTextColor(), 0xFF0000FFu);
    // Unknown elements go to the callback; one nobody knows yields nothing.
    EXPECT_EQ(cb.asked.size(), 2u);
    ASSERT_TRUE(pm.FindControl(L"custom"));
    EXPECT_EQ(pm.FindControl(L"nobody"), nullptr);
    CContainerUI* row = static_cast<CContainerUI*>(pm.FindControl(L"row"));
    EXPECT_EQ(row->GetCount(), 3);
    // The search below row finds the same object as the search over the whole tree, so the
    // callback's control really sits in that row.
    EXPECT_EQ(pm.FindSubControlByName(row, L"custom"), pm.FindControl(L"custom"));
    // GetInterface and GetClass.
    EXPECT_TRUE(dup->GetInterface(L"Button"));
    EXPECT_EQ(dup->GetInterface(L"Option"), nullptr);
    EXPECT_STREQ(dup->GetClass(), L"ButtonUI");
    CTabLayoutUI* tabs = static_cast<CTabLayoutUI*>(pm.FindControl(L"tabs")->GetInterface(L"TabLayout"));
    ASSERT_TRUE(tabs);
    // The second page is the selected one from the start, so page0 has to be hidden without any
    // SelectItem call.
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_FALSE(pm.FindControl(L"page0")->IsVisible());
    EXPECT_TRUE(pm.FindControl(L"page1")->IsVisible());
    // A named style applied to a control made in code.
    COptionUI* tab = new COptionUI;
    // The option joins the tree before its style is set, so it already belongs to pm when the
    // style's name has to be looked up.
    row->Add(tab);
    tab->SetAttribute(L"style", L"BrowserTabStyle");
    EXPECT_EQ(tab->GetFixedWidth(), 120);
    EXPECT_EQ(CDuiString(tab->GetGroup()), CDuiString(L"browsertab"));
    EXPECT_EQ(tab->GetFont(), 2);
    EXPECT_EQ(tab->GetTextPadding().right, 21);
}

TEST_F(SkinTest, Builder_MissingOrMalformedSkinGivesNoTree) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(L"no_such.xml", nullptr, nullptr, &pm), nullptr);
    EXPECT_FALSE(builder.GetLastErrorMessage().IsEmpty());
    // The Button is never closed, so the XML is malformed. The next call is well formed but holds
    // no control that could become the root.
    EXPECT_EQ(builder.Create(L"<Window><VerticalLayout><Button></Window>", nullptr, nullptr, &pm), nullptr);
    EXPECT_EQ(builder.Create(L"<Window size=\"10,10\"></Window>", nullptr, nullptr, &pm), nullptr);
    // Three failed builds with the same manager have left it without a root.
    EXPECT_EQ(pm.GetRoot(), nullptr);
}

TEST_F(SkinTest, Images_PngAndJpegDecodeFromArchiveAndMissingOnesAreNull) {
    CPaintManagerUI pm;
    const TImageInfo* png = pm.GetImage(L"img/dot.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->nX, 40);
    EXPECT_TRUE(png->alphaChannel);
    const TImageInfo* jpg = pm.GetImage(L"img/bk.jpg");
    ASSERT_TRUE(jpg);
    EXPECT_EQ(jpg->nX, 120);
    EXPECT_EQ(jpg->nY, 40);
    EXPECT_EQ(pm.GetImage(L"img/none.png"), nullptr);
    // Asking again shows that the first failure leaves nothing behind that a second request could
    // return as a picture.
    EXPECT_EQ(pm.GetImage(L"img/none.png"), nullptr);
    // The GDI+ loader for controls that draw with GDI+ themselves.
    Gdiplus::Image* image = CRenderEngine::GdiplusLoadImage(L"img/dot.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 40u);
    // The loaded image belongs to the caller, unlike the TImageInfo pointers above, which the test
    // does not free.
    delete image;
    EXPECT_EQ(CRenderEngine::GdiplusLoadImage(L"img/none.png"), nullptr);
}
