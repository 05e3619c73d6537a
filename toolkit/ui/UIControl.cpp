/*
 * Holds the shared behaviour of skin elements: state, geometry, event fallback, attribute parsing
 * and the paint sequence. Setters that affect the look store their value and ask for a repaint
 * through Invalidate, or for a new layout through NeedUpdate or NeedParentUpdate. SetPos then
 * receives the rectangle m_rcItem, which painting, hit testing and invalidation share. DoPaint
 * narrows it to m_rcPaint and calls the Paint* steps, which derived classes can override one by
 * one. Requests reach the window through m_pManager, so a control without a manager only records
 * its state.
 */
#include "ui/UIControl.h"

#include <oleacc.h>

#include <algorithm>

#include "ui/UIManager.h"
#include "ui/UIRender.h"
#include "tools/system/ScopedHandle.h"

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    if (m_pManager) m_pManager->ReapObjects(this);
}

CDuiString CControlUI::GetName() const { return m_sName; }
void CControlUI::SetName(LPCTSTR pstrName) { m_sName = pstrName; }
LPCTSTR CControlUI::GetClass() const { return L"ControlUI"; }

// A derived class tests its own name first and passes the rest to its base, so the chain ends here
// and an unknown or null name gives nullptr. The result is a bare LPVOID: cast it to exactly the
// class whose name was asked for.
LPVOID CControlUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && std::wcscmp(pstrName, L"Control") == 0) return this;
    return nullptr;
}

UINT CControlUI::GetControlFlags() const { return 0; }

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

CPaintManagerUI* CControlUI::GetManager() const { return m_pManager; }

// Both pointers are set before Init runs, so Init may use them. Without a parent Init is not
// called from here, which concerns a root attached with a null parent.
void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    m_pManager = pManager;
    m_pParent = pParent;
    if (bInit && m_pParent) Init();
}

CControlUI* CControlUI::GetParent() const { return m_pParent; }

CDuiString CControlUI::GetText() const { return m_sText; }

void CControlUI::SetText(LPCTSTR pstrText) {
    // Null counts as empty text in the comparison, so setting null on a control without text ends
    // here. Setting the same text again costs no repaint.
    if (m_sText == (pstrText ? pstrText : L"")) return;
    m_sText = pstrText;
    Invalidate();
}

void CControlUI::SetBkColor(DWORD dwBackColor) {
    if (m_dwBackColor == dwBackColor) return;
    m_dwBackColor = dwBackColor;
    Invalidate();
}

void CControlUI::SetBkColor2(DWORD dwBackColor) {
    if (m_dwBackColor2 == dwBackColor) return;
    m_dwBackColor2 = dwBackColor;
    Invalidate();
}

void CControlUI::SetBkImage(LPCTSTR pStrImage) {
    if (m_sBkImage == (pStrImage ? pStrImage : L"")) return;
    m_sBkImage = pStrImage;
    Invalidate();
}

void CControlUI::SetBorderColor(DWORD dwBorderColor) {
    m_dwBorderColor = dwBorderColor;
    Invalidate();
}

void CControlUI::SetFocusBorderColor(DWORD dwBorderColor) {
    m_dwFocusBorderColor = dwBorderColor;
    Invalidate();
}

void CControlUI::SetBorderSize(int nSize) {
    m_nBorderSize = nSize;
    Invalidate();
}

void CControlUI::SetBorderRound(SIZE cxyRound) {
    m_cxyBorderRound = cxyRound;
    Invalidate();
}

bool CControlUI::DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify) {
    return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage, pStrModify);
}

const RECT& CControlUI::GetPos() const { return m_rcItem; }

