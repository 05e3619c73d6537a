/*
 * Lets a painted control hand its editing to a real Win32 EDIT child and take the text back. Focus
 * or a click makes CEditUI create a CEditWnd, which loads the control's text, limit and font into
 * the child; each EN_CHANGE copies the child's text into m_sText. The two objects point at each
 * other and either may go first: the child clears m_pWindow when its window dies, and the control
 * calls Detach before it destroys the child. The child object deletes itself in OnFinalMessage.
 */
#include "ui/UIEdit.h"

#include <oleacc.h>

#include "ui/UIBase.h"
#include "ui/UIManager.h"
#include "ui/UIRender.h"
#include "tools/system/ScopedHandle.h"

// The native edit shown while a CEditUI has the focus. It closes itself when it loses the focus
// and hands its text back to the control on every change.
class CEditWnd : public CWindowWnd {
public:
    explicit CEditWnd(CEditUI* owner) : m_pOwner(owner) {}
    bool Open();
    // Messages still arrive while the window is being destroyed, so the handlers that use m_pOwner
    // test it for null first.
    void Detach() { m_pOwner = nullptr; }
    LPCTSTR GetWindowClassName() const override { return L"DuiEditWnd"; }
    // The code depends on this class: it sends EM_ messages to the window and waits for EN_CHANGE.
    LPCTSTR GetSuperClassName() const override { return L"EDIT"; }

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND) override;
    RECT EditRect() const;

    CEditUI* m_pOwner;
    CScopedGdiObject<HBRUSH> m_hBkBrush;
    // Set once a close has been posted, so that a second focus loss does not post another.
    bool m_bClosing = false;
};

// Gives the child's place in the paint window. CEditUI::SetPos repeats this arithmetic, so a
// change here belongs there too.
RECT CEditWnd::EditRect() const {
    RECT rc = m_pOwner->GetPos();
    RECT pad = m_pOwner->GetTextPadding();
    rc.left += pad.left;
    rc.top += pad.top;
    rc.right -= pad.right;
    rc.bottom -= pad.bottom;
    // Centre a one-line edit vertically on its font.
    CPaintManagerUI* pm = m_pOwner->GetManager();
    LONG lineHeight = pm->GetFontInfo(m_pOwner->GetFont())->tm.tmHeight;
    if (lineHeight > 0 && rc.bottom - rc.top > lineHeight) {
        // A box from 0 to 30 with padding 3 leaves 3 to 27; a 16 high line then gets top 3 + (24 -
        // 16) / 2 = 7 and bottom 23. A box no taller than the line is left alone, as the offset
        // would be negative.
        rc.top += (rc.bottom - rc.top - lineHeight) / 2;
        rc.bottom = rc.top + lineHeight;
    }
    return rc;
}

// Creates the child hidden, fills it, and only then shows and focuses it, so it never appears half
// set up. Returns false only when the window cannot be created.
bool CEditWnd::Open() {
    CPaintManagerUI* pm = m_pOwner->GetManager();
    RECT rc = EditRect();
    // Without ES_AUTOHSCROLL the edit would refuse typing once the text reached its right edge.
    DWORD style = WS_CHILD | ES_AUTOHSCROLL;
    if (m_pOwner->IsPasswordMode()) style |= ES_PASSWORD;
    if (m_pOwner->IsReadOnly()) style |= ES_READONLY;
    if (m_pOwner->IsNumberOnly()) style |= ES_NUMBER;
    UINT align = m_pOwner->GetTextStyle();
    // Left alignment is zero in both the DT_ and the ES_ flags, so it needs no branch.
    if (align & DT_CENTER) style |= ES_CENTER;
    else if (align & DT_RIGHT) style |= ES_RIGHT;
    if (!Create(pm->GetPaintWindow(), nullptr, style, 0, rc)) return false;
    ::SetPropW(m_hWnd, L"DuiReflect", reinterpret_cast<HANDLE>(1));
    ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pm->GetFont(m_pOwner->GetFont())), TRUE);
    ::SendMessageW(m_hWnd, EM_LIMITTEXT, m_pOwner->GetMaxChar(), 0);
    if (m_pOwner->IsPasswordMode()) ::SendMessageW(m_hWnd, EM_SETPASSWORDCHAR, m_pOwner->GetPasswordChar(), 0);
    ::SetWindowTextW(m_hWnd, m_pOwner->m_sText);
    ::SendMessageW(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    // An equal start and end put the caret after the last character with nothing selected.
    int len = ::GetWindowTextLengthW(m_hWnd);
    ::SendMessageW(m_hWnd, EM_SETSEL, len, len);
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    ::SetFocus(m_hWnd);
    return true;
}

