// CPageWnd: the base of the windows that show one service page each (CSignWnd, CMsgWnd,
// CRegisterUserWnd): the page in the client's browser control with the main window's web event
// handler, so a page's new-window link opens a game tab in the main window; their skin elements
// come from the client's control factory. No logic of its own: the main window opens, reuses and
// places its windows (one of each, by class and title); each lives on the heap and frees itself
// when destroyed.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include <string>

// The page a page window shows: an http:// or https:// address only (a message address of any
// other scheme, or none, shows an empty page).
std::wstring PageWindowAddress(const std::string& address);

// One window with one service page; the windows differ only in their identity, skin, browser
// name and page.
class CPageWnd : public WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    CDuiString GetSkinFileName() override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;

protected:
    CPageWnd(const TWindowIdentity& id, const wchar_t* skin, const wchar_t* browserName, std::string page);

private:
    const TWindowIdentity m_id;
    const wchar_t* const m_skin;
    const wchar_t* const m_browserName;
    const std::string m_page;
    CWebBrowserUI* m_pBrowser = nullptr;
};
