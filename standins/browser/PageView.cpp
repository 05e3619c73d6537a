#include "PageView.h"

#include <oleacc.h>

#include <algorithm>
#include <functional>
#include <set>

#include "WebBrowserStandin.h"

namespace {

const wchar_t kPageClass[] = L"KelvoBrowserPage";
const wchar_t kOldProcProp[] = L"KelvoBrowserOldProc";
const wchar_t kViewProp[] = L"KelvoBrowserView";
constexpr int kMargin = 8;
constexpr int kFontCount = 6;
enum { kFontNormal, kFontBold, kFontH1, kFontH2, kFontH3, kFontLink };

bool IsCjk(wchar_t c) { return c >= 0x2E80 && c < 0xFF00 ? true : (c >= 0xFF00 && c <= 0xFFEF); }
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0x00A0 || c == L'\f'; }

std::wstring LowerNoBlanks(const std::wstring& s) {
    std::wstring out;
    for (wchar_t c : s) {
        if (c == L' ' || c == L'\t') continue;
        out += static_cast<wchar_t>(towlower(c));
    }
    return out;
}

bool IsHidden(const HtmlNode& node) {
    if (node.Attribute(L"hidden")) return true;
    const std::wstring* style = node.Attribute(L"style");
    if (style && LowerNoBlanks(*style).find(L"display:none") != std::wstring::npos) return true;
    if (node.tag == L"input" && LowerNoBlanks(node.AttributeOr(L"type")) == L"hidden") return true;
    return false;
}

std::wstring InputType(const HtmlNode& node) {
    std::wstring t = LowerNoBlanks(node.AttributeOr(L"type", L"text"));
    return t.empty() ? L"text" : t;
}

bool IsTextInput(const HtmlNode& node) {
    if (node.tag != L"input") return false;
    std::wstring t = InputType(node);
    return t != L"submit" && t != L"button" && t != L"reset" && t != L"checkbox" && t != L"radio" &&
           t != L"hidden" && t != L"image" && t != L"file";
}

HFONT MakeFont(const wchar_t* face, int height, bool bold, bool underline) {
    LOGFONTW lf = {};
    lf.lfHeight = -height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = underline ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

// A face that has Chinese glyphs here or on Windows, else the GUI font's face.
std::wstring ChooseFace() {
    static const wchar_t* const kFaces[] = {L"Microsoft YaHei", L"WenQuanYi Zen Hei", L"Noto Sans CJK SC", L"SimSun"};
    HDC dc = GetDC(nullptr);
    std::wstring chosen;
    for (const wchar_t* face : kFaces) {
        CScopedGdiObject<HFONT> f(MakeFont(face, 15, false, false));
        HGDIOBJ old = SelectObject(dc, f.Get());
        wchar_t got[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, got);
        SelectObject(dc, old);
        if (_wcsicmp(got, face) == 0) {
            chosen = face;
            break;
        }
    }
    ReleaseDC(nullptr, dc);
    if (chosen.empty()) {
        LOGFONTW lf = {};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        chosen = lf.lfFaceName;
    }
    return chosen;
}

}  // namespace

struct CPageView::LayoutState {
    HDC dc = nullptr;
    int left = kMargin, right = 0, x = kMargin, y = kMargin;
    int lineHeight = 0;
    bool lineStart = true;
    bool pendingSpace = false;
    struct Entry {
        int run;  // index into m_runs, or -1
        HWND control;
        int height;
    };
    std::vector<Entry> line;
    std::set<HWND> used;
    int fontHeight[kFontCount] = {};
};

CPageView::CPageView(CWebBrowserStandin* browser) : m_browser(browser) {
    std::wstring face = ChooseFace();
    m_fonts[kFontNormal].Reset(MakeFont(face.c_str(), 15, false, false));
    m_fonts[kFontBold].Reset(MakeFont(face.c_str(), 15, true, false));
    m_fonts[kFontH1].Reset(MakeFont(face.c_str(), 26, true, false));
    m_fonts[kFontH2].Reset(MakeFont(face.c_str(), 21, true, false));
    m_fonts[kFontH3].Reset(MakeFont(face.c_str(), 17, true, false));
    m_fonts[kFontLink].Reset(MakeFont(face.c_str(), 15, false, true));
}

