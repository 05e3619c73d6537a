/*
 * Implements the text-bearing controls: a label that measures and draws text, with a wrapping
 * text, a push button and a progress bar built on it, and an option with its check box variant
 * built on the button. Names that a class does not handle in SetAttribute or GetInterface go on to
 * its base. Button events set bits in m_uButtonState, from which painting picks images and
 * colours. A completed click or key press goes through Activate, which notifies the manager; an
 * option then changes its selection and, if grouped, clears the others through the manager's group
 * list.
 */
#include "ui/UIControls.h"

#include <oleacc.h>

#include <algorithm>

#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace {

// align / valign attribute words to DT_* bits.
void ApplyAlign(UINT& style, LPCTSTR value, bool vertical) {
    // Each word clears the bits it excludes before setting its own. DT_LEFT and DT_TOP are 0, so
    // for those two the clearing does all the work. Words can be combined: an align of "right
    // bottom" changes both directions, and a direction not mentioned keeps its bits.
    CDuiString v(value);
    if (!vertical) {
        if (v.Find(L"left") >= 0) { style &= ~(DT_CENTER | DT_RIGHT); style |= DT_LEFT; }
        if (v.Find(L"center") >= 0) { style &= ~(DT_LEFT | DT_RIGHT); style |= DT_CENTER; }
        if (v.Find(L"right") >= 0) { style &= ~(DT_LEFT | DT_CENTER); style |= DT_RIGHT; }
    }
    if (v.Find(L"top") >= 0) { style &= ~(DT_BOTTOM | DT_VCENTER); style |= DT_TOP; }
    // A bare "center" means the vertical centre only for valign; for align it was taken as
    // horizontal above.
    if (v.Find(L"vcenter") >= 0 || (vertical && v.Find(L"center") >= 0)) { style &= ~(DT_TOP | DT_BOTTOM); style |= DT_VCENTER; }
    if (v.Find(L"bottom") >= 0) { style &= ~(DT_TOP | DT_VCENTER); style |= DT_BOTTOM; }
}

// Both bounds are markers and do not count themselves, so a new mouse event type has to lie
// between them to be recognised.
bool IsMouseEvent(int type) { return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND; }

}  // namespace

// Label ---------------------------------------------------------------------------------------

CLabelUI::CLabelUI() = default;

LPCTSTR CLabelUI::GetClass() const { return L"LabelUI"; }

LPVOID CLabelUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"Label") == 0) return static_cast<CLabelUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

void CLabelUI::SetTextStyle(UINT uStyle) { m_uTextStyle = uStyle; Invalidate(); }
void CLabelUI::SetTextColor(DWORD dwTextColor) { m_dwTextColor = dwTextColor; Invalidate(); }
void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) { m_dwDisabledTextColor = dwTextColor; Invalidate(); }
void CLabelUI::SetFont(int index) {
    m_iFont = index;
    // With automatic width the font decides how wide the label is, so the parent has to lay out
    // again; otherwise a repaint is enough. The text padding and HTML setters below follow the
    // same rule.
    if (m_bAutoCalcWidth) NeedParentUpdate();
    Invalidate();
}
void CLabelUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    if (m_bAutoCalcWidth) NeedParentUpdate();
    Invalidate();
}
void CLabelUI::SetShowHtml(bool bShowHtml) {
    m_bShowHtml = bShowHtml;
    if (m_bAutoCalcWidth) NeedParentUpdate();
    Invalidate();
}

void CLabelUI::SetAutoCalcWidth(bool bAutoCalcWidth) {
    if (m_bAutoCalcWidth == bAutoCalcWidth) return;
    m_bAutoCalcWidth = bAutoCalcWidth;
    NeedParentUpdate();
}

void CLabelUI::SetText(LPCTSTR pstrText) {
    CControlUI::SetText(pstrText);
    // The base asks only for a repaint, but new text can also change the automatic width.
    if (m_bAutoCalcWidth) NeedParentUpdate();
}