void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // An inverted rectangle collapses to zero size at its left or top edge: left 50 with right 40
    // becomes 50 to 50.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    // The area to repaint is the union of the old and new rectangles, so that the place the
    // control leaves is redrawn too. An empty old rectangle is first replaced by the new one:
    // going from {0,0,0,0} to {100,100,150,120} would otherwise stretch the union to
    // {0,0,150,120}.
    RECT invalidateRc = m_rcItem;
    if (::IsRectEmpty(&invalidateRc)) invalidateRc = rc;
    m_rcItem = rc;
    if (!m_pManager) return;
    // A new position answers the layout request, so the flag is dropped. Without a manager the
    // return above leaves it as it was.
    m_bUpdateNeeded = false;
    if (bNeedInvalidate && IsVisible()) {
        invalidateRc.left = std::min(invalidateRc.left, rc.left);
        invalidateRc.top = std::min(invalidateRc.top, rc.top);
        invalidateRc.right = std::max(invalidateRc.right, rc.right);
        invalidateRc.bottom = std::max(invalidateRc.bottom, rc.bottom);
        m_pManager->Invalidate(invalidateRc);
    }
}

int CControlUI::GetWidth() const { return m_rcItem.right - m_rcItem.left; }
int CControlUI::GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
int CControlUI::GetX() const { return m_rcItem.left; }
int CControlUI::GetY() const { return m_rcItem.top; }
RECT CControlUI::GetPadding() const { return m_rcPadding; }

void CControlUI::SetPadding(RECT rcPadding) {
    m_rcPadding = rcPadding;
    NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const { return m_cXY; }

void CControlUI::SetFixedXY(SIZE szXY) {
    m_cXY = szXY;
    // The offset of a floating control concerns only itself. A control in the flow may affect its
    // siblings, so its parent has to lay out again.
    if (!m_bFloat) NeedParentUpdate();
    else NeedUpdate();
}

int CControlUI::GetFixedWidth() const { return m_cxyFixed.cx; }

void CControlUI::SetFixedWidth(int cx) {
    // Negative sizes are ignored, not clamped, and the old value stays. The other size and limit
    // setters below follow the same rule.
    if (cx < 0) return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}

int CControlUI::GetFixedHeight() const { return m_cxyFixed.cy; }

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}

int CControlUI::GetMinWidth() const { return m_cxyMin.cx; }
void CControlUI::SetMinWidth(int cx) { if (cx >= 0) { m_cxyMin.cx = cx; NeedParentUpdate(); } }
int CControlUI::GetMaxWidth() const { return m_cxyMax.cx; }
void CControlUI::SetMaxWidth(int cx) { if (cx >= 0) { m_cxyMax.cx = cx; NeedParentUpdate(); } }
int CControlUI::GetMinHeight() const { return m_cxyMin.cy; }
void CControlUI::SetMinHeight(int cy) { if (cy >= 0) { m_cxyMin.cy = cy; NeedParentUpdate(); } }
int CControlUI::GetMaxHeight() const { return m_cxyMax.cy; }
void CControlUI::SetMaxHeight(int cy) { if (cy >= 0) { m_cxyMax.cy = cy; NeedParentUpdate(); } }

// The fixed size is returned without applying the minimum and maximum, so respecting those limits
// is left to whoever lays the control out.
SIZE CControlUI::EstimateSize(SIZE) { return m_cxyFixed; }

CDuiString CControlUI::GetToolTip() const { return m_sToolTip; }
void CControlUI::SetToolTip(LPCTSTR pstrText) {
    CDuiString text(pstrText);
    // The marker <n> becomes a line break: "Save<n>Ctrl+S" turns into two lines. GetToolTip
    // returns the converted text.
    text.Replace(L"<n>", L"\r\n");
    m_sToolTip = text;
}
void CControlUI::SetToolTipWidth(int nWidth) { m_nTooltipWidth = nWidth; }
int CControlUI::GetToolTipWidth() const { return m_nTooltipWidth; }
wchar_t CControlUI::GetShortcut() const { return m_chShortcut; }
void CControlUI::SetShortcut(wchar_t ch) { m_chShortcut = ch; }
const CDuiString& CControlUI::GetUserData() const { return m_sUserData; }
void CControlUI::SetUserData(LPCTSTR pstrText) { m_sUserData = pstrText; }
UINT_PTR CControlUI::GetTag() const { return m_pTag; }
void CControlUI::SetTag(UINT_PTR pTag) { m_pTag = pTag; }

