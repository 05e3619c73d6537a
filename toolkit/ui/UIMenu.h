// CMenuWnd: a pop-up menu built from a menu skin (<Menu> with <MenuElement name= text= .../>).
// It opens at a point with an alignment (which corner sits there), closes when it loses the
// activation or an item is clicked, and posts WM_SKINMENU_COMMAND with a heap MenuCmd to the
// window of the paint manager handed to Init (the receiver frees it; the menu frees it only when
// the post fails). Without an owner element the object does not delete itself: its opener keeps
// it and deletes it.
#pragma once

#include "ui/UIContainer.h"
#include "ui/UIControls.h"
#include "ui/WindowImplBase.h"

class CMenuElementUI;

class CMenuWnd : public CWindowWnd, public INotifyUI {
public:
    CMenuWnd();
    ~CMenuWnd() override;

    // xml: menu skin file or text; point: screen coordinates; dwAlignment: eMenuAlignment_* bits.
    void Init(CMenuElementUI* pOwner, LPCTSTR xml, LPCTSTR pSkinType, POINT point,
              CPaintManagerUI* pMainPaintManager, void* pMenuCheckInfo = nullptr,
              DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);
    CPaintManagerUI* GetMenuManager() { return &m_pm; }
    // The menu item of that name in this menu, or null.
    CControlUI* FindMenuItem(LPCTSTR name);
    // Closes the menu as if the user had dismissed it.
    void CloseMenu();

    LPCTSTR GetWindowClassName() const override;
    void Notify(TNotifyUI& msg) override;

protected:
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void PostCommand(CControlUI* pItem);

    CPaintManagerUI m_pm;
    CPaintManagerUI* m_pMainManager = nullptr;
    CMenuElementUI* m_pOwner = nullptr;
    POINT m_ptBase = {0, 0};
    DWORD m_dwAlignment = 0;
    CDuiString m_xml;
    bool m_bClosing = false;
};

// A menu item: a list-label-like row with a name, text, user data and check state.
class CMenuElementUI : public CButtonUI {
public:
    CMenuElementUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    bool GetChecked() const { return m_bChecked; }
    void SetChecked(bool bCheck) { m_bChecked = bCheck; Invalidate(); }
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    long GetAccessibleRole() const override;

protected:
    bool m_bChecked = false;
};

// The root element of a menu skin: a vertical layout of menu elements.
class CMenuUI : public CVerticalLayoutUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
};