// The text is measured on a single line whatever m_uTextStyle says, and the left and right padding
// are added: 5 and 5 around 40 pixels of text give 50. Without a manager or text only the padding
// counts.
int CLabelUI::CalcAutoWidth() const {
    int width = m_rcTextPadding.left + m_rcTextPadding.right;
    if (m_pManager && !m_sText.IsEmpty()) {
        // The paint DC while the window exists; a screen DC for a tree not shown yet.
        HDC hdc = m_pManager->GetPaintDC();
        HDC screen = hdc ? nullptr : ::GetDC(nullptr);
        // DT_CALCRECT measures instead of drawing and writes the extent back to rc. The large
        // starting size keeps the rectangle from limiting the result.
        RECT rc = {0, 0, 0x7FFF, 0x7FFF};
        UINT style = DT_SINGLELINE | DT_CALCRECT;
        if (m_bShowHtml) CRenderEngine::DrawHtmlText(hdc ? hdc : screen, m_pManager, rc, m_sText, 0, m_iFont, style);
        else CRenderEngine::DrawText(hdc ? hdc : screen, m_pManager, rc, m_sText, 0, m_iFont, style);
        // Only the DC obtained here is released; the paint DC belongs to the manager.
        if (screen) ::ReleaseDC(nullptr, screen);
        width += rc.right - rc.left;
    }
    // At least 1, because a width of 0 stands for taking a share of the free space.
    return std::max(width, 1);
}

SIZE CLabelUI::EstimateSize(SIZE) {
    SIZE sz = m_cxyFixed;
    if (!m_pManager) return sz;
    // A fixed height wins over the font: only a height of 0 is filled in, so a tmHeight of 16
    // gives 20. Automatic width works the other way round and replaces a fixed width.
    if (sz.cy == 0) sz.cy = m_pManager->GetFontInfo(m_iFont)->tm.tmHeight + 4;
    if (m_bAutoCalcWidth) sz.cx = CalcAutoWidth();
    return sz;
}

void CLabelUI::DoEvent(TEventUI& event) {
    // Focus changes are only recorded here, without a repaint. CButtonUI handles both events
    // itself because its look depends on them.
    if (event.Type == UIEVENT_SETFOCUS) { m_bFocused = true; return; }
    if (event.Type == UIEVENT_KILLFOCUS) { m_bFocused = false; return; }
    CControlUI::DoEvent(event);
}

void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name == L"align") {
        ApplyAlign(m_uTextStyle, pstrValue, false);
        Invalidate();
    } else if (name == L"valign") {
        ApplyAlign(m_uTextStyle, pstrValue, true);
        Invalidate();
    } else if (name == L"endellipsis") {
        if (UIAttr::ParseBool(pstrValue)) m_uTextStyle |= DT_END_ELLIPSIS;
        else m_uTextStyle &= ~DT_END_ELLIPSIS;
    } else if (name == L"wordbreak" || name == L"multiline") {
        // The two bits are kept mutually exclusive, since GDI does not wrap text in single-line
        // mode. Both attribute names drive the same switch.
        if (UIAttr::ParseBool(pstrValue)) { m_uTextStyle &= ~DT_SINGLELINE; m_uTextStyle |= DT_WORDBREAK; }
        else { m_uTextStyle &= ~DT_WORDBREAK; m_uTextStyle |= DT_SINGLELINE; }
    } else if (name == L"font") {
        SetFont(UIAttr::ParseInt(pstrValue));
    } else if (name == L"textcolor") {
        SetTextColor(UIAttr::ParseColor(pstrValue));
    } else if (name == L"disabledtextcolor") {
        SetDisabledTextColor(UIAttr::ParseColor(pstrValue));
    } else if (name == L"textpadding") {
        SetTextPadding(UIAttr::ParseRect(pstrValue));
    } else if (name == L"showhtml") {
        SetShowHtml(UIAttr::ParseBool(pstrValue));
    } else if (name == L"autocalcwidth") {
        SetAutoCalcWidth(UIAttr::ParseBool(pstrValue));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CLabelUI::PaintText(HDC hDC) {
    if (!m_pManager) return;
    // A colour of 0 means not set. The manager's default is looked up at each paint and not
    // stored, so a changed default shows with the next repaint.
    DWORD textColor = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
    DWORD disabledColor = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
    if (m_sText.IsEmpty()) return;
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.right -= m_rcTextPadding.right;
    rc.top += m_rcTextPadding.top;
    rc.bottom -= m_rcTextPadding.bottom;
    DWORD color = IsEnabled() ? textColor : disabledColor;
    if (m_bShowHtml) CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
    else CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
}

long CLabelUI::GetAccessibleRole() const { return ROLE_SYSTEM_STATICTEXT; }

// Text ----------------------------------------------------------------------------------------

CTextUI::CTextUI() { m_uTextStyle = DT_WORDBREAK; }
LPCTSTR CTextUI::GetClass() const { return L"TextUI"; }
LPVOID CTextUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"Text") == 0) return static_cast<CTextUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}
UINT CTextUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

