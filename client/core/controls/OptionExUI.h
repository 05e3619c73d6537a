// COptionExUI: an option that draws one more picture over its state images, chosen by its own
// state (pushed, hot, selected, else normal). Selection and groups are the toolkit option's.
#pragma once

#include "client/core/controls/ToolImageUI.h"

class COptionExUI : public CToolImageUI<COptionUI> {
public:
    COptionExUI();
    ~COptionExUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    // Stores the image string ("selectedtoolimage") and repaints the option.
    virtual void SetSelectedToolImage(LPCTSTR image);

private:
    CDuiString m_sSelectedToolImage;
};