CPageView::~CPageView() {
    // The window's controls use the fonts: it goes first, the fonts with the members.
    if (m_hwnd) DestroyWindow(m_hwnd);
}

void RegisterPageViewClass() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = CPageView::WindowProc;
    wc.hInstance = StandinModule();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kPageClass;
    RegisterClassExW(&wc);
}

void UnregisterPageViewClass() { UnregisterClassW(kPageClass, StandinModule()); }

bool CPageView::Create(HWND parent, const RECT& rect, bool visible) {
    if (m_hwnd) return true;
    DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | (visible ? WS_VISIBLE : 0);
    m_hwnd = CreateWindowExW(0, kPageClass, L"", style, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent, nullptr, StandinModule(), this);
    if (m_hwnd) Relayout();
    return m_hwnd != nullptr;
}

void CPageView::SetRect(const RECT& rect) {
    if (m_hwnd)
        SetWindowPos(m_hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPageView::SetPage(std::shared_ptr<PageState> page) {
    for (auto& c : m_controls) {
        RemovePropW(c.first, kViewProp);
        DestroyWindow(c.first);
    }
    m_controls.clear();
    m_controlOf.clear();
    m_controlRects.clear();
    m_page = std::move(page);
    m_scroll = 0;
    Relayout();
}

HWND CPageView::ControlOf(const HtmlNode* node) const {
    auto it = m_controlOf.find(node);
    return it == m_controlOf.end() ? nullptr : it->second;
}

std::shared_ptr<HtmlNode> CPageView::NodeOf(HWND control) const {
    auto it = m_controls.find(control);
    return it == m_controls.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<HtmlNode>> CPageView::ElementsWithId() const {
    std::vector<std::shared_ptr<HtmlNode>> out;
    if (!m_page || !m_page->doc.root) return out;
    std::function<void(const std::shared_ptr<HtmlNode>&)> walk = [&](const std::shared_ptr<HtmlNode>& n) {
        for (const auto& c : n->children) {
            if (c->kind == HtmlNode::Kind::Element && c->Attribute(L"id") && !c->Attribute(L"id")->empty())
                out.push_back(c);
            walk(c);
        }
    };
    walk(m_page->doc.root);
    return out;
}

bool CPageView::IsInPage(HWND hwnd) const { return hwnd && m_hwnd && (hwnd == m_hwnd || IsChild(m_hwnd, hwnd)); }

void CPageView::Relayout() {
    m_layoutPending = false;
    if (!m_hwnd) return;
    RECT client;
    GetClientRect(m_hwnd, &client);
    LayoutState state;
    state.dc = GetDC(m_hwnd);
    HGDIOBJ originalFont = GetCurrentObject(state.dc, OBJ_FONT);
    for (int i = 0; i < kFontCount; ++i) {
        HGDIOBJ old = SelectObject(state.dc, m_fonts[i].Get());
        TEXTMETRICW tm = {};
        GetTextMetricsW(state.dc, &tm);
        state.fontHeight[i] = tm.tmHeight;
        SelectObject(state.dc, old);
    }
    state.right = std::max<int>(client.right - kMargin, kMargin + 100);
    m_runs.clear();
    m_tabOrder.clear();
    if (m_page && m_page->doc.root) LayoutNode(m_page->doc.root, state, kFontNormal);
    auto flush = [&]() {
        if (state.line.empty()) return;
        int height = std::max(state.lineHeight, state.fontHeight[kFontNormal]);
        for (auto& e : state.line) {
            int top = state.y + (height - e.height) / 2;
            if (e.run >= 0) {
                RECT& r = m_runs[e.run].rect;
                OffsetRect(&r, 0, top - r.top);
            } else {
                RECT& r = m_controlRects[e.control];
                OffsetRect(&r, 0, top - r.top);
            }
        }
        state.y += height + 4;
        state.line.clear();
    };
    flush();
    SelectObject(state.dc, originalFont);  // our fonts must not stay selected in a shared DC
    ReleaseDC(m_hwnd, state.dc);
    m_contentHeight = state.y + kMargin;

    for (auto it = m_controls.begin(); it != m_controls.end();) {
        if (state.used.count(it->first)) {
            ++it;
            continue;
        }
        HWND dead = it->first;
        m_controlOf.erase(it->second.get());
        m_controlRects.erase(dead);
        it = m_controls.erase(it);
        RemovePropW(dead, kViewProp);
        DestroyWindow(dead);
    }
    bool scrollable = !(m_browser->HostFlags() & DOCHOSTUIFLAG_SCROLL_NO);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = scrollable ? m_contentHeight : 0;
    si.nPage = static_cast<UINT>(client.bottom + 1);
    int maxScroll = std::max(0, m_contentHeight - static_cast<int>(client.bottom));
    if (!scrollable) maxScroll = 0;
    m_scroll = std::min(std::max(m_scroll, 0), maxScroll);
    si.nPos = m_scroll;
    SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
    ApplyScroll();
}

void CPageView::ApplyScroll() {
    for (auto& c : m_controlRects) {
        const RECT& r = c.second;
        SetWindowPos(c.first, nullptr, r.left, r.top - m_scroll, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

void CPageView::EndLine(LayoutState& state, int height) {
    for (auto& e : state.line) {
        int top = state.y + (height - e.height) / 2;
        RECT& r = e.run >= 0 ? m_runs[e.run].rect : m_controlRects[e.control];
        OffsetRect(&r, 0, top - r.top);
    }
    state.y += height + 4;
    state.line.clear();
    state.lineHeight = 0;
    state.x = state.left;
    state.lineStart = true;
}

void CPageView::LayoutNode(const std::shared_ptr<HtmlNode>& nodePtr, LayoutState& state, int font) {
    auto newLine = [&](int gapAfter) {
        if (!state.line.empty() || !state.lineStart) {
            EndLine(state, std::max(state.lineHeight, state.fontHeight[font]));
        } else {
            state.lineHeight = 0;
            state.x = state.left;
        }
        state.y += gapAfter;
        state.pendingSpace = false;
    };
    for (size_t i = 0; i < nodePtr->children.size(); ++i) {
        std::shared_ptr<HtmlNode> child = nodePtr->children[i];
        HtmlNode& n = *child;
        if (n.kind == HtmlNode::Kind::Text) {
            PlaceText(n.text, state, font);
            continue;
        }
        const std::wstring& tag = n.tag;
        if (tag == L"head" || tag == L"script" || tag == L"style" || tag == L"title" || tag == L"meta" ||
            tag == L"link" || tag == L"select" || tag == L"option" || tag == L"noscript" || IsHidden(n))
            continue;
        if (tag == L"br") {
            if (state.line.empty() && state.lineStart) state.y += state.fontHeight[font] + 4;
            else newLine(0);
            continue;
        }
        if (tag == L"a" && n.Attribute(L"href")) {
            std::wstring text = NodeInnerText(n);
            if (text.empty()) {
                ForEachNode(n, [&](HtmlNode& d) {
                    if (text.empty() && d.IsElement(L"img")) text = d.AttributeOr(L"alt");
                });
            }
            if (text.empty()) text = n.AttributeOr(L"href");
            SIZE size = {};
            SelectObject(state.dc, m_fonts[kFontLink].Get());
            GetTextExtentPoint32W(state.dc, text.c_str(), static_cast<int>(text.size()), &size);
            PlaceControl(child, state, size.cx + 6, state.fontHeight[kFontLink] + 4);
            continue;
        }
        if (tag == L"button" || (tag == L"input" && (InputType(n) == L"submit" || InputType(n) == L"button" ||
                                                     InputType(n) == L"reset"))) {
            std::wstring text = tag == L"button" ? NodeInnerText(n) : n.AttributeOr(L"value");
            if (text.empty() && tag == L"input") text = InputType(n) == L"reset" ? L"重置" : L"提交";
            SIZE size = {};
            SelectObject(state.dc, m_fonts[kFontNormal].Get());
            GetTextExtentPoint32W(state.dc, text.c_str(), static_cast<int>(text.size()), &size);
            PlaceControl(child, state, size.cx + 28, state.fontHeight[kFontNormal] + 12);
            continue;
        }
        if (tag == L"input") {
            std::wstring type = InputType(n);
            if (type == L"checkbox" || type == L"radio") {
                PlaceControl(child, state, 18, 18);
            } else if (type == L"image") {
                PlaceText(L"[" + n.AttributeOr(L"alt") + L"]", state, font);
            } else if (IsTextInput(n)) {
                int chars = _wtoi(n.AttributeOr(L"size", L"0").c_str());
                int width = chars > 0 ? std::min(chars * 8 + 12, 600) : 200;
                PlaceControl(child, state, width, state.fontHeight[kFontNormal] + 10);
            }
            continue;
        }
        if (tag == L"textarea") {
            int rows = std::max(2, std::min(_wtoi(n.AttributeOr(L"rows", L"3").c_str()), 30));
            int cols = std::max(10, std::min(_wtoi(n.AttributeOr(L"cols", L"30").c_str()), 120));
            PlaceControl(child, state, cols * 8 + 20, rows * state.fontHeight[kFontNormal] + 10);
            continue;
        }
        if (tag == L"img") {
            std::wstring alt = n.AttributeOr(L"alt");
            if (!alt.empty()) PlaceText(L"[" + alt + L"]", state, font);
            continue;
        }
        if (tag == L"hr") {
            newLine(0);
            Run rule = {{state.left, state.y, state.right, state.y + 1}, std::wstring(), -1};
            m_runs.push_back(rule);
            state.y += 8;
            continue;
        }
        int childFont = font;
        if (tag == L"h1") childFont = kFontH1;
        else if (tag == L"h2") childFont = kFontH2;
        else if (tag == L"h3" || tag == L"h4" || tag == L"h5" || tag == L"h6") childFont = kFontH3;
        else if ((tag == L"b" || tag == L"strong" || tag == L"th") && font == kFontNormal) childFont = kFontBold;
        bool block = tag == L"p" || tag == L"div" || tag == L"h1" || tag == L"h2" || tag == L"h3" || tag == L"h4" ||
                     tag == L"h5" || tag == L"h6" || tag == L"form" || tag == L"table" || tag == L"tr" ||
                     tag == L"li" || tag == L"ul" || tag == L"ol" || tag == L"center" || tag == L"body" ||
                     tag == L"section" || tag == L"header" || tag == L"footer" || tag == L"dl" || tag == L"dt" ||
                     tag == L"dd";
        int gap = (tag == L"p" || tag[0] == L'h') && tag != L"header" ? 6 : 0;
        if (block && (!state.lineStart || !state.line.empty())) newLine(0);
        if (tag == L"li") PlaceText(L"\x2022 ", state, childFont);
        LayoutNode(child, state, childFont);
        if (block) newLine(gap);
        if (tag == L"td" || tag == L"th") {
            state.x += 16;
            state.pendingSpace = false;
        }
    }
}

void CPageView::PlaceText(const std::wstring& text, LayoutState& state, int font) {
    SelectObject(state.dc, m_fonts[font].Get());
    size_t i = 0;
    while (i < text.size()) {
        if (IsSpace(text[i])) {
            if (!state.lineStart) state.pendingSpace = true;
            ++i;
            continue;
        }
        size_t end = i + 1;
        if (!IsCjk(text[i])) {
            while (end < text.size() && !IsSpace(text[end]) && !IsCjk(text[end])) ++end;
        }
        std::wstring token = text.substr(i, end - i);
        i = end;
        SIZE size = {}, space = {};
        GetTextExtentPoint32W(state.dc, token.c_str(), static_cast<int>(token.size()), &size);
        int spaceWidth = 0;
        if (state.pendingSpace && !state.lineStart) {
            GetTextExtentPoint32W(state.dc, L" ", 1, &space);
            spaceWidth = space.cx;
        }
        if (state.x + spaceWidth + size.cx > state.right && !state.lineStart) {
            EndLine(state, std::max(state.lineHeight, state.fontHeight[font]));
            spaceWidth = 0;
        }
        state.pendingSpace = false;
        int height = state.fontHeight[font];
        // Joins the token to the previous run when it continues it on the same line.
        if (!state.line.empty() && state.line.back().run >= 0 && m_runs[state.line.back().run].font == font &&
            m_runs[state.line.back().run].rect.right == state.x) {
            Run& last = m_runs[state.line.back().run];
            if (spaceWidth) last.text += L' ';
            last.text += token;
            last.rect.right = state.x + spaceWidth + size.cx;
        } else {
            Run run = {{state.x + spaceWidth, 0, state.x + spaceWidth + size.cx, height}, token, font};
            m_runs.push_back(run);
            state.line.push_back({static_cast<int>(m_runs.size() - 1), nullptr, height});
        }
        state.x += spaceWidth + size.cx;
        state.lineHeight = std::max(state.lineHeight, height);
        state.lineStart = false;
    }
}

void CPageView::PlaceControl(const std::shared_ptr<HtmlNode>& node, LayoutState& state, int width, int height) {
    width = std::min(width, std::max(state.right - state.left, 20));
    int spaceWidth = state.pendingSpace && !state.lineStart ? 4 : 0;
    if (state.x + spaceWidth + width > state.right && !state.lineStart) {
        EndLine(state, std::max(state.lineHeight, state.fontHeight[kFontNormal]));
        spaceWidth = 0;
    }
    HWND control = ControlOf(node.get());
    if (!control) control = MakeControl(node);
    if (!control) return;
    state.used.insert(control);
    m_tabOrder.push_back(control);
    int x = state.x + spaceWidth;
    m_controlRects[control] = {x, 0, x + width, height};
    state.line.push_back({-1, control, height});
    state.x = x + width + 4;
    state.lineHeight = std::max(state.lineHeight, height);
    state.lineStart = false;
    state.pendingSpace = false;
    EnableWindow(control, node->Attribute(L"disabled") == nullptr);
    if (node->tag == L"a" || node->tag == L"button") {
        std::wstring text = NodeInnerText(*node);
        wchar_t current[512] = {};
        GetWindowTextW(control, current, 512);
        if (node->tag == L"button" && text != current) SetWindowTextW(control, text.c_str());
        if (node->tag == L"a") InvalidateRect(control, nullptr, TRUE);
    }
}

HWND CPageView::MakeControl(const std::shared_ptr<HtmlNode>& node) {
    const HtmlNode& n = *node;
    std::wstring cls = L"BUTTON", text;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    DWORD exStyle = 0;
    if (n.tag == L"a") {
        style |= BS_OWNERDRAW;
        text = NodeInnerText(n);
    } else if (n.tag == L"button") {
        style |= BS_PUSHBUTTON;
        text = NodeInnerText(n);
    } else if (n.tag == L"textarea") {
        cls = L"EDIT";
        style |= WS_BORDER | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;
        text = NodeInnerText(n);
        if (n.Attribute(L"value")) text = n.AttributeOr(L"value");
    } else if (IsTextInput(n)) {
        cls = L"EDIT";
        style |= WS_BORDER | ES_AUTOHSCROLL;
        if (InputType(n) == L"password") style |= ES_PASSWORD;
        if (n.Attribute(L"readonly")) style |= ES_READONLY;
        text = n.AttributeOr(L"value");
    } else {
        std::wstring type = InputType(n);
        if (type == L"checkbox") style |= BS_AUTOCHECKBOX;
        else if (type == L"radio") style |= BS_AUTORADIOBUTTON;
        else {
            style |= BS_PUSHBUTTON;
            text = n.AttributeOr(L"value");
            if (text.empty()) text = type == L"reset" ? L"重置" : L"提交";
        }
    }
    HWND control = CreateWindowExW(exStyle, cls.c_str(), text.c_str(), style, 0, 0, 10, 10, m_hwnd, nullptr,
                                   StandinModule(), nullptr);
    if (!control) return nullptr;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_fonts[n.tag == L"a" ? kFontLink : kFontNormal].Get()), 0);
    if (cls == L"EDIT") {
        int limit = _wtoi(n.AttributeOr(L"maxlength", L"0").c_str());
        if (limit > 0) SendMessageW(control, EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0);
    }
    if (n.tag == L"input" && n.Attribute(L"checked")) SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
    SetPropW(control, kOldProcProp,
             reinterpret_cast<HANDLE>(SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc))));
    SetPropW(control, kViewProp, reinterpret_cast<HANDLE>(this));
    m_controls[control] = node;
    m_controlOf[node.get()] = control;
    return control;
}

bool CPageView::OfferKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_KEYDOWN && msg != WM_SYSKEYDOWN) return false;
    MSG m = {};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(GetMessageTime());
    DWORD pos = GetMessagePos();
    m.pt.x = static_cast<short>(LOWORD(pos));
    m.pt.y = static_cast<short>(HIWORD(pos));
    return m_browser->OfferKeyToHost(m);
}