// Button --------------------------------------------------------------------------------------

CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

LPCTSTR CButtonUI::GetClass() const { return L"ButtonUI"; }

LPVOID CButtonUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"Button") == 0) return static_cast<CButtonUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

UINT CButtonUI::GetControlFlags() const { return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0); }

// Mouse clicks and keys both end here. The result tells an override such as COptionUI::Activate
// whether to go on; it is true even without a manager, when nobody is notified.
bool CButtonUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, L"click");
    return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    // Dropping the captured bit along with the others means that a button disabled in mid-press
    // does not fire when the mouse is released.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
    // With the mouse switched off, the button's area acts as part of its parent. Only without a
    // parent does the label's handling apply.
    if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
        if (m_pParent) m_pParent->DoEvent(event);
        else CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
        m_bFocused = event.Type == UIEVENT_SETFOCUS;
        Invalidate();
        return;
    case UIEVENT_KEYDOWN:
        // Space and Enter act on key down, with no pressed look in between. Other keys leave the
        // switch and climb to the parent through the base classes.
        if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
            Activate();
            return;
        }
        break;
    case UIEVENT_BUTTONDOWN:
    // The second press of a quick pair arrives as a double click; without this case fast clicking
    // would lose presses.
    case UIEVENT_DBLCLICK:
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            // CAPTURED remembers that the press began here and lasts until the release. PUSHED
            // only says that the mouse is over the button at the moment.
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSEMOVE:
        // During a press PUSHED follows the mouse: dragging off shows the button released,
        // dragging back shows it pressed. Without a press that began here, moves change nothing.
        if (m_uButtonState & UISTATE_CAPTURED) {
            if (::PtInRect(&m_rcItem, event.ptMouse)) m_uButtonState |= UISTATE_PUSHED;
            else m_uButtonState &= ~UISTATE_PUSHED;
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            // A click needs both press and release inside the button. The state bits are cleared
            // before Activate because the click handler runs within that call and then finds the
            // button already released.
            bool inside = ::PtInRect(&m_rcItem, event.ptMouse) != FALSE;
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            if (inside) Activate();
        }
        return;
    case UIEVENT_CONTEXTMENU:
        // The event ends here even with the menu flag off, whereas CControlUI would pass it to the
        // parent.
        if (m_bMenuUsed && m_pManager) m_pManager->SendNotify(this, L"menu", event.wParam, event.lParam);
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
            // The mouse returns while the press is still on: CAPTURED survives MOUSELEAVE, so the
            // pressed look can come back.
            if (m_uButtonState & UISTATE_CAPTURED) m_uButtonState |= UISTATE_PUSHED;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSELEAVE:
        if (IsEnabled()) {
            m_uButtonState &= ~(UISTATE_HOT | UISTATE_PUSHED);
            Invalidate();
        }
        return;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

void CButtonUI::SetNormalImage(LPCTSTR p) { m_sNormalImage = p; Invalidate(); }
void CButtonUI::SetHotImage(LPCTSTR p) { m_sHotImage = p; Invalidate(); }
void CButtonUI::SetPushedImage(LPCTSTR p) { m_sPushedImage = p; Invalidate(); }
void CButtonUI::SetFocusedImage(LPCTSTR p) { m_sFocusedImage = p; Invalidate(); }
void CButtonUI::SetDisabledImage(LPCTSTR p) { m_sDisabledImage = p; Invalidate(); }
void CButtonUI::SetForeImage(LPCTSTR p) { m_sForeImage = p; Invalidate(); }
void CButtonUI::SetHotForeImage(LPCTSTR p) { m_sHotForeImage = p; Invalidate(); }

