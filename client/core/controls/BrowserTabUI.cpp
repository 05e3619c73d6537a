/*
 * Draws a tab with an icon and a close box and divides mouse input between that box and the plain
 * option. DoEvent tracks whether the pointer is over the box, keeps moves and captured releases
 * there to itself, and leaves the rest to COptionUI. PaintStatusImage picks the close picture from
 * that hover flag and the button state. Box and pictures are relative to the tab's corner, whereas
 * mouse points are relative to the window.
 */
#include "client/core/controls/BrowserTabUI.h"

#include <cwchar>

namespace {
bool IsMouseEventType(int type) { return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND; }
}  // namespace

CBrowserTabUI::CBrowserTabUI() = default;
CBrowserTabUI::~CBrowserTabUI() = default;

LPCTSTR CBrowserTabUI::GetClass() const { return L"BrowserTabUI"; }

LPVOID CBrowserTabUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"BrowserTab") == 0) return static_cast<CBrowserTabUI*>(this);
    return COptionUI::GetInterface(pstrName);
}

RECT CBrowserTabUI::GetCloseBoxRect() const {
    RECT rc;
    // Both horizontal paddings push the box left. A tab 120 wide with closepadding left 2, top 4,
    // right 6 and closesize 16 by 16 gives right 112, left 96, top 4, bottom 20.
    rc.right = (m_rcItem.right - m_rcItem.left) - m_rcClosePadding.right - m_rcClosePadding.left;
    rc.left = rc.right - m_szClose.cx;
    rc.top = m_rcClosePadding.top;
    rc.bottom = rc.top + m_szClose.cy;
    return rc;
}

bool CBrowserTabUI::IsInCloseBox(POINT ptWindow) const {
    RECT rc = GetCloseBoxRect();
    ::OffsetRect(&rc, m_rcItem.left, m_rcItem.top);
    // An empty rectangle contains no point, so without closesize the tab never reacts as a close
    // box.
    return ::PtInRect(&rc, ptWindow) != FALSE;
}

void CBrowserTabUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && IsMouseEventType(event.Type)) {
        if (m_pParent) m_pParent->DoEvent(event);
        else COptionUI::DoEvent(event);
        return;
    }
    if (event.Type == UIEVENT_MOUSEMOVE) {
        if (IsInCloseBox(event.ptMouse)) {
            // Moves over the box end here; COptionUI sees only those outside it.
            m_bCloseHot = true;
            Invalidate();
            return;
        }
        m_bCloseHot = false;
        Invalidate();
    } else if (event.Type == UIEVENT_BUTTONUP && (m_uButtonState & UISTATE_CAPTURED) && IsInCloseBox(event.ptMouse)) {
        // The captured state means the press began on this tab, so a button pressed elsewhere and
        // released over the box closes nothing. A press beside the box that ends on it does close.
        m_bCloseHot = false;
        // The press is over: without this the tab would stay drawn pushed after the close.
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        // Calls the base control's Activate directly, because COptionUI's would select the tab. It
        // gives false for a hidden or disabled control, and then no notification goes out.
        if (CControlUI::Activate() && m_pManager) m_pManager->SendNotify(this, L"tabclosed");
        Invalidate();
        return;
    }
    COptionUI::DoEvent(event);
}

void CBrowserTabUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (std::wcscmp(pstrName, L"iconsize") == 0) m_szIcon = UIAttr::ParseSize(pstrValue);
    else if (std::wcscmp(pstrName, L"iconpadding") == 0) m_rcIconPadding = UIAttr::ParseRect(pstrValue);
    else if (std::wcscmp(pstrName, L"iconimage") == 0) MakeIconImage(pstrValue);
    else if (std::wcscmp(pstrName, L"closesize") == 0) m_szClose = UIAttr::ParseSize(pstrValue);
    else if (std::wcscmp(pstrName, L"closepadding") == 0) m_rcClosePadding = UIAttr::ParseRect(pstrValue);
    else if (std::wcscmp(pstrName, L"normalcloseimage") == 0) m_sNormalCloseImage = pstrValue;
    else if (std::wcscmp(pstrName, L"hotcloseimage") == 0) m_sHotCloseImage = pstrValue;
    else if (std::wcscmp(pstrName, L"pushedcloseimage") == 0) m_sPushedCloseImage = pstrValue;
    else COptionUI::SetAttribute(pstrName, pstrValue);
}

// Padding and size are written into the string here, so iconpadding and iconsize must come before
// iconimage in the skin. With left 8, top 6 and size 16 by 16, dest is '8,6,24,22' and source
// '0,0,16,16'.
void CBrowserTabUI::MakeIconImage(LPCTSTR file) {
    m_sIconImage.Format(L"file='%s'  dest='%d,%d,%d,%d' source='0,0,%d,%d'", file, m_rcIconPadding.left,
                        m_rcIconPadding.top, m_rcIconPadding.left + m_szIcon.cx, m_rcIconPadding.top + m_szIcon.cy,
                        m_szIcon.cx, m_szIcon.cy);
    Invalidate();
}

// Built anew for each paint, unlike the icon's string, because the box shifts with the tab's
// width.
void CBrowserTabUI::DrawClosePicture(HDC hDC, const CDuiString& file) {
    RECT rc = GetCloseBoxRect();
    CDuiString image;
    image.Format(L"file='%s'  dest='%d,%d,%d,%d' source='0,0,%d,%d'", file.GetData(), rc.left, rc.top, rc.right,
                 rc.bottom, m_szClose.cx, m_szClose.cy);
    DrawImage(hDC, image);
}

void CBrowserTabUI::PaintStatusImage(HDC hDC) {
    COptionUI::PaintStatusImage(hDC);
    if (!m_sIconImage.IsEmpty()) DrawImage(hDC, m_sIconImage);
    // The first match wins: pushed, hot, then normal. A state without a picture of its own falls
    // through to the next one that applies.
    if ((m_uButtonState & UISTATE_PUSHED) && m_bCloseHot && !m_sPushedCloseImage.IsEmpty())
        DrawClosePicture(hDC, m_sPushedCloseImage);
    else if ((m_uButtonState & UISTATE_HOT) && m_bCloseHot && !m_sHotCloseImage.IsEmpty())
        DrawClosePicture(hDC, m_sHotCloseImage);
    else if (!m_sNormalCloseImage.IsEmpty())
        DrawClosePicture(hDC, m_sNormalCloseImage);
}