void CPageView::MoveFocus(HWND from, bool backwards) {
    std::vector<HWND> order;
    for (HWND h : m_tabOrder) {
        if (IsWindowEnabled(h) && IsWindowVisible(h)) order.push_back(h);
    }
    if (order.empty()) return;
    auto it = std::find(order.begin(), order.end(), from);
    size_t next;
    if (it == order.end()) {
        next = backwards ? order.size() - 1 : 0;
    } else {
        size_t i = static_cast<size_t>(it - order.begin());
        next = backwards ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
    }
    SetFocus(order[next]);
    wchar_t cls[16] = {};
    GetClassNameW(order[next], cls, 16);
    if (_wcsicmp(cls, L"EDIT") == 0) SendMessageW(order[next], EM_SETSEL, 0, -1);
}

void CPageView::Activate(HWND control) {
    std::shared_ptr<HtmlNode> node = NodeOf(control);
    if (!node) return;
    if (IsTextInput(*node)) {
        HtmlNode* form = FindAncestor(*node, L"form");
        if (!form) return;
        std::shared_ptr<HtmlNode> submitter;
        std::function<void(const std::shared_ptr<HtmlNode>&)> find = [&](const std::shared_ptr<HtmlNode>& n) {
            for (const auto& c : n->children) {
                if (submitter) return;
                if (c->kind == HtmlNode::Kind::Element &&
                    ((c->tag == L"input" && InputType(*c) == L"submit") ||
                     (c->tag == L"button" && LowerNoBlanks(c->AttributeOr(L"type", L"submit")) == L"submit"))) {
                    submitter = c;
                    return;
                }
                find(c);
            }
        };
        for (const auto& c : form->children) {
            if (submitter) break;
            if (c->kind == HtmlNode::Kind::Element &&
                ((c->tag == L"input" && InputType(*c) == L"submit") ||
                 (c->tag == L"button" && LowerNoBlanks(c->AttributeOr(L"type", L"submit")) == L"submit")))
                submitter = c;
            else
                find(c);
        }
        if (submitter) m_browser->ClickElement(submitter);
        else m_browser->SubmitForm(*form, nullptr);
        return;
    }
    m_browser->ClickElement(node);
}