SIZE CButtonUI::EstimateSize(SIZE szAvailable) {
    // Starts from the plain fixed size, because the label's estimate would already have filled in
    // a height with its own margin of 4. With 8 here, a tmHeight of 16 gives 24.
    SIZE sz = CControlUI::EstimateSize(szAvailable);
    if (!m_pManager) return sz;
    if (sz.cy == 0) sz.cy = m_pManager->GetFontInfo(m_iFont)->tm.tmHeight + 8;
    if (m_bAutoCalcWidth) sz.cx = CalcAutoWidth();
    return sz;
}

void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name == L"normalimage") SetNormalImage(pstrValue);
    else if (name == L"hotimage") SetHotImage(pstrValue);
    else if (name == L"pushedimage") SetPushedImage(pstrValue);
    else if (name == L"focusedimage") SetFocusedImage(pstrValue);
    else if (name == L"disabledimage") SetDisabledImage(pstrValue);
    else if (name == L"foreimage") SetForeImage(pstrValue);
    else if (name == L"hotforeimage") SetHotForeImage(pstrValue);
    else if (name == L"pushedforeimage") m_sPushedForeImage = pstrValue;
    else if (name == L"hotbkcolor") SetHotBkColor(UIAttr::ParseColor(pstrValue));
    else if (name == L"hottextcolor") SetHotTextColor(UIAttr::ParseColor(pstrValue));
    else if (name == L"pushedtextcolor") SetPushedTextColor(UIAttr::ParseColor(pstrValue));
    else if (name == L"focusedtextcolor") SetFocusedTextColor(UIAttr::ParseColor(pstrValue));
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CButtonUI::PaintBkColor(HDC hDC) {
    // The hot colour takes the place of the whole ordinary background, gradient included.
    if ((m_uButtonState & UISTATE_HOT) && m_dwHotBkColor) {
        RECT rc;
        ::IntersectRect(&rc, &m_rcItem, &m_rcPaint);
        CRenderEngine::DrawColor(hDC, rc, m_dwHotBkColor);
        return;
    }
    CLabelUI::PaintBkColor(hDC);
}

void CButtonUI::PaintText(HDC hDC) {
    if (!m_pManager || m_sText.IsEmpty()) return;
    // FOCUSED and DISABLED are derived from the current flags at paint time. PaintStatusImage
    // repeats this step because it runs earlier in DoPaint and must not depend on bits left from
    // the last pass.
    if (IsFocused()) m_uButtonState |= UISTATE_FOCUSED;
    else m_uButtonState &= ~UISTATE_FOCUSED;
    if (!IsEnabled()) m_uButtonState |= UISTATE_DISABLED;
    else m_uButtonState &= ~UISTATE_DISABLED;
    DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
    // Pushed goes before hot and hot before focused; a state without a colour of its own gives way
    // to the next one that applies. The disabled colour is chosen last and overrides them all.
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor) color = m_dwPushedTextColor;
    else if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor) color = m_dwHotTextColor;
    else if ((m_uButtonState & UISTATE_FOCUSED) && m_dwFocusedTextColor) color = m_dwFocusedTextColor;
    if (!IsEnabled()) color = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.right -= m_rcTextPadding.right;
    rc.top += m_rcTextPadding.top;
    rc.bottom -= m_rcTextPadding.bottom;
    if (m_bShowHtml) CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
    else CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
}

void CButtonUI::PaintStatusImage(HDC hDC) {
    if (IsFocused()) m_uButtonState |= UISTATE_FOCUSED;
    else m_uButtonState &= ~UISTATE_FOCUSED;
    if (!IsEnabled()) m_uButtonState |= UISTATE_DISABLED;
    else m_uButtonState &= ~UISTATE_DISABLED;
    bool drawn = false;
    // The first active state that has an image is chosen, so a pushed and hot button without a
    // pushed image shows the hot one. If the chosen image fails to draw, the normal image is used
    // directly and the remaining states are not tried.
    if ((m_uButtonState & UISTATE_DISABLED) && !m_sDisabledImage.IsEmpty()) drawn = DrawImage(hDC, m_sDisabledImage);
    else if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.IsEmpty()) drawn = DrawImage(hDC, m_sPushedImage);
    else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty()) drawn = DrawImage(hDC, m_sHotImage);
    else if ((m_uButtonState & UISTATE_FOCUSED) && !m_sFocusedImage.IsEmpty()) drawn = DrawImage(hDC, m_sFocusedImage);
    if (!drawn && !m_sNormalImage.IsEmpty()) DrawImage(hDC, m_sNormalImage);
    // The fore image lies on top of whatever was drawn above, and it falls back on its own:
    // pushed, then hot, then the plain one.
    if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedForeImage.IsEmpty()) DrawImage(hDC, m_sPushedForeImage);
    else if ((m_uButtonState & UISTATE_HOT) && !m_sHotForeImage.IsEmpty()) DrawImage(hDC, m_sHotForeImage);
    else if (!m_sForeImage.IsEmpty()) DrawImage(hDC, m_sForeImage);
}