// Two independent flags have to agree. Showing a control whose parent side has hidden it changes
// nothing on screen until m_bInternVisible is true again.
bool CControlUI::IsVisible() const { return m_bVisible && m_bInternVisible; }

void CControlUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    // The effective visibility is kept for the comparison below: while m_bInternVisible is false,
    // flipping m_bVisible leaves IsVisible false and needs no new layout.
    bool v = IsVisible();
    m_bVisible = bVisible;
    if (m_bFocused) m_bFocused = false;
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
    // This has to go through the parent: NeedUpdate returns at once for a hidden control, so
    // hiding it would not free its space.
    if (IsVisible() != v) NeedParentUpdate();
}

// Releases the focus as SetVisible does but requests neither layout nor repaint, so the caller has
// to see to that.
void CControlUI::SetInternVisible(bool bVisible) {
    m_bInternVisible = bVisible;
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

bool CControlUI::IsEnabled() const { return m_bEnabled; }

void CControlUI::SetEnabled(bool bEnabled) {
    if (m_bEnabled == bEnabled) return;
    m_bEnabled = bEnabled;
    Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return m_bMouseEnabled; }
void CControlUI::SetMouseEnabled(bool bEnabled) { m_bMouseEnabled = bEnabled; }
bool CControlUI::IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
void CControlUI::SetKeyboardEnabled(bool bEnabled) { m_bKeyboardEnabled = bEnabled; }
bool CControlUI::IsFocused() const { return m_bFocused; }

void CControlUI::SetFocus() {
    if (m_pManager) m_pManager->SetFocus(this);
}

bool CControlUI::IsFloat() const { return m_bFloat; }

void CControlUI::SetFloat(bool bFloat) {
    if (m_bFloat == bFloat) return;
    m_bFloat = bFloat;
    NeedParentUpdate();
}

// The flags filter first, then Proc decides. With UIFIND_HITTEST pData must point to a POINT in
// client coordinates, because it is cast unchecked; without that flag only Proc interprets it.
CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    if ((uFlags & UIFIND_HITTEST) != 0 &&
        (!::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData)) || !m_bMouseEnabled))
        return nullptr;
    return Proc(this, pData);
}

void CControlUI::Invalidate() {
    if (!IsVisible() || !m_pManager) return;
    RECT invalidateRc = m_rcItem;
    // Clip to the visible part of every ancestor (scrolled containers).
    for (CControlUI* parent = m_pParent; parent; parent = parent->GetParent()) {
        RECT rcParent = parent->GetPos();
        // An empty intersection means this ancestor shows nothing of the control, so no repaint is
        // needed. Otherwise the rectangle shrinks level by level: a control from y 80 to 180 in a
        // parent ending at 120 asks only for 80 to 120.
        if (!::IntersectRect(&invalidateRc, &invalidateRc, &rcParent)) return;
    }
    m_pManager->Invalidate(invalidateRc);
}

bool CControlUI::IsUpdateNeeded() const { return m_bUpdateNeeded; }

void CControlUI::NeedUpdate() {
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager) m_pManager->NeedUpdate();
}

// For changes that affect how the parent divides its space; a root marks itself instead. The
// manager is told at the end in either case, even when a hidden parent made its own NeedUpdate
// return early.
void CControlUI::NeedParentUpdate() {
    if (GetParent()) {
        GetParent()->NeedUpdate();
        GetParent()->Invalidate();
    } else {
        NeedUpdate();
    }
    if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::Init() {
    DoInit();
}

void CControlUI::DoInit() {}

// Event is the entry point, DoEvent the handler. Events climbing from a child call DoEvent
// directly, so an override of Event does not see them.
void CControlUI::Event(TEventUI& event) { DoEvent(event); }

void CControlUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SETCURSOR) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return;
    }
    if (event.Type == UIEVENT_SETFOCUS) {
        m_bFocused = true;
        Invalidate();
        return;
    }
    if (event.Type == UIEVENT_KILLFOCUS) {
        m_bFocused = false;
        Invalidate();
        return;
    }
    if (event.Type == UIEVENT_TIMER) {
        if (m_pManager) m_pManager->SendNotify(this, L"timer", event.wParam, event.lParam);
        return;
    }
    if (event.Type == UIEVENT_CONTEXTMENU) {
        // With the menu flag off the event goes on to the parent, so a container with the flag set
        // can answer for the controls inside it.
        if (m_bMenuUsed) {
            if (m_pManager) m_pManager->SendNotify(this, L"menu", event.wParam, event.lParam);
            return;
        }
    }
    // Events not consumed above climb the parent chain and end at the root, which has no parent.
    if (m_pParent) m_pParent->DoEvent(event);
}

