/*
 * Chooses one extra picture for an option and paints it over the toolkit's own state images. Skin
 * attributes pass through SetAttribute into the four setters, which store a string and invalidate;
 * the next paint then reads the strings with the current button and selection state. Attribute
 * names that match none of the four go to COptionUI.
 */
#include "client/core/controls/OptionExUI.h"

#include <cwchar>

COptionExUI::COptionExUI() = default;
COptionExUI::~COptionExUI() = default;

LPCTSTR COptionExUI::GetClass() const { return L"OptionExUI"; }

LPVOID COptionExUI::GetInterface(LPCTSTR pstrName) {
    if (std::wcscmp(pstrName, L"OptionEx") == 0) return static_cast<COptionExUI*>(this);
    return COptionUI::GetInterface(pstrName);
}

void COptionExUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (std::wcscmp(pstrName, L"normaltoolimage") == 0) SetNormalToolImage(pstrValue);
    else if (std::wcscmp(pstrName, L"hottoolimage") == 0) SetHotToolImage(pstrValue);
    else if (std::wcscmp(pstrName, L"pushedtoolimage") == 0) SetPushedToolImage(pstrValue);
    else if (std::wcscmp(pstrName, L"selectedtoolimage") == 0) SetSelectedToolImage(pstrValue);
    else COptionUI::SetAttribute(pstrName, pstrValue);
}

void COptionExUI::SetNormalToolImage(LPCTSTR image) {
    m_sNormalToolImage = image;
    Invalidate();
}

void COptionExUI::SetHotToolImage(LPCTSTR image) {
    m_sHotToolImage = image;
    Invalidate();
}

void COptionExUI::SetPushedToolImage(LPCTSTR image) {
    m_sPushedToolImage = image;
    Invalidate();
}

void COptionExUI::SetSelectedToolImage(LPCTSTR image) {
    m_sSelectedToolImage = image;
    Invalidate();
}

// The base images go first so that the tool picture lies on top. A state without its own picture
// falls through to the next test: a pushed option with no pushed picture, but also hot, shows the
// hot one, and with all strings empty nothing is added.
void COptionExUI::PaintStatusImage(HDC hDC) {
    COptionUI::PaintStatusImage(hDC);
    if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedToolImage.IsEmpty()) DrawImage(hDC, m_sPushedToolImage);
    else if ((m_uButtonState & UISTATE_HOT) && !m_sHotToolImage.IsEmpty()) DrawImage(hDC, m_sHotToolImage);
    else if (m_bSelected && !m_sSelectedToolImage.IsEmpty()) DrawImage(hDC, m_sSelectedToolImage);
    else if (!m_sNormalToolImage.IsEmpty()) DrawImage(hDC, m_sNormalToolImage);
}