long CButtonUI::GetAccessibleRole() const { return ROLE_SYSTEM_PUSHBUTTON; }

// Option --------------------------------------------------------------------------------------

COptionUI::COptionUI() = default;

COptionUI::~COptionUI() {
    // The group list holds plain pointers, so the option has to leave it before it is gone. It
    // happens here because the group name no longer exists when the base destructors run.
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

LPCTSTR COptionUI::GetClass() const { return L"OptionUI"; }

LPVOID COptionUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"Option") == 0) return static_cast<COptionUI*>(this);
    return CButtonUI::GetInterface(pstrName);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // The old group has to be left while m_pManager still points to the old manager; the base call
    // below overwrites it.
    if (m_pManager && m_pManager != pManager && !m_sGroupName.IsEmpty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
    CControlUI::SetManager(pManager, pParent, bInit);
    if (!m_pManager || m_sGroupName.IsEmpty()) return;
    m_pManager->AddOptionGroup(m_sGroupName, this);
    // The option may have been selected before it had a manager, when Selected could not reach the
    // group, so the conflict is settled on joining.
    if (m_bSelected) {
        // The newest selected member of a group wins; the others are cleared quietly.
        std::vector<CControlUI*>* group = m_pManager->GetOptionGroup(m_sGroupName);
        if (group)
            for (CControlUI* c : *group)
                if (c != this) static_cast<COptionUI*>(c)->Selected(false, false);
    }
}

void COptionUI::SetGroup(LPCTSTR pStrGroupName) {
    CDuiString name(pStrGroupName);
    if (name == m_sGroupName) return;
    // Without a manager only the name is stored, and SetManager joins the group later.
    if (m_pManager && !m_sGroupName.IsEmpty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
    m_sGroupName = name;
    if (m_pManager && !m_sGroupName.IsEmpty()) m_pManager->AddOptionGroup(m_sGroupName, this);
    Selected(m_bSelected, false);
}

// An unchanged state returns at once, which also ends the nested calls for group members that are
// already clear. With bTriggerEvent false the change is silent, as for the "selected" attribute.
void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
    if (m_bSelected == bSelected) return;
    // Stored before the other members are cleared, so a handler that hears of the loss already
    // finds the new option selected.
    m_bSelected = bSelected;
    if (m_bSelected) m_uButtonState |= UISTATE_SELECTED;
    else m_uButtonState &= ~UISTATE_SELECTED;
    if (m_pManager) {
        if (!m_sGroupName.IsEmpty()) {
            if (m_bSelected) {
                std::vector<CControlUI*>* group = m_pManager->GetOptionGroup(m_sGroupName);
                if (group) {
                    // The loop runs over a copy: clearing a member can send a notification, and a
                    // handler that changes the group would invalidate iterators into the manager's
                    // list.
                    std::vector<CControlUI*> members = *group;
                    // The cast below relies on group lists containing nothing but COptionUI
                    // objects, so no other kind of control may be added to a group.
                    for (CControlUI* c : members)
                        if (c != this) static_cast<COptionUI*>(c)->Selected(false, bTriggerEvent);
                }
                if (bTriggerEvent) m_pManager->SendNotify(this, L"selectchanged", m_bSelected ? 1 : 0);
            } else if (bTriggerEvent) {
                // The option losing the selection hears it first, then the one gaining it.
                m_pManager->SendNotify(this, L"selectchanged", m_bSelected ? 1 : 0);
            }
        } else if (bTriggerEvent) {
            m_pManager->SendNotify(this, L"selectchanged", m_bSelected ? 1 : 0);
        }
    }
    Invalidate();
}

