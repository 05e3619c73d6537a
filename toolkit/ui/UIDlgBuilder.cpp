/*
 * Turns skin XML into a tree of controls. Create takes the markup or a file name, brings it to
 * UTF-8 and parses it into the document held by Impl. For a Window root it first hands window
 * settings, fonts, default attribute lists and styles to the paint manager, since the controls
 * built afterwards draw on them. A recursive walk then makes one control per known element, asking
 * the stock table before the caller's callback, and adds each to its container. The caller gets
 * the first top-level control, or null.
 */
#include "ui/UIDlgBuilder.h"

#include <tinyxml2.h>

#include <cwchar>
#include <string>
#include <vector>

#include "ui/UIContainer.h"
#include "ui/UIControls.h"
#include "ui/UIEdit.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/UIRender.h"

#if __has_include("activex/UIActiveX.h")
#include "activex/UIActiveX.h"
// Set only when the header can be found; otherwise the element name falls through to the callback
// like any unknown one.
#define DUILIB_HAS_ACTIVEX 1
#endif
#if __has_include("activex/UIWebBrowser.h")
#include "activex/UIWebBrowser.h"
#define DUILIB_HAS_WEBBROWSER 1
#endif

namespace {

// Null and empty input both give an empty string, so the result of a missing XML attribute can be
// passed in directly.
CDuiString FromUtf8(const char* text) {
    if (!text || !*text) return CDuiString();
    int len = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (len <= 1) return CDuiString();
    // The length counts the terminator because the input length is -1: "ab" gives 3, so the string
    // is sized 2 and the second call writes its final zero over the string's own terminator.
    std::wstring out(static_cast<size_t>(len - 1), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], len);
    return CDuiString(std::move(out));
}

// Takes an explicit length, so no terminator is counted. Zero is handled first because the Windows
// call fails on a zero length.
std::string ToUtf8(const wchar_t* text, size_t n) {
    if (n == 0) return std::string();
    int len = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(len > 0 ? len : 0), '\0');
    if (len > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), &out[0], len, nullptr, nullptr);
    return out;
}

// Skin bytes to UTF-8 text: UTF-8 (with or without BOM) or UTF-16 LE with BOM.
std::string SkinBytesToUtf8(const std::vector<unsigned char>& data) {
    if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        // The two BOM bytes are dropped and the rest is halved into UTF-16 units; an odd last byte
        // is ignored, so 7 bytes give (7 - 2) / 2 = 2 units.
        return ToUtf8(reinterpret_cast<const wchar_t*>(data.data() + 2), (data.size() - 2) / 2);
    }
    size_t skip = (data.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) ? 3 : 0;
    return std::string(reinterpret_cast<const char*>(data.data()) + skip, data.size() - skip);
}

// Ignores case, so "button" and "Button" name the same element. Neither pointer may be null.
bool Is(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b) == 0; }

}  // namespace

struct CDialogBuilder::Impl {
    tinyxml2::XMLDocument doc;
};

CDialogBuilder::CDialogBuilder() : m_pImpl(new Impl) {}
CDialogBuilder::~CDialogBuilder() { delete m_pImpl; }

// Returns a new control that the caller owns, or null for a null or unknown name, which lets the
// builder try its callback next.
CControlUI* CDialogBuilder::CreateStockControl(LPCTSTR c) {
    if (!c) return nullptr;
    if (Is(c, L"Control")) return new CControlUI;
    if (Is(c, L"Container")) return new CContainerUI;
    if (Is(c, L"VerticalLayout")) return new CVerticalLayoutUI;
    if (Is(c, L"HorizontalLayout")) return new CHorizontalLayoutUI;
    if (Is(c, L"TileLayout")) return new CTileLayoutUI;
    if (Is(c, L"TabLayout")) return new CTabLayoutUI;
    if (Is(c, L"ChildLayout")) return new CChildLayoutUI;
    if (Is(c, L"Label")) return new CLabelUI;
    if (Is(c, L"Text")) return new CTextUI;
    if (Is(c, L"Button")) return new CButtonUI;
    if (Is(c, L"Option")) return new COptionUI;
    if (Is(c, L"CheckBox")) return new CCheckBoxUI;
    if (Is(c, L"Edit")) return new CEditUI;
    if (Is(c, L"Progress")) return new CProgressUI;
    if (Is(c, L"Combo")) return new CComboUI;
    if (Is(c, L"List")) return new CListUI;
    if (Is(c, L"ListHeader")) return new CListHeaderUI;
    if (Is(c, L"ListHeaderItem")) return new CListHeaderItemUI;
    if (Is(c, L"ListLabelElement")) return new CListLabelElementUI;
    if (Is(c, L"ListContainerElement")) return new CListContainerElementUI;
    if (Is(c, L"Menu")) return new CMenuUI;
    if (Is(c, L"MenuElement")) return new CMenuElementUI;
#ifdef DUILIB_HAS_ACTIVEX
    if (Is(c, L"ActiveX")) return new CActiveXUI;
#endif
#ifdef DUILIB_HAS_WEBBROWSER
    if (Is(c, L"WebBrowser")) return new CWebBrowserUI;
#endif
    return nullptr;
}

