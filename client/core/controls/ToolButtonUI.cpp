#include "client/core/controls/ToolButtonUI.h"

#include <cwchar>

CToolButtonUI::CToolButtonUI() = default;
CToolButtonUI::~CToolButtonUI() = default;

LPCTSTR CToolButtonUI::GetClass() const { return L"ToolButtonUI"; }

LPVOID CToolButtonUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"ToolButton") == 0) return static_cast<CToolButtonUI*>(this);
    return CToolImageUI::GetInterface(pstrName);
}

CToolButtonExUI::CToolButtonExUI() = default;
CToolButtonExUI::~CToolButtonExUI() = default;

LPCTSTR CToolButtonExUI::GetClass() const { return L"ToolButtonExUI"; }

LPVOID CToolButtonExUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"ToolButtonEx") == 0) return static_cast<CToolButtonExUI*>(this);
    return CToolButtonUI::GetInterface(pstrName);
}

void CToolButtonExUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (std::wcscmp(pstrName, L"msgcount") == 0) {
        // Text that does not start with a number gives 0, which hides the badge.
        m_nCount = static_cast<int>(std::wcstol(pstrValue, nullptr, 10));
        // The padding follows the width of the badge's text: 7 gets a left inset of 56, while 12,
        // drawn as "9+", starts two pixels further left at 54. This replaces any earlier
        // counttextpadding, so a skin's own padding has to be applied after msgcount to hold.
        m_rcCountTextPadding = m_nCount < 10 ? RECT{56, 0, 0, 10} : RECT{54, 0, 0, 10};
        Invalidate();
    } else if (std::wcscmp(pstrName, L"counttextpadding") == 0) {
        m_rcCountTextPadding = UIAttr::ParseRect(pstrValue);
        Invalidate();
    } else if (std::wcscmp(pstrName, L"countbkImage") == 0) {
        m_sCountBkImage = pstrValue;
        Invalidate();
    } else {
        CToolButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

// The text never exceeds two characters: 9 gives "9", and both 10 and 250 give "9+".
CDuiString CToolButtonExUI::CountText(int count) {
    if (count <= 0) return CDuiString();
    if (count >= 10) return CDuiString(L"9+");
    CDuiString text;
    text.Format(L"%d", count);
    return text;
}

void CToolButtonExUI::PaintStatusImage(HDC hDC) {
    CToolButtonUI::PaintStatusImage(hDC);
    // The background appears just with a positive count, the same condition PaintText uses, so
    // picture and number come and go together.
    if (m_nCount > 0 && !m_sCountBkImage.IsEmpty()) DrawImage(hDC, m_sCountBkImage);
}

void CToolButtonExUI::PaintText(HDC hDC) {
    CToolButtonUI::PaintText(hDC);
    if (m_nCount <= 0 || !m_pManager) return;
    // The padding shrinks the button's rectangle from each side. For a button from x = 100 to 180
    // and padding {56, 0, 0, 10}, the number is laid out between 156 and 180, ending 10 above the
    // bottom edge.
    RECT rc = m_rcItem;
    rc.left += m_rcCountTextPadding.left;
    rc.top += m_rcCountTextPadding.top;
    rc.right -= m_rcCountTextPadding.right;
    rc.bottom -= m_rcCountTextPadding.bottom;
    CRenderEngine::DrawText(hDC, m_pManager, rc, CountText(m_nCount), 0xFFFFFFFF, m_iFont, m_uTextStyle);
}
