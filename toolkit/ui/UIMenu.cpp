/*
 * Pops up a menu window built from a skin, sizes it to its items, and reports the chosen item to
 * the main window. Creating the window triggers the whole build: WM_CREATE loads the control tree,
 * measures it and places it around the base point. A click comes back through the menu's own paint
 * manager, is posted to the main window as a command, and then closes the menu. Losing activation
 * or focus, or pressing Escape, also closes it. Every such close goes through a posted WM_CLOSE,
 * so the handler in progress finishes before the window is destroyed.
 */
#include "ui/UIMenu.h"

#include <oleacc.h>

#include <algorithm>

#include "ui/UIRender.h"

CMenuWnd::CMenuWnd() = default;

CMenuWnd::~CMenuWnd() {
    // An opener deleting a menu that is still open closes it first.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        HWND h = m_hWnd;
        // Set before the window is destroyed, so CloseMenu posts nothing to a window already on
        // its way out.
        m_bClosing = true;
        ::SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        m_hWnd = nullptr;
        ::DestroyWindow(h);
    }
}

LPCTSTR CMenuWnd::GetWindowClassName() const { return L"DuiMenuWnd"; }
UINT CMenuWnd::GetClassStyle() const { return CS_DBLCLKS; }

void CMenuWnd::Init(CMenuElementUI* pOwner, LPCTSTR xml, LPCTSTR, POINT point, CPaintManagerUI* pMainPaintManager,
                    void*, DWORD dwAlignment) {
    // These members must be set before Create, because WM_CREATE runs inside that call and reads
    // the skin, the point and the alignment.
    m_pOwner = pOwner;
    m_pMainManager = pMainPaintManager;
    m_ptBase = point;
    m_dwAlignment = dwAlignment;
    m_xml = xml;
    HWND parent = pMainPaintManager ? pMainPaintManager->GetPaintWindow() : nullptr;
    if (!Create(parent, L"", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0, 0, 0, 0))
        return;
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
    ::SetFocus(m_hWnd);
}

CControlUI* CMenuWnd::FindMenuItem(LPCTSTR name) { return m_pm.FindControl(name); }

// The flag lets one close through: deactivation and focus loss can both arrive for the same
// closing, and destroying the window can raise them again.
void CMenuWnd::CloseMenu() {
    if (m_hWnd && !m_bClosing) {
        m_bClosing = true;
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    }
}

// Copies the item's strings into a heap block, since the message is handled later, when the menu
// may be gone. Longer text is cut to fit, a name to 255 characters plus the terminator. Once the
// post succeeds, this function no longer owns the block. Without a main window nothing is sent.
void CMenuWnd::PostCommand(CControlUI* pItem) {
    if (!m_pMainManager || !m_pMainManager->GetPaintWindow()) return;
    HWND receiver = m_pMainManager->GetPaintWindow();
    std::unique_ptr<MenuCmd> cmd(new MenuCmd());  // zero-filled
    lstrcpynW(cmd->szName, pItem->GetName(), 256);
    lstrcpynW(cmd->szUserData, pItem->GetUserData(), 1024);
    lstrcpynW(cmd->szText, pItem->GetText(), 1024);
    CMenuElementUI* element = static_cast<CMenuElementUI*>(pItem->GetInterface(L"MenuElement"));
    cmd->bChecked = element && element->GetChecked();
    // In the table before the post, so the receiver finds it however soon it runs; a failed post
    // frees it here (and so takes it out again).
    HoldMenuCommand(cmd.get(), receiver);
    if (::PostMessageW(receiver, WM_SKINMENU_COMMAND, reinterpret_cast<WPARAM>(cmd.get()), reinterpret_cast<LPARAM>(pItem)))
        cmd.release();
}

void CMenuWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"click" && msg.pSender && msg.pSender->GetInterface(L"MenuElement")) {
        // Posted before the close, so on a shared thread the command is queued ahead of WM_CLOSE.
        PostCommand(msg.pSender);
        CloseMenu();
    }
}

