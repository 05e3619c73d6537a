// CSignWnd and CMsgWnd: the daily sign-in page ("SignWnd", "签到", skin "SignWnd.xml", browser
// "sign", page "/box/welcome/sign") and the player's messages ("MsgWnd", "消息", skin "MsgWnd.xml",
// browser "msg", page: the user record's msg_url). Each shows its service page in the client's
// browser control with the main window's web event handler, so a page's new-window link opens a
// game tab in the main window; their skin elements come from the main window's builder. No logic
// of their own: the main window opens, reuses and places them (one of each, by class and title);
// each lives on the heap and frees itself when destroyed.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include <string>

// The page a page window shows: an http:// or https:// address only (a message address of any
// other scheme, or none, shows an empty page).
std::wstring PageWindowAddress(const std::string& address);

// One window with one service page; the two windows differ only in their identity, skin, browser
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

class CSignWnd : public CPageWnd {
public:
    CSignWnd();
};

class CMsgWnd : public CPageWnd {
public:
    CMsgWnd();
};

// CRegisterUserWnd: the registration page ("RegisterUserWnd", "注册", skin "RegisterUserWnd.xml",
// browser "reg", page "/box/login/box_reg"). When the page reports a registration
// (g_FunRegSuccess: g_registeredUser, then WM_REGISTER_SUCCESS) it hands the new account to the
// add-account window once (the account manager closed, the add-account window opened and
// filled) and closes; the reported texts (a password among them) are cleared when it goes.
// Opened by OpenRegisterUserWnd from the account windows.
class CRegisterUserWnd : public CPageWnd {
public:
    CRegisterUserWnd();
    ~CRegisterUserWnd() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // The hand-over of g_registeredUser; runs at most once and only with a user name.
    void FillNewAccount();

private:
    bool m_handedOver = false;
};
