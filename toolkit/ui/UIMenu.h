// CMenuWnd: a pop-up menu built from a menu skin (<Menu> with <MenuElement name= text= .../>).
// It opens at a point with an alignment (which corner sits there), closes when it loses the
// activation or an item is clicked, and posts WM_SKINMENU_COMMAND with a heap MenuCmd to the
// window of the paint manager handed to Init. The toolkit holds each posted record in a table until
// the receiver takes it with TakeMenuCommand; a WM_SKINMENU_COMMAND that some other sender posted,
// with whatever pointer, yields nothing there, so a receiver never frees a pointer it was merely
// sent. Records of a receiver that went away before taking them are freed with the next post.
// Without an owner element the object does not delete itself: its opener keeps it and deletes it.
#pragma once

#include <memory>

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

    // The record of a WM_SKINMENU_COMMAND that hWndReceiver got (wParam as it came), when a menu of
    // this toolkit posted it to that window and it was not taken yet; null for anything else. The
    // record leaves the toolkit's table, so taking the same pointer again gives null. Any thread.
    static std::unique_ptr<MenuCmd> TakeMenuCommand(HWND hWndReceiver, WPARAM wParam);

    LPCTSTR GetWindowClassName() const override;
    void Notify(TNotifyUI& msg) override;

protected:
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void PostCommand(CControlUI* pItem);
    // Puts a record in the table before it is posted to receiver; frees the records of receivers
    // that are gone (their queued messages went with their window).
    static void HoldMenuCommand(MenuCmd* cmd, HWND receiver);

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
