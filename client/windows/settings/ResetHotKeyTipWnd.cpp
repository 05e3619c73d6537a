#include "client/windows/settings/ResetHotKeyTipWnd.h"

#include "client/windows/settings/SettingWnd.h"

LPCTSTR CResetHotKeyTipWnd::GetWindowClassName() const { return WindowIds::kResetHotKeyTip.className; }

CDuiString CResetHotKeyTipWnd::GetSkinFileName() { return CDuiString(L"ResetHotKeyTip.xml"); }

void CResetHotKeyTipWnd::InitWindow() {
    SetIcon(107);
    CenterWindow();
}

void CResetHotKeyTipWnd::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"yes") == 0) {
        ResetHotKeys();
        PostMessage(WM_CLOSE);
    } else if (name.CompareNoCase(L"no") == 0) {
        PostMessage(WM_CLOSE);
    } else {
        WindowImplBase::OnClick(msg);
    }
}