LRESULT CMenuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_CREATE: {
        m_pm.Init(m_hWnd);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(m_xml, nullptr, nullptr, &m_pm);
        // With no control tree the menu closes itself through the queue; returning 0 still lets
        // Create succeed.
        if (!root) {
            CloseMenu();
            return 0;
        }
        m_pm.AttachDialog(root);
        m_pm.AddNotifier(this);
        // Size: the widest item (or the skin's width) and the sum of the item heights.
        int width = root->GetFixedWidth();
        int height = 0;
        CContainerUI* container = static_cast<CContainerUI*>(root->GetInterface(L"Container"));
        RECT inset = container ? container->GetInset() : RECT{0, 0, 0, 0};
        HDC hdc = ::GetDC(m_hWnd);
        if (container) {
            for (int i = 0; i < container->GetCount(); ++i) {
                CControlUI* item = container->GetItemAt(i);
                if (!item->IsVisible()) continue;
                SIZE sz = item->EstimateSize({0, 0});
                CLabelUI* label = static_cast<CLabelUI*>(item->GetInterface(L"Label"));
                if (width <= 0 || root->GetFixedWidth() <= 0) {
                    int w = sz.cx;
                    // An item without a width of its own is measured by its text: 80 pixels of
                    // text with text padding of 24 and 16 gives 120.
                    if (w <= 0 && label) {
                        SIZE t = CRenderEngine::GetTextSize(hdc, &m_pm, item->GetText(), label->GetFont(), 0);
                        RECT pad = label->GetTextPadding();
                        w = t.cx + pad.left + pad.right;
                    }
                    RECT ip = item->GetPadding();
                    width = std::max(width, static_cast<int>(w + ip.left + ip.right));
                }
                RECT ip = item->GetPadding();
                height += sz.cy + ip.top + ip.bottom;
            }
        }
        ::ReleaseDC(m_hWnd, hdc);
        // A fixed root width is final, while a measured one still needs the root's inset: 120 with
        // insets of 2 and 2 becomes 124.
        if (root->GetFixedWidth() > 0) width = root->GetFixedWidth();
        else width += inset.left + inset.right;
        height += inset.top + inset.bottom;
        if (root->GetFixedHeight() > 0) height = root->GetFixedHeight();
        if (width < 60) width = 60;
        int x = m_ptBase.x, y = m_ptBase.y;
        // The flagged edge lands on the base point: with x at 500 and a width of 124, the menu
        // starts at 376.
        if (m_dwAlignment & eMenuAlignment_Right) x = m_ptBase.x - width;
        if (m_dwAlignment & eMenuAlignment_Bottom) y = m_ptBase.y - height;
        MONITORINFO mi = {sizeof(mi)};
        ::GetMonitorInfoW(::MonitorFromPoint(m_ptBase, MONITOR_DEFAULTTONEAREST), &mi);
        // The right and bottom edges are corrected first, then left and top, so a menu larger than
        // the work area keeps its top left corner visible. With a right limit of 1920, a 124 wide
        // menu at 1850 moves to 1796.
        if (x + width > mi.rcWork.right) x = mi.rcWork.right - width;
        if (x < mi.rcWork.left) x = mi.rcWork.left;
        if (y + height > mi.rcWork.bottom) y = mi.rcWork.bottom - height;
        if (y < mi.rcWork.top) y = mi.rcWork.top;
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) CloseMenu();
        break;
    case WM_KILLFOCUS:
        // Focus moving to a window of another thread or process ends the menu too.
        if (!wParam || ::GetParent(reinterpret_cast<HWND>(wParam)) != m_hWnd) CloseMenu();
        break;
    case WM_KEYDOWN:
        // Escape is consumed here; other keys go on to the paint manager.
        if (wParam == VK_ESCAPE) {
            CloseMenu();
            return 0;
        }
        break;
    case WM_CLOSE:
        ::DestroyWindow(m_hWnd);
        return 0;
    default:
        break;
    }
    LRESULT lRes = 0;
    // The paint manager gets first look, and what it leaves unhandled goes to the base window.
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Clearing the flag lets a kept top menu be closed again after another Init. The delete must stay
// last, as no member may be touched after it.
void CMenuWnd::OnFinalMessage(HWND) {
    m_bClosing = false;
    // A sub-menu (opened from an owner element) goes with its window; a top menu is kept and
    // deleted by its opener.
    if (m_pOwner) delete this;
}

CMenuElementUI::CMenuElementUI() {
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    // The left padding of 24 keeps the text clear of the check mark, which ends 14 pixels in.
    m_rcTextPadding = {24, 0, 16, 0};
    m_dwHotBkColor = 0xFFE5F3FF;
}

LPCTSTR CMenuElementUI::GetClass() const { return L"MenuElementUI"; }

LPVOID CMenuElementUI::GetInterface(LPCTSTR pstrName) {
    // Cast to the exact class before it becomes a void pointer, because callers cast it straight
    // back to that class.
    if (std::wcscmp(pstrName, L"MenuElement") == 0) return static_cast<CMenuElementUI*>(this);
    return CButtonUI::GetInterface(pstrName);
}

void CMenuElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (std::wcscmp(pstrName, L"checked") == 0) SetChecked(UIAttr::ParseBool(pstrValue));
    else CButtonUI::SetAttribute(pstrName, pstrValue);
}

void CMenuElementUI::PaintStatusImage(HDC hDC) {
    CButtonUI::PaintStatusImage(hDC);
    if (m_bChecked) {
        // A 6 by 6 square, centred vertically and drawn after the base so it stays on top. For an
        // item at left 0 spanning 0 to 24, it covers 8 to 14 across and 9 to 15 down.
        RECT mark = {m_rcItem.left + 8, (m_rcItem.top + m_rcItem.bottom) / 2 - 3, m_rcItem.left + 14,
                     (m_rcItem.top + m_rcItem.bottom) / 2 + 3};
        CRenderEngine::DrawColor(hDC, mark, 0xFF333333);
    }
}

long CMenuElementUI::GetAccessibleRole() const { return ROLE_SYSTEM_MENUITEM; }

LPCTSTR CMenuUI::GetClass() const { return L"MenuUI"; }

// The name match is case-sensitive; any other name is passed up to the vertical layout.
LPVOID CMenuUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"Menu") == 0) return static_cast<CMenuUI*>(this);
    return CVerticalLayoutUI::GetInterface(pstrName);
}
