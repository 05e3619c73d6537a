// CLoginNetworkErrorWnd: the network-error window, class "LoginNetworkErrorWnd", skin
// "LoginNetworkErrorWnd.xml", shown in place of the login page while the machine is offline.
// "btnRetry" asks the login window (g_loginWnd) to load its page again (WM_LOGIN_RETRY);
// "closebtn" ends the running message loop (PostQuitMessage), which ends the client. At most one
// exists (the login window looks it up first); it lives on the heap and frees itself.
// Messages: WM_LOGIN_OFFLINE shows the offline text again.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

// The texts of "btnRetry".
constexpr const wchar_t kNetworkOfflineText[] = L"本地网络异常，请检查您的本地网络！";
constexpr const wchar_t kNetworkCheckingText[] = L"正在检测您的网络环境，请稍后...";

class CLoginNetworkErrorWnd : public WindowImplBase {
public:
    CLoginNetworkErrorWnd() = default;
    ~CLoginNetworkErrorWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
};