bool COptionUI::Activate() {
    // The click goes out first, so its handler still sees the old selection. Clicking the selected
    // member of a group sends a click but no selectchanged, because Selected returns early; an
    // option without a group toggles.
    if (!CButtonUI::Activate()) return false;
    if (!m_sGroupName.IsEmpty()) Selected(true);
    else Selected(!m_bSelected);
    return true;
}

void COptionUI::SetEnabled(bool bEnable) {
    // Bypasses CButtonUI::SetEnabled, which would zero the whole state. The line below keeps the
    // selected bit, so a disabled option still counts as selected.
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled()) m_uButtonState = m_bSelected ? UISTATE_SELECTED : 0;
}

void COptionUI::SetSelectedImage(LPCTSTR p) { m_sSelectedImage = p; Invalidate(); }
void COptionUI::SetSelectedHotImage(LPCTSTR p) { m_sSelectedHotImage = p; Invalidate(); }
void COptionUI::SetSelectedTextColor(DWORD c) { m_dwSelectedTextColor = c; Invalidate(); }
void COptionUI::SetSelectedBkColor(DWORD c) { m_dwSelectedBkColor = c; Invalidate(); }
void COptionUI::SetForeImage(LPCTSTR p) { m_sForeImage = p; Invalidate(); }

SIZE COptionUI::EstimateSize(SIZE szAvailable) { return CButtonUI::EstimateSize(szAvailable); }

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name == L"group") SetGroup(pstrValue);
    else if (name == L"selected") Selected(UIAttr::ParseBool(pstrValue), false);
    else if (name == L"selectedimage") SetSelectedImage(pstrValue);
    else if (name == L"selectedhotimage") SetSelectedHotImage(pstrValue);
    else if (name == L"selectedtextcolor") SetSelectedTextColor(UIAttr::ParseColor(pstrValue));
    else if (name == L"selectedbkcolor") SetSelectedBkColor(UIAttr::ParseColor(pstrValue));
    else CButtonUI::SetAttribute(pstrName, pstrValue);
}

void COptionUI::PaintBkColor(HDC hDC) {
    // Tested before the button's hot colour, so the background of a selected option does not
    // change under the mouse.
    if (m_bSelected && m_dwSelectedBkColor) {
        RECT rc;
        ::IntersectRect(&rc, &m_rcItem, &m_rcPaint);
        CRenderEngine::DrawColor(hDC, rc, m_dwSelectedBkColor);
        return;
    }
    CButtonUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC) {
    if (m_bSelected) {
        // The conditions do the drawing, and an empty branch means that the image was drawn. A
        // missing or failed hot image leads to the selected image, and if that fails too, to the
        // button's painting. That one draws the fore image itself, hence the return there.
        if ((m_uButtonState & UISTATE_HOT) && !m_sSelectedHotImage.IsEmpty() && DrawImage(hDC, m_sSelectedHotImage)) {
        } else if (!m_sSelectedImage.IsEmpty() && DrawImage(hDC, m_sSelectedImage)) {
        } else {
            CButtonUI::PaintStatusImage(hDC);
            return;
        }
        if (!m_sForeImage.IsEmpty()) DrawImage(hDC, m_sForeImage);
        return;
    }
    CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC) {
    if (m_bSelected && m_dwSelectedTextColor) {
        // Reuses the button's painting with the colours swapped for the length of the call. The
        // hot colour is zeroed, meaning not set, so that it cannot displace the selected colour;
        // pushed, focused and disabled colours still can. The fields are written directly because
        // the setters would request another repaint from within painting.
        DWORD old = m_dwTextColor;
        m_dwTextColor = m_dwSelectedTextColor;
        DWORD oldHot = m_dwHotTextColor;
        m_dwHotTextColor = 0;
        CButtonUI::PaintText(hDC);
        m_dwTextColor = old;
        m_dwHotTextColor = oldHot;
        return;
    }
    CButtonUI::PaintText(hDC);
}

// Grouped options exclude one another and are reported as radio buttons, a single one as a check
// box. The role follows the current group name, so SetGroup can change it.
long COptionUI::GetAccessibleRole() const { return m_sGroupName.IsEmpty() ? ROLE_SYSTEM_CHECKBUTTON : ROLE_SYSTEM_RADIOBUTTON; }

LPCTSTR CCheckBoxUI::GetClass() const { return L"CheckBoxUI"; }
LPVOID CCheckBoxUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"CheckBox") == 0) return static_cast<CCheckBoxUI*>(this);
    return COptionUI::GetInterface(pstrName);
}