void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name == L"pos") {
        RECT rc = UIAttr::ParseRect(pstrValue);
        // A non-negative left or top is the offset itself; a negative one is replaced by the
        // opposite edge. "10,20,110,50" gives offset 10,20 and size 100 by 30, while
        // "-60,20,-10,50" gives x -10 and width 50. "10,20,0,0" yields negative sizes, which the
        // setters ignore, so only the offset changes.
        SIZE szXY = {rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom};
        SetFixedXY(szXY);
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
    } else if (name == L"padding") {
        SetPadding(UIAttr::ParseRect(pstrValue));
    } else if (name == L"bkcolor" || name == L"bkcolor1") {
        SetBkColor(UIAttr::ParseColor(pstrValue));
    } else if (name == L"bkcolor2") {
        SetBkColor2(UIAttr::ParseColor(pstrValue));
    } else if (name == L"bordercolor") {
        SetBorderColor(UIAttr::ParseColor(pstrValue));
    } else if (name == L"focusbordercolor") {
        SetFocusBorderColor(UIAttr::ParseColor(pstrValue));
    } else if (name == L"bordersize") {
        SetBorderSize(UIAttr::ParseInt(pstrValue));
    } else if (name == L"borderround") {
        SetBorderRound(UIAttr::ParseSize(pstrValue));
    } else if (name == L"bkimage") {
        SetBkImage(pstrValue);
    } else if (name == L"width") {
        SetFixedWidth(UIAttr::ParseInt(pstrValue));
    } else if (name == L"height") {
        SetFixedHeight(UIAttr::ParseInt(pstrValue));
    } else if (name == L"minwidth") {
        SetMinWidth(UIAttr::ParseInt(pstrValue));
    } else if (name == L"minheight") {
        SetMinHeight(UIAttr::ParseInt(pstrValue));
    } else if (name == L"maxwidth") {
        SetMaxWidth(UIAttr::ParseInt(pstrValue));
    } else if (name == L"maxheight") {
        SetMaxHeight(UIAttr::ParseInt(pstrValue));
    } else if (name == L"name") {
        SetName(pstrValue);
    } else if (name == L"text") {
        SetText(pstrValue);
    } else if (name == L"tooltip") {
        SetToolTip(pstrValue);
    } else if (name == L"tooltipwidth") {
        SetToolTipWidth(UIAttr::ParseInt(pstrValue));
    } else if (name == L"userdata") {
        SetUserData(pstrValue);
    } else if (name == L"enabled") {
        SetEnabled(UIAttr::ParseBool(pstrValue));
    } else if (name == L"mouse") {
        SetMouseEnabled(UIAttr::ParseBool(pstrValue));
    } else if (name == L"keyboard") {
        SetKeyboardEnabled(UIAttr::ParseBool(pstrValue));
    } else if (name == L"visible") {
        SetVisible(UIAttr::ParseBool(pstrValue));
    } else if (name == L"float") {
        SetFloat(UIAttr::ParseBool(pstrValue));
    } else if (name == L"shortcut") {
        // Only the first character counts; a null or empty value clears the shortcut.
        SetShortcut(pstrValue ? pstrValue[0] : 0);
    } else if (name == L"menu") {
        m_bMenuUsed = UIAttr::ParseBool(pstrValue);
    } else if (name == L"style") {
        // A named style of the window (a Style element), applied as an attribute list.
        if (m_pManager) {
            // Styles are looked up in the manager, so a style named before the control is attached
            // has no effect. Its attributes are applied at this point, and attributes that follow
            // can override them.
            LPCTSTR list = m_pManager->GetStyle(pstrValue);
            if (list) ApplyAttributeList(list);
        }
    }
}

