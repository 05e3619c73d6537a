#include "client/windows/pages/RegisterUserWnd.h"

#include "BuildSettings.h"
#include "client/core/PageTargets.h"
#include "client/core/UserInfo.h"

CRegisterUserWnd::CRegisterUserWnd()
    : CPageWnd(WindowIds::kRegisterUser, L"RegisterUserWnd.xml", L"reg",
               std::string(BuildSettings::kServiceBase) + "/box/login/box_reg") {}

CRegisterUserWnd::~CRegisterUserWnd() {
    // Whatever the page reported goes with the window, handed over or not.
    g_registeredUser = TRegisteredUserInfo();
}

LRESULT CRegisterUserWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = uMsg == WM_REGISTER_SUCCESS;
    if (bHandled) FillNewAccount();
    return 0;
}

void CRegisterUserWnd::FillNewAccount() {
    if (m_handedOver || g_registeredUser.user.empty()) return;
    m_handedOver = true;
    if (HWND manager = FindWindowByIdentity(WindowIds::kMgrAccount)) ::SendMessageW(manager, WM_CLOSE, 0, 0);
    if (HWND main = GetMainFrameWindow()) ::SendMessageW(main, WM_OPEN_ADD_ACCOUNT, 0, 0);
    if (HWND add = FindWindowByIdentity(WindowIds::kAddAccount))
        ::SendMessageW(add, WM_FILL_NEW_ACCOUNT, 0, reinterpret_cast<LPARAM>(&g_registeredUser));
    g_registeredUser = TRegisteredUserInfo();
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}
