// CToolButtonUI: a button that draws one more picture over its state images, chosen by its own
// state (pushed, hot, else normal). CToolButtonExUI adds a count badge in its corner (the number,
// or "9+" from ten up; nothing at zero or below). Neither sends notifications of its own.
#pragma once

#include "client/core/controls/ToolImageUI.h"

class CToolButtonUI : public CToolImageUI<CButtonUI> {
public:
    CToolButtonUI();
    ~CToolButtonUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
};

class CToolButtonExUI : public CToolButtonUI {
public:
    CToolButtonExUI();
    ~CToolButtonExUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    int GetCount() const { return m_nCount; }
    RECT GetCountTextPadding() const { return m_rcCountTextPadding; }
    // The badge's text for a count: "" at zero or below, "9+" from ten up.
    static CDuiString CountText(int count);

private:
    CDuiString m_sCountBkImage;
    int m_nCount = 0;
    RECT m_rcCountTextPadding = {0, 0, 0, 0};
};