// Handles the child's own messages and those an edit sends to its parent, which come back here as
// UIMSG_REFLECT_BASE plus the original number. A case that breaks goes on to the base class; a
// case that returns ends the message here.
LRESULT CEditWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    // The close is posted, not done here, because the window should not be destroyed in the middle
    // of a focus change. The message still goes on, so the edit can remove its caret.
    case WM_KILLFOCUS:
        if (!m_bClosing) {
            m_bClosing = true;
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        }
        break;
    case WM_CLOSE:
        ::DestroyWindow(m_hWnd);
        return 0;
    case WM_KEYDOWN:
        // EN_CHANGE has already copied the text, so a "return" handler reads the current value
        // from GetText.
        if (wParam == VK_RETURN && m_pOwner && m_pOwner->GetManager()) {
            m_pOwner->GetManager()->SendNotify(m_pOwner, L"return");
            return 0;
        }
        if (wParam == VK_TAB && m_pOwner && m_pOwner->GetManager()) {
            // GetKeyState is negative while the key is down: Tab alone passes true, Shift+Tab
            // passes false.
            m_pOwner->GetManager()->SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == VK_RETURN || wParam == VK_TAB) return 0;  // no beep
        break;
    case UIMSG_REFLECT_BASE + WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE && m_pOwner) {
            int len = ::GetWindowTextLengthW(m_hWnd);
            // GetWindowText also writes a terminator. For "abc" len is 3, the buffer has 4 places,
            // and the resize cuts it back to 3.
            std::wstring text(static_cast<size_t>(len) + 1, L'\0');
            ::GetWindowTextW(m_hWnd, &text[0], len + 1);
            text.resize(static_cast<size_t>(len));
            m_pOwner->m_sText = text;
            // Sent after m_sText is stored, so that a handler sees the new text.
            if (m_pOwner->GetManager()) m_pOwner->GetManager()->SendNotify(m_pOwner, L"textchanged");
        }
        return 0;
    case UIMSG_REFLECT_BASE + WM_CTLCOLOREDIT:
    // A read-only edit asks for its colours with WM_CTLCOLORSTATIC instead of WM_CTLCOLOREDIT, so
    // both get the same answer.
    case UIMSG_REFLECT_BASE + WM_CTLCOLORSTATIC: {
        if (!m_pOwner) break;
        HDC hdc = reinterpret_cast<HDC>(wParam);
        DWORD bk = m_pOwner->GetNativeEditBkColor();
        DWORD fg = m_pOwner->GetTextColor() ? m_pOwner->GetTextColor() : m_pOwner->GetManager()->GetDefaultFontColor();
        ::SetTextColor(hdc, CRenderEngine::ToColorRef(fg));
        ::SetBkColor(hdc, CRenderEngine::ToColorRef(bk));
        // The system paints with the brush after this handler returns, so the object keeps it
        // instead of freeing it here.
        if (!m_hBkBrush) m_hBkBrush.Reset(::CreateSolidBrush(CRenderEngine::ToColorRef(bk)));
        return reinterpret_cast<LRESULT>(m_hBkBrush.Get());
    }
    default:
        break;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Runs when the window is gone. If the owner is still attached, the child closed on its own, and
// the control must forget it before the delete; PaintText draws nothing while m_pWindow is set.
void CEditWnd::OnFinalMessage(HWND) {
    if (m_pOwner) {
        m_pOwner->m_pWindow = nullptr;
        m_pOwner->m_uButtonState &= ~UISTATE_FOCUSED;
        m_pOwner->Invalidate();
    }
    delete this;
}

CEditUI::CEditUI() {
    SetTextPadding({4, 3, 4, 3});
    SetBkColor(0xFFFFFFFF);
}

