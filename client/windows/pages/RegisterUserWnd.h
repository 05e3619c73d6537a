// CRegisterUserWnd: the registration page ("RegisterUserWnd", "注册", skin "RegisterUserWnd.xml",
// browser "reg", page "/box/login/box_reg"), a page window (PageWnd.h). When the page reports a
// registration (g_FunRegSuccess: g_registeredUser, then WM_REGISTER_SUCCESS) it hands the new
// account to the add-account window once (the account manager closed, the add-account window
// opened and filled) and closes; the reported texts (a password among them) are cleared when it
// goes. Opened by OpenRegisterUserWnd from the account windows.
#pragma once

#include "client/windows/pages/PageWnd.h"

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
