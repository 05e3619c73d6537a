// CToolImageUI<TButton>: a button of the toolkit (TButton: CButtonUI or an option) that draws one
// more picture over its state images: the pushed or the hot tool image in those states, else the
// one for the control at rest. Set by the attributes "normaltoolimage", "hottoolimage" and
// "pushedtoolimage"; the tool buttons and the options with a tool image are its instances.
#pragma once

#include <cwchar>

#include "UIlib.h"

template <class TButton>
class CToolImageUI : public TButton {
public:
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override {
        if (std::wcscmp(pstrName, L"normaltoolimage") == 0) SetNormalToolImage(pstrValue);
        else if (std::wcscmp(pstrName, L"hottoolimage") == 0) SetHotToolImage(pstrValue);
        else if (std::wcscmp(pstrName, L"pushedtoolimage") == 0) SetPushedToolImage(pstrValue);
        else TButton::SetAttribute(pstrName, pstrValue);
    }
    void PaintStatusImage(HDC hDC) override {
        TButton::PaintStatusImage(hDC);
        PaintToolImage(hDC, m_sNormalToolImage);
    }

    // Each stores its image string and repaints the control.
    virtual void SetNormalToolImage(LPCTSTR image) { SetToolImage(m_sNormalToolImage, image); }
    virtual void SetHotToolImage(LPCTSTR image) { SetToolImage(m_sHotToolImage, image); }
    virtual void SetPushedToolImage(LPCTSTR image) { SetToolImage(m_sPushedToolImage, image); }

protected:
    void SetToolImage(CDuiString& slot, LPCTSTR image) {
        slot = image;
        this->Invalidate();
    }
    // The pushed or hot tool image while the control is so and the image is set, else restImage.
    void PaintToolImage(HDC hDC, const CDuiString& restImage) {
        const UINT state = this->m_uButtonState;
        if ((state & UISTATE_PUSHED) && !m_sPushedToolImage.IsEmpty()) this->DrawImage(hDC, m_sPushedToolImage);
        else if ((state & UISTATE_HOT) && !m_sHotToolImage.IsEmpty()) this->DrawImage(hDC, m_sHotToolImage);
        else if (!restImage.IsEmpty()) this->DrawImage(hDC, restImage);
    }

    CDuiString m_sNormalToolImage;
    CDuiString m_sHotToolImage;
    CDuiString m_sPushedToolImage;
};