// The child holds a plain pointer to this control, so it has to be detached before the control
// goes.
CEditUI::~CEditUI() { CloseNativeEdit(); }

LPCTSTR CEditUI::GetClass() const { return L"EditUI"; }

LPVOID CEditUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"Edit") == 0) return static_cast<CEditUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

UINT CEditUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR | UIFLAG_TABSTOP : 0; }

HWND CEditUI::GetNativeWindow() const { return m_pWindow ? m_pWindow->GetHWND() : nullptr; }

// Does nothing when a child is already open, when there is no paint window yet or when the control
// is disabled, so callers need not test for these.
void CEditUI::OpenNativeEdit() {
    if (m_pWindow || !m_pManager || !m_pManager->GetPaintWindow() || !IsEnabled()) return;
    m_pWindow = new CEditWnd(this);
    // A failed Open is undone here: the control goes on painting its own text, and a later click
    // can try again.
    if (!m_pWindow->Open()) {
        delete m_pWindow;
        m_pWindow = nullptr;
    }
    Invalidate();
}

// m_pWindow is cleared and the child detached before DestroyWindow, whose messages would otherwise
// come back into this control. No typed text is lost, since each change was copied when it
// happened.
void CEditUI::CloseNativeEdit() {
    if (!m_pWindow) return;
    CEditWnd* w = m_pWindow;
    m_pWindow = nullptr;
    w->Detach();
    HWND h = w->GetHWND();
    if (h && ::IsWindow(h)) ::DestroyWindow(h);  // OnFinalMessage deletes the object
    else delete w;
}

// Gaining focus opens the child, but losing it changes only the state here; the child closes
// itself on its own WM_KILLFOCUS.
void CEditUI::DoEvent(TEventUI& event) {
    // The two markers enclose the mouse events and are themselves excluded.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        if (IsEnabled()) {
            ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
            return;
        }
        break;
    case UIEVENT_WINDOWSIZE:
        return;
    case UIEVENT_SCROLLWHEEL:
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    case UIEVENT_SETFOCUS:
        if (IsEnabled()) {
            m_bFocused = true;
            m_uButtonState |= UISTATE_FOCUSED;
            OpenNativeEdit();
            Invalidate();
        }
        return;
    case UIEVENT_KILLFOCUS:
        m_bFocused = false;
        m_uButtonState &= ~UISTATE_FOCUSED;
        Invalidate();
        return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (IsEnabled()) {
            m_pManager->ReleaseCapture();
            // The child can close without clearing m_bFocused, so a focused control may have no
            // child; the click then opens one.
            if (IsFocused() && !m_pWindow) OpenNativeEdit();
            if (m_pWindow) {
                // Put the caret where the user clicked.
                POINT pt = event.ptMouse;
                RECT rcEdit;
                ::GetWindowRect(m_pWindow->GetHWND(), &rcEdit);
                ::MapWindowPoints(HWND_DESKTOP, m_pManager->GetPaintWindow(), reinterpret_cast<LPPOINT>(&rcEdit), 2);
                // Both points are now relative to the paint window, so the difference is the place
                // inside the child: a click at 120 with the child at 104 gives 16. A click in the
                // padding can give a negative value, which is sent as 0 because MAKELPARAM would
                // turn it into a large one.
                int x = pt.x - rcEdit.left, y = pt.y - rcEdit.top;
                LRESULT pos = ::SendMessageW(m_pWindow->GetHWND(), EM_CHARFROMPOS, 0, MAKELPARAM(x < 0 ? 0 : x, y < 0 ? 0 : y));
                // EM_CHARFROMPOS returns the character index in the low word and the line in the
                // high word.
                int ch = LOWORD(pos);
                ::SendMessageW(m_pWindow->GetHWND(), EM_SETSEL, ch, ch);
            }
        }
        return;
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_BUTTONUP:
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSELEAVE:
        if (IsEnabled()) {
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
        }
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

// Disabling drops the hot and focused bits and closes the child. Enabling does not reopen it; that
// waits for a focus event or a click.
void CEditUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled()) {
        m_uButtonState = 0;
        CloseNativeEdit();
    }
}

