#include "client/core/controls/OptionExUI.h"

#include <cwchar>

COptionExUI::COptionExUI() = default;
COptionExUI::~COptionExUI() = default;

LPCTSTR COptionExUI::GetClass() const { return L"OptionExUI"; }

LPVOID COptionExUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"OptionEx") == 0) return static_cast<COptionExUI*>(this);
    return CToolImageUI::GetInterface(pstrName);
}

void COptionExUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (std::wcscmp(pstrName, L"selectedtoolimage") == 0) SetSelectedToolImage(pstrValue);
    else CToolImageUI::SetAttribute(pstrName, pstrValue);
}

void COptionExUI::SetSelectedToolImage(LPCTSTR image) { SetToolImage(m_sSelectedToolImage, image); }

void COptionExUI::PaintStatusImage(HDC hDC) {
    COptionUI::PaintStatusImage(hDC);
    // At rest a selected option shows its selected tool image, when it has one.
    PaintToolImage(hDC, m_bSelected && !m_sSelectedToolImage.IsEmpty() ? m_sSelectedToolImage : m_sNormalToolImage);
}