namespace {

// Attributes are applied in document order and unknown names are ignored; bkcolor and bkimage are
// dealt with in Create.
void ApplyWindowAttributes(const tinyxml2::XMLElement* win, CPaintManagerUI* pm) {
    for (const tinyxml2::XMLAttribute* a = win->FirstAttribute(); a; a = a->Next()) {
        CDuiString name = FromUtf8(a->Name());
        CDuiString value = FromUtf8(a->Value());
        if (name == L"size") {
            SIZE sz = UIAttr::ParseSize(value);
            pm->SetInitSize(sz.cx, sz.cy);
        } else if (name == L"sizebox") {
            RECT rc = UIAttr::ParseRect(value);
            pm->SetSizeBox(rc);
        } else if (name == L"caption") {
            RECT rc = UIAttr::ParseRect(value);
            pm->SetCaptionRect(rc);
        } else if (name == L"roundcorner") {
            SIZE sz = UIAttr::ParseSize(value);
            pm->SetRoundCorner(sz.cx, sz.cy);
        } else if (name == L"mininfo") {
            SIZE sz = UIAttr::ParseSize(value);
            pm->SetMinInfo(sz.cx, sz.cy);
        } else if (name == L"maxinfo") {
            SIZE sz = UIAttr::ParseSize(value);
            pm->SetMaxInfo(sz.cx, sz.cy);
        } else if (name == L"alpha") {
            pm->SetTransparent(UIAttr::ParseInt(value));
        } else if (name == L"bktrans") {
            pm->SetBackgroundTransparent(UIAttr::ParseBool(value));
        } else if (name == L"disabledfontcolor") {
            pm->SetDefaultDisabledColor(UIAttr::ParseColor(value));
        } else if (name == L"defaultfontcolor") {
            pm->SetDefaultFontColor(UIAttr::ParseColor(value));
        } else if (name == L"linkfontcolor") {
            pm->SetDefaultLinkFontColor(UIAttr::ParseColor(value));
        } else if (name == L"selectedcolor") {
            pm->SetDefaultSelectedBkColor(UIAttr::ParseColor(value));
        } else if (name == L"shadow" || name == L"showshadow") {
            pm->SetShowShadow(UIAttr::ParseBool(value));
        } else if (name == L"shadowimage") {
            pm->SetShadowImage(value);
            // An image switches the shadow on by itself. With showshadow="false" written after
            // shadowimage the last call turns it off; written before, this call comes last.
            pm->SetShowShadow(true);
        }
    }
}

}  // namespace