// With a child open, setting its text raises EN_CHANGE and so "textchanged"; without one, nothing
// is sent from here.
void CEditUI::SetText(LPCTSTR pstrText) {
    m_sText = pstrText;
    if (m_pWindow) ::SetWindowTextW(m_pWindow->GetHWND(), m_sText);
    Invalidate();
}

CDuiString CEditUI::GetText() const { return m_sText; }

// EM_LIMITTEXT holds back typing only. Text already present, or set through SetText, is not cut.
void CEditUI::SetMaxChar(UINT uMax) {
    m_uMaxChar = uMax;
    if (m_pWindow) ::SendMessageW(m_pWindow->GetHWND(), EM_LIMITTEXT, m_uMaxChar, 0);
}

void CEditUI::SetReadOnly(bool bReadOnly) {
    if (m_bReadOnly == bReadOnly) return;
    m_bReadOnly = bReadOnly;
    if (m_pWindow) ::SendMessageW(m_pWindow->GetHWND(), EM_SETREADONLY, m_bReadOnly, 0);
    Invalidate();
}

void CEditUI::SetPasswordMode(bool bPasswordMode) {
    if (m_bPasswordMode == bPasswordMode) return;
    m_bPasswordMode = bPasswordMode;
    Invalidate();
}

void CEditUI::SetPasswordChar(wchar_t c) {
    m_cPasswordChar = c;
    if (m_pWindow) ::SendMessageW(m_pWindow->GetHWND(), EM_SETPASSWORDCHAR, c, 0);
    Invalidate();
}

void CEditUI::SetNumberOnly(bool bNumberOnly) { m_bNumberOnly = bNumberOnly; }
void CEditUI::SetHintText(LPCTSTR pstrText) { m_sHintText = pstrText; Invalidate(); }

// Without an open child there is no selection, and the request is not kept for later. Equal values
// place the caret; 0 and -1 select everything.
void CEditUI::SetSel(long nStartChar, long nEndChar) {
    if (m_pWindow) ::SendMessageW(m_pWindow->GetHWND(), EM_SETSEL, nStartChar, nEndChar);
}

void CEditUI::SetSelAll() { SetSel(0, -1); }

// Moves an open child along with the control, by the same steps as CEditWnd::EditRect.
void CEditUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    if (m_pWindow) {
        RECT r = rc;
        r.left += m_rcTextPadding.left;
        r.top += m_rcTextPadding.top;
        r.right -= m_rcTextPadding.right;
        r.bottom -= m_rcTextPadding.bottom;
        LONG lineHeight = m_pManager->GetFontInfo(m_iFont)->tm.tmHeight;
        if (lineHeight > 0 && r.bottom - r.top > lineHeight) {
            r.top += (r.bottom - r.top - lineHeight) / 2;
            r.bottom = r.top + lineHeight;
        }
        ::SetWindowPos(m_pWindow->GetHWND(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The child is a real window and would stay on screen, so both visibility setters close it once
// the control is no longer visible.
void CEditUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    if (!IsVisible()) CloseNativeEdit();
}

void CEditUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    if (!IsVisible()) CloseNativeEdit();
}

// The 6 matches the default padding of 3 above and 3 below: a 16 high font gives 22, which leaves
// exactly one line for the text.
SIZE CEditUI::EstimateSize(SIZE szAvailable) {
    if (m_cxyFixed.cy == 0 && m_pManager) return {m_cxyFixed.cx, m_pManager->GetFontInfo(m_iFont)->tm.tmHeight + 6};
    return CControlUI::EstimateSize(szAvailable);
}

void CEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name == L"readonly") SetReadOnly(UIAttr::ParseBool(pstrValue));
    else if (name == L"numberonly") SetNumberOnly(UIAttr::ParseBool(pstrValue));
    else if (name == L"password") SetPasswordMode(UIAttr::ParseBool(pstrValue));
    else if (name == L"passwordchar") SetPasswordChar(pstrValue && *pstrValue ? pstrValue[0] : L'*');
    else if (name == L"maxchar") SetMaxChar(static_cast<UINT>(UIAttr::ParseInt(pstrValue)));
    else if (name == L"normalimage") m_sNormalImage = pstrValue;
    else if (name == L"hotimage") m_sHotImage = pstrValue;
    else if (name == L"focusedimage") m_sFocusedImage = pstrValue;
    else if (name == L"disabledimage") m_sDisabledImage = pstrValue;
    else if (name == L"nativebkcolor") SetNativeEditBkColor(UIAttr::ParseColor(pstrValue));
    else if (name == L"hint" || name == L"tipvalue" || name == L"prompttext") SetHintText(pstrValue);
    else if (name == L"hintcolor" || name == L"tipvaluecolor" || name == L"prompttextcolor")
        SetHintTextColor(UIAttr::ParseColor(pstrValue));
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