void CPageView::DrawLink(const DRAWITEMSTRUCT& item) {
    FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    wchar_t text[1024] = {};
    GetWindowTextW(item.hwndItem, text, 1024);
    std::shared_ptr<HtmlNode> node = NodeOf(item.hwndItem);
    std::wstring label = node ? NodeInnerText(*node) : std::wstring(text);
    if (label.empty() && node) label = node->AttributeOr(L"href");
    HGDIOBJ old = SelectObject(item.hDC, m_fonts[kFontLink].Get());
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, (item.itemState & ODS_DISABLED) ? RGB(128, 128, 128) : RGB(0, 0, 204));
    RECT r = item.rcItem;
    r.left += 3;
    DrawTextW(item.hDC, label.c_str(), static_cast<int>(label.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    SelectObject(item.hDC, old);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

void CPageView::Paint(HDC dc) {
    RECT client;
    GetClientRect(m_hwnd, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    for (const Run& run : m_runs) {
        RECT r = run.rect;
        OffsetRect(&r, 0, -m_scroll);
        if (r.bottom < 0 || r.top > client.bottom) continue;
        if (run.font < 0) {
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
            continue;
        }
        HGDIOBJ old = SelectObject(dc, m_fonts[run.font].Get());
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutW(dc, r.left, r.top, run.text.c_str(), static_cast<int>(run.text.size()));
        SelectObject(dc, old);
    }
}

LRESULT CALLBACK CPageView::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        reinterpret_cast<CPageView*>(cs->lpCreateParams)->m_hwnd = hwnd;
    }
    auto* view = reinterpret_cast<CPageView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!view) return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        view->m_hwnd = nullptr;
        view->m_controls.clear();
        view->m_controlOf.clear();
        view->m_controlRects.clear();
        view->m_tabOrder.clear();
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return view->Handle(msg, wParam, lParam);
}