// Pairs are applied from left to right, so the later of two equal names is applied last.
// SetAttribute is virtual, which lets the attributes of derived classes work here too. A null list
// changes nothing.
CControlUI* CControlUI::ApplyAttributeList(LPCTSTR pstrList) {
    if (!pstrList) return this;
    LPCTSTR p = pstrList;
    CDuiString name, value;
    while (UIAttr::NextPair(p, name, value)) SetAttribute(name, value);
    return this;
}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    // m_rcPaint holds the damaged part of the control for the whole pass. DrawImage and
    // PaintBkColor read it, so the Paint* steps depend on being reached through here.
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
        // GDI regions leave out their right and bottom edges; the + 1 keeps the last column and
        // row of the control inside the clip.
        CScopedGdiObject<HRGN> rgn(::CreateRoundRectRgn(m_rcItem.left, m_rcItem.top, m_rcItem.right + 1,
                                                        m_rcItem.bottom + 1, m_cxyBorderRound.cx,
                                                        m_cxyBorderRound.cy));
        // The rounded clip is combined with the one already on the DC. Restoring the DC brings the
        // caller's clip back, so whatever is painted next is not cut to this shape.
        int saved = ::SaveDC(hDC);
        ::ExtSelectClipRgn(hDC, rgn.Get(), RGN_AND);
        PaintBkColor(hDC);
        PaintBkImage(hDC);
        PaintStatusImage(hDC);
        PaintText(hDC);
        ::RestoreDC(hDC, saved);
        // Selecting a clip region copies it, so the handle is no longer needed. The border comes
        // after RestoreDC so that the rounded clip does not cut into it.
        rgn.Reset();
        PaintBorder(hDC);
        return;
    }
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
}

void CControlUI::PaintBkColor(HDC hDC) {
    if (m_dwBackColor == 0) return;
    // The gradient spans the whole control because its colours depend on the full extent; limiting
    // it to m_rcPaint would restart the blend in each repainted piece. A solid colour needs only
    // the damaged part.
    if (m_dwBackColor2 != 0) {
        CRenderEngine::DrawGradient(hDC, m_rcItem, m_dwBackColor, m_dwBackColor2, true);
    } else {
        RECT rc;
        ::IntersectRect(&rc, &m_rcItem, &m_rcPaint);
        CRenderEngine::DrawColor(hDC, rc, m_dwBackColor);
    }
}

void CControlUI::PaintBkImage(HDC hDC) {
    if (m_sBkImage.IsEmpty()) return;
    DrawImage(hDC, m_sBkImage);
}

void CControlUI::PaintStatusImage(HDC) {}
void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC) {
    if (m_nBorderSize <= 0) return;
    // A focus colour of 0 means not set, and the ordinary border colour then stays in use while
    // the control has the focus.
    DWORD color = (m_bFocused && m_dwFocusBorderColor) ? m_dwFocusBorderColor : m_dwBorderColor;
    if (color == 0) return;
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0)
        CRenderEngine::DrawRoundRect(hDC, m_rcItem, m_cxyBorderRound.cx, m_cxyBorderRound.cy, m_nBorderSize, color);
    else
        CRenderEngine::DrawRect(hDC, m_rcItem, m_nBorderSize, color);
}

void CControlUI::DoPostPaint(HDC, const RECT&) {}

long CControlUI::GetAccessibleRole() const { return ROLE_SYSTEM_CLIENT; }
LPCTSTR CControlUI::GetAccessibleAction() const { return L"click"; }

HRESULT CControlUI::GetAccessibleValue(CDuiString& value) const {
    value = GetText();
    return S_OK;
}

HRESULT CControlUI::SetAccessibleValue(LPCTSTR) { return DISP_E_MEMBERNOTFOUND; }