// The second parameter is ignored. Callback, manager and parent may each be null: without a
// manager the window settings are skipped, and without a parent the result is attached to nothing
// and is left to the caller.
CControlUI* CDialogBuilder::Create(LPCTSTR xml, LPCTSTR, IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
    m_sError.Empty();
    if (!xml || !*xml) {
        m_sError = L"no skin";
        return nullptr;
    }
    std::string text;
    const wchar_t* p = xml;
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n') ++p;
    // The first character after leading blanks decides: "  <Window/>" is markup, "main.xml" is a
    // file name.
    if (*p == L'<') {
        text = ToUtf8(p, std::wcslen(p));
    } else {
        std::vector<unsigned char> data;
        if (!CPaintManagerUI::LoadSkinFile(xml, data)) {
            m_sError = CDuiString(L"skin file not found: ") + xml;
            return nullptr;
        }
        text = SkinBytesToUtf8(data);
    }
    m_pImpl->doc.Clear();
    if (m_pImpl->doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        m_sError = CDuiString(L"malformed skin: ") + FromUtf8(m_pImpl->doc.ErrorStr());
        return nullptr;
    }
    const tinyxml2::XMLElement* root = m_pImpl->doc.RootElement();
    if (!root) return nullptr;

    struct Builder {
        IDialogBuilderCallback* callback;
        CPaintManagerUI* pm;
        int nextFont = 0;

        // Builds the children of node, depth first, and returns the first one kept at this level.
        // The element passed in gets no control itself.
        CControlUI* Parse(const tinyxml2::XMLElement* node, CControlUI* parent) {
            CControlUI* first = nullptr;
            for (const tinyxml2::XMLElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
                CDuiString cls = FromUtf8(e->Name());
                // These elements carry settings, not controls; they are skipped here together with
                // anything nested in them.
                if (Is(cls, L"Image") || Is(cls, L"Font") || Is(cls, L"Default") || Is(cls, L"Style") ||
                    Is(cls, L"Include"))
                    continue;
                CControlUI* ctrl = CDialogBuilder::CreateStockControl(cls);
                // The callback is asked second, so it can add classes but not replace a stock one.
                if (!ctrl && callback) ctrl = callback->CreateControl(cls);
                // The element's children are dropped with it.
                if (!ctrl) continue;  // an element nobody knows yields no control
                // The parent is null because the control joins its container only further down.
                if (pm) ctrl->SetManager(pm, nullptr, false);
                if (pm) {
                    LPCTSTR defaults = pm->GetDefaultAttributeList(cls);
                    // Class defaults go in before the element's own attributes, so with a default
                    // height of 20 and height="30" on the element, 30 is set last.
                    if (defaults) ctrl->ApplyAttributeList(defaults);
                }
                for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
                    ctrl->SetAttribute(FromUtf8(a->Name()), FromUtf8(a->Value()));
                // Children are added to ctrl before ctrl is added to its parent, so a container
                // receives a finished subtree.
                if (e->FirstChildElement()) Parse(e, ctrl);
                if (parent) {
                    IContainerUI* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
                    if (!container || !container->Add(ctrl)) {
                        // A parent that is no container, or that refuses the control, leaves it
                        // without an owner, so it is freed here and never becomes the returned
                        // first control.
                        delete ctrl;
                        continue;
                    }
                }
                if (!first) first = ctrl;
            }
            return first;
        }
    } builder{pCallback, pManager};

    CControlUI* bkHolder = nullptr;
    CDuiString winBkColor, winBkImage;
    const tinyxml2::XMLElement* body = root;
    if (Is(FromUtf8(root->Name()), L"Window")) {
        if (pManager) {
            ApplyWindowAttributes(root, pManager);
            // This pass runs before any control is built, so a Default element applies even to
            // controls written above it.
            for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
                CDuiString cls = FromUtf8(e->Name());
                if (Is(cls, L"Font")) {
                    // A font without an id takes the one after the previous font: no id, id 5, no
                    // id gives 0, 5, 6.
                    int id = e->Attribute("id") ? e->IntAttribute("id") : builder.nextFont;
                    builder.nextFont = id + 1;
                    CDuiString face = FromUtf8(e->Attribute("name"));
                    int size = e->IntAttribute("size", 12);
                    // The null check must come first, as std::string can't be built from null.
                    // Only the exact text "true" counts; "True" and "1" mean false.
                    bool bold = e->Attribute("bold") && std::string(e->Attribute("bold")) == "true";
                    bool underline = e->Attribute("underline") && std::string(e->Attribute("underline")) == "true";
                    bool italic = e->Attribute("italic") && std::string(e->Attribute("italic")) == "true";
                    bool def = e->Attribute("default") && std::string(e->Attribute("default")) == "true";
                    pManager->AddFont(id, face, size, bold, underline, italic);
                    if (def) pManager->SetDefaultFont(face, size, bold, underline, italic);
                } else if (Is(cls, L"Default")) {
                    pManager->AddDefaultAttributeList(FromUtf8(e->Attribute("name")), FromUtf8(e->Attribute("value")));
                } else if (Is(cls, L"Style")) {
                    pManager->AddStyle(FromUtf8(e->Attribute("name")), FromUtf8(e->Attribute("value")));
                }
            }
        }
        // Read even without a manager, because these two end up on a control.
        winBkColor = FromUtf8(root->Attribute("bkcolor"));
        winBkImage = FromUtf8(root->Attribute("bkimage"));
    } else {
        // A skin without a Window element (a menu, a child layout): the root element is the control.
        body = nullptr;
    }
    CControlUI* result = nullptr;
    if (body) {
        result = builder.Parse(body, pParent);
    } else {
        // The document node holds the root element.
        tinyxml2::XMLElement* holder = m_pImpl->doc.NewElement("Holder");
        // Taken before the holder is inserted, since RootElement would return the holder
        // afterwards. The holder is needed because Parse visits only the children of its node and
        // would pass over the root.
        tinyxml2::XMLNode* moved = m_pImpl->doc.RootElement();
        m_pImpl->doc.InsertFirstChild(holder);
        // tinyxml2 unlinks the node from its old place when it is inserted here.
        holder->InsertEndChild(moved);
        result = builder.Parse(holder, pParent);
    }
    bkHolder = result;
    // Only the first top-level control receives the background. A colour of 0 counts as unset.
    if (bkHolder) {
        // Window-level background: painted by the root unless it has its own.
        if (!winBkColor.IsEmpty() && bkHolder->GetBkColor() == 0) bkHolder->SetBkColor(UIAttr::ParseColor(winBkColor));
        if (!winBkImage.IsEmpty() && CDuiString(bkHolder->GetBkImage()).IsEmpty()) bkHolder->SetBkImage(winBkImage);
    }
    // Also reached when the skin parsed well but each top-level element was skipped or refused.
    if (!result) m_sError = L"skin holds no control";
    return result;
}