LRESULT CPageView::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hwnd, &ps);
        Paint(dc);
        EndPaint(m_hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: Relayout(); return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam) {
            std::shared_ptr<HtmlNode> node = NodeOf(reinterpret_cast<HWND>(lParam));
            if (node) m_browser->ClickElement(node);
        }
        return 0;
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (item && item->CtlType == ODT_BUTTON) DrawLink(*item);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_VSCROLL: {
        RECT client;
        GetClientRect(m_hwnd, &client);
        int page = std::max<int>(client.bottom - 20, 20);
        int pos = m_scroll;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: pos -= 20; break;
        case SB_LINEDOWN: pos += 20; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO si = {};
            si.cbSize = sizeof(si);
            si.fMask = SIF_TRACKPOS;
            GetScrollInfo(m_hwnd, SB_VERT, &si);
            pos = si.nTrackPos;
            break;
        }
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = m_contentHeight; break;
        }
        int maxScroll = std::max(0, m_contentHeight - static_cast<int>(client.bottom));
        if (m_browser->HostFlags() & DOCHOSTUIFLAG_SCROLL_NO) maxScroll = 0;
        pos = std::min(std::max(pos, 0), maxScroll);
        if (pos != m_scroll) {
            m_scroll = pos;
            SetScrollPos(m_hwnd, SB_VERT, pos, TRUE);
            ApplyScroll();
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        Handle(WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        Handle(WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        return 0;
    }
    case WM_LBUTTONDOWN: SetFocus(m_hwnd); return 0;
    case WM_SETFOCUS: m_browser->OnPageFocus(true); return 0;
    case WM_KILLFOCUS: return 0;
    case WM_CONTEXTMENU: {
        POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (lParam == -1) {
            RECT r;
            GetWindowRect(m_hwnd, &r);
            pt = {r.left + 10, r.top + 10};
        }
        m_browser->ShowContextMenu(pt);
        return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (OfferKey(m_hwnd, msg, wParam, lParam)) return 0;
        if (msg == WM_KEYDOWN && wParam == VK_TAB) {
            MoveFocus(nullptr, GetKeyState(VK_SHIFT) < 0);
            return 0;
        }
        break;
    case WM_GETOBJECT:
        if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT)) {
            IUnknown* accessible = CreatePageAccessible(m_browser);
            if (accessible) {
                LRESULT r = LresultFromObject(IID_IAccessible, wParam, accessible);
                accessible->Release();
                return r;
            }
        }
        break;
    }
    return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK CPageView::ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto oldProc = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kOldProcProp));
    auto* view = reinterpret_cast<CPageView*>(GetPropW(hwnd, kViewProp));
    if (!oldProc) return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        RemovePropW(hwnd, kOldProcProp);
        RemovePropW(hwnd, kViewProp);
        return CallWindowProcW(oldProc, hwnd, msg, wParam, lParam);
    }
    if (view) {
        bool multiline = (GetWindowLongW(hwnd, GWL_STYLE) & ES_MULTILINE) != 0;
        wchar_t cls[16] = {};
        GetClassNameW(hwnd, cls, 16);
        bool edit = _wcsicmp(cls, L"EDIT") == 0;
        multiline = multiline && edit;
        switch (msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (view->OfferKey(hwnd, msg, wParam, lParam)) return 0;
            if (msg == WM_KEYDOWN && wParam == VK_TAB) {
                view->MoveFocus(hwnd, GetKeyState(VK_SHIFT) < 0);
                return 0;
            }
            if (msg == WM_KEYDOWN && wParam == VK_RETURN && !multiline) {
                view->Activate(hwnd);
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == L'\t' || (wParam == L'\r' && !multiline)) return 0;
            break;
        case WM_GETDLGCODE: return CallWindowProcW(oldProc, hwnd, msg, wParam, lParam) | DLGC_WANTTAB;
        case WM_SETFOCUS: view->m_browser->OnPageFocus(true); break;
        case WM_CONTEXTMENU: {
            POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            view->m_browser->ShowContextMenu(pt);
            return 0;
        }
        }
    }
    return CallWindowProcW(oldProc, hwnd, msg, wParam, lParam);
}