// Progress ------------------------------------------------------------------------------------

LPCTSTR CProgressUI::GetClass() const { return L"ProgressUI"; }
LPVOID CProgressUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"Progress") == 0) return static_cast<CProgressUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

void CProgressUI::SetHorizontal(bool b) { m_bHorizontal = b; Invalidate(); }
// Raises the maximum if needed to keep the range valid, then clamps the value again: in a range of
// 0 to 100 with value 30, a new minimum of 50 lifts the value to 50.
void CProgressUI::SetMinValue(int n) { m_nMin = n; if (m_nMax < m_nMin) m_nMax = m_nMin; SetValue(m_nValue); }
// A maximum below the minimum is raised to it; the minimum does not move.
void CProgressUI::SetMaxValue(int n) { m_nMax = std::max(n, m_nMin); SetValue(m_nValue); }
void CProgressUI::SetValue(int n) {
    // The clamping relies on m_nMin not exceeding m_nMax, which the two setters above maintain.
    // Repeated values beyond an end clamp to the same number and cause no repaint.
    n = std::max(m_nMin, std::min(n, m_nMax));
    if (n == m_nValue) return;
    m_nValue = n;
    Invalidate();
}
void CProgressUI::SetForeImage(LPCTSTR p) { m_sForeImage = p; Invalidate(); }

void CProgressUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name == L"foreimage") SetForeImage(pstrValue);
    else if (name == L"forecolor") SetForeColor(UIAttr::ParseColor(pstrValue));
    else if (name == L"hor") SetHorizontal(UIAttr::ParseBool(pstrValue));
    else if (name == L"min") SetMinValue(UIAttr::ParseInt(pstrValue));
    else if (name == L"max") SetMaxValue(UIAttr::ParseInt(pstrValue));
    else if (name == L"value") SetValue(UIAttr::ParseInt(pstrValue));
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CProgressUI::PaintStatusImage(HDC hDC) {
    // An empty range has no proportion to show and would lead to a division by zero below.
    if (m_nMax <= m_nMin) return;
    RECT rc = {0, 0, 0, 0};
    int w = m_rcItem.right - m_rcItem.left, h = m_rcItem.bottom - m_rcItem.top;
    long range = static_cast<long>(m_nMax) - m_nMin;
    if (m_bHorizontal) {
        // Multiplying before dividing keeps the integer result useful: value 50 in 0 to 200 at
        // width 120 gives 50 * 120 / 200 = 30 pixels, while 50 / 200 alone would be 0.
        rc.right = static_cast<LONG>((static_cast<long>(m_nValue) - m_nMin) * w / range);
        rc.bottom = h;
    } else {
        // A vertical bar grows from the bottom: at height 80, value 50 in 0 to 200 gives a top of
        // 80 - 20 = 60, so the strip from 60 to 80 is filled.
        rc.top = static_cast<LONG>(h - (static_cast<long>(m_nValue) - m_nMin) * h / range);
        rc.right = w;
        rc.bottom = h;
    }
    if (m_dwForeColor) {
        // So far rc is relative to the control, as the image string below needs it. DrawColor
        // works in window coordinates, so the control's position is added.
        RECT fill = {m_rcItem.left + rc.left, m_rcItem.top + rc.top, m_rcItem.left + rc.right, m_rcItem.top + rc.bottom};
        CRenderEngine::DrawColor(hDC, fill, m_dwForeColor);
    }
    if (m_sForeImage.IsEmpty()) return;
    // Eight 32-bit numbers of at most 11 characters plus 23 fixed characters make 111, which fits
    // together with the terminator.
    wchar_t modify[128];
    // Source and destination are the same rectangle, so a growing value uncovers more of the image
    // instead of stretching it. This suits an image as large as the control.
    swprintf(modify, 128, L"dest='%ld,%ld,%ld,%ld' source='%ld,%ld,%ld,%ld'", rc.left, rc.top, rc.right, rc.bottom,
             rc.left, rc.top, rc.right, rc.bottom);
    DrawImage(hDC, m_sForeImage, modify);
}

long CProgressUI::GetAccessibleRole() const { return ROLE_SYSTEM_PROGRESSBAR; }
