// CPageView: the browser stand-in's window, a plain rendering of the current page. Text,
// headings and image alt texts are drawn; links, buttons and form fields are real child
// controls (owner-drawn buttons for links, EDIT controls for text and password fields), so
// they take the mouse, Tab moves the focus through them in document order and Enter activates
// the focused one. Every key press in the page is first offered to the host through the
// browser. WM_GETOBJECT answers an IAccessible whose children are the page's elements with an
// id (named by id; accDoDefaultAction clicks, accValue reads and fills fields). No CSS: a
// style of display:none hides an element and nothing else is read.
//
// Controls: one per rendered link/button/input/textarea, created on layout, kept while their
// element stays in the page. Messages: WM_PAINT, WM_SIZE, WM_COMMAND/WM_DRAWITEM (controls),
// WM_VSCROLL/WM_MOUSEWHEEL, WM_CONTEXTMENU, WM_KEYDOWN, WM_SETFOCUS, WM_GETOBJECT.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HtmlDocument.h"
#include "tools/system/ScopedHandle.h"

class CWebBrowserStandin;
struct PageState;

class CPageView {
public:
    explicit CPageView(CWebBrowserStandin* browser);
    ~CPageView();
    CPageView(const CPageView&) = delete;
    CPageView& operator=(const CPageView&) = delete;

    bool Create(HWND parent, const RECT& rect, bool visible);
    HWND Handle() const { return m_hwnd; }
    void SetRect(const RECT& rect);
    // Shows a new document: all controls of the previous one go.
    void SetPage(std::shared_ptr<PageState> page);
    void Relayout();

    HWND ControlOf(const HtmlNode* node) const;
    // Element of a control window, or null.
    std::shared_ptr<HtmlNode> NodeOf(HWND control) const;
    // Elements with an id, in document order (what accessibility clients see).
    std::vector<std::shared_ptr<HtmlNode>> ElementsWithId() const;
    bool IsInPage(HWND hwnd) const;

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    struct Run {
        RECT rect;
        std::wstring text;
        int font;
    };
    struct LayoutState;

    static LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc);
    // Closes the line being filled: its runs and controls centred in a line of that height, and
    // the next line started below it.
    void EndLine(LayoutState& state, int height);
    void LayoutNode(const std::shared_ptr<HtmlNode>& node, LayoutState& state, int font);
    void PlaceText(const std::wstring& text, LayoutState& state, int font);
    void PlaceControl(const std::shared_ptr<HtmlNode>& node, LayoutState& state, int width, int height);
    HWND MakeControl(const std::shared_ptr<HtmlNode>& node);
    void MoveFocus(HWND from, bool backwards);
    void Activate(HWND control);
    void ApplyScroll();
    void DrawLink(const DRAWITEMSTRUCT& item);
    bool OfferKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    CWebBrowserStandin* m_browser;
    HWND m_hwnd = nullptr;
    std::shared_ptr<PageState> m_page;
    CScopedGdiObject<HFONT> m_fonts[6];  // normal, bold, h1, h2, h3, link
    std::vector<Run> m_runs;
    std::map<HWND, std::shared_ptr<HtmlNode>> m_controls;
    std::map<const HtmlNode*, HWND> m_controlOf;
    std::map<HWND, RECT> m_controlRects;  // page coordinates
    std::vector<HWND> m_tabOrder;
    int m_contentHeight = 0;
    int m_scroll = 0;
    bool m_layoutPending = false;
};

// The accessibility object of a page window (PageAccessible.cpp).
IUnknown* CreatePageAccessible(CWebBrowserStandin* browser);

void RegisterPageViewClass();
void UnregisterPageViewClass();
