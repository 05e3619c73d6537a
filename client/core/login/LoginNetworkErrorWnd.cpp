#include "client/core/login/LoginNetworkErrorWnd.h"

#include "client/core/login/LoginWnd.h"
#include "common/WindowMessages.h"

LPCTSTR CLoginNetworkErrorWnd::GetWindowClassName() const { return WindowIds::kLoginNetworkError.className; }

void CLoginNetworkErrorWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;  // created on the heap by the login window
}

CDuiString CLoginNetworkErrorWnd::GetSkinFileName() { return L"LoginNetworkErrorWnd.xml"; }

void CLoginNetworkErrorWnd::InitWindow() {
    SetIcon(107);
    CenterWindow();
}

void CLoginNetworkErrorWnd::OnClick(TNotifyUI& msg) {
    if (msg.pSender) {
        const CDuiString name = msg.pSender->GetName();
        if (name.CompareNoCase(L"closebtn") == 0) {
            ::PostQuitMessage(0);
        } else if (name.CompareNoCase(L"btnRetry") == 0) {
            msg.pSender->SetText(kNetworkCheckingText);
            if (g_loginWnd && ::IsWindow(g_loginWnd->GetHWND()))
                ::PostMessageW(g_loginWnd->GetHWND(), WM_LOGIN_RETRY, 0, 0);
        }
    }
    WindowImplBase::OnClick(msg);
}

LRESULT CLoginNetworkErrorWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
    if (uMsg == WM_LOGIN_OFFLINE) {
        if (CControlUI* retry = m_PaintManager.FindControl(L"btnRetry")) retry->SetText(kNetworkOfflineText);
    }
    bHandled = FALSE;
    return 0;
}