// Takes the first state that applies and has a picture, in the order disabled, focused, hot. The
// normal picture is used if none does or if drawing fails.
void CEditUI::PaintStatusImage(HDC hDC) {
    // The bit is set afresh because OnFinalMessage clears it even when the control still has the
    // focus.
    if (IsFocused()) m_uButtonState |= UISTATE_FOCUSED;
    else m_uButtonState &= ~UISTATE_FOCUSED;
    bool drawn = false;
    if (!IsEnabled() && !m_sDisabledImage.IsEmpty()) drawn = DrawImage(hDC, m_sDisabledImage);
    else if ((m_uButtonState & UISTATE_FOCUSED) && !m_sFocusedImage.IsEmpty()) drawn = DrawImage(hDC, m_sFocusedImage);
    else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty()) drawn = DrawImage(hDC, m_sHotImage);
    if (!drawn && !m_sNormalImage.IsEmpty()) DrawImage(hDC, m_sNormalImage);
}

void CEditUI::PaintText(HDC hDC) {
    if (!m_pManager || m_pWindow) return;  // the native edit draws while it is open
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.right -= m_rcTextPadding.right;
    rc.top += m_rcTextPadding.top;
    rc.bottom -= m_rcTextPadding.bottom;
    // Only the horizontal alignment is taken from the text style; one line, centred vertically, is
    // fixed.
    UINT style = DT_SINGLELINE | DT_VCENTER | (m_uTextStyle & (DT_CENTER | DT_RIGHT));
    if (m_sText.IsEmpty()) {
        if (!m_sHintText.IsEmpty())
            CRenderEngine::DrawText(hDC, m_pManager, rc, m_sHintText, m_dwHintTextColor, m_iFont, style);
        return;
    }
    CDuiString shown = m_sText;
    // One mask character stands for each character of the text.
    if (m_bPasswordMode) shown = CDuiString(std::wstring(static_cast<size_t>(m_sText.GetLength()), m_cPasswordChar));
    DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
    if (!IsEnabled()) color = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
    CRenderEngine::DrawText(hDC, m_pManager, rc, shown, color, m_iFont, style);
}

long CEditUI::GetAccessibleRole() const { return ROLE_SYSTEM_TEXT; }

HRESULT CEditUI::GetAccessibleValue(CDuiString& value) const {
    if (m_bPasswordMode) return E_ACCESSDENIED;
    value = GetText();
    return S_OK;
}

HRESULT CEditUI::SetAccessibleValue(LPCTSTR pstrValue) {
    if (!IsVisible() || !IsEnabled()) return E_FAIL;
    if (m_bReadOnly) return E_ACCESSDENIED;
    std::wstring text(pstrValue ? pstrValue : L"");
    // ES_NUMBER and the text limit act on typing only, so text set by code is checked here. An
    // empty text passes.
    if (m_bNumberOnly && text.find_first_not_of(L"0123456789") != std::wstring::npos) return E_INVALIDARG;
    // With a limit of 5, "1234567" becomes "12345"; a limit of 0 cuts nothing.
    if (m_uMaxChar > 0 && text.size() > m_uMaxChar) text.resize(m_uMaxChar);
    if (text == GetText().Str()) return S_OK;
    SetText(text.c_str());
    // An open native edit reports the change itself (EN_CHANGE becomes "textchanged").
    if (!m_pWindow && m_pManager) m_pManager->SendNotify(this, L"textchanged");
    return S_OK;
}
