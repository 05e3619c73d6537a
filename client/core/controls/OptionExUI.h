// COptionExUI: an option that draws one more picture over its state images, chosen by its own
// state (pushed, hot, selected, else normal). Selection and groups are the toolkit option's.
#pragma once

#include "UIlib.h"

class COptionExUI : public COptionUI {
public:
    COptionExUI();
    ~COptionExUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    // Each stores its image string and repaints the option.
    virtual void SetNormalToolImage(LPCTSTR image);
    virtual void SetHotToolImage(LPCTSTR image);
    virtual void SetPushedToolImage(LPCTSTR image);
    virtual void SetSelectedToolImage(LPCTSTR image);

private:
    CDuiString m_sNormalToolImage;
    CDuiString m_sHotToolImage;
    CDuiString m_sPushedToolImage;
    CDuiString m_sSelectedToolImage;
};
