// CResetHotKeyTipWnd: the reset prompt, class "ResetHotKeyTipWnd", title "热键恢复", skin
// "ResetHotKeyTip.xml" (380 x 170): "yes" writes the default hot keys (ResetHotKeys) and closes,
// "no" and "closebtn" close. Run modally by the settings window on its own stack: it keeps the
// toolkit's OnFinalMessage and is never deleted by itself.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

class CResetHotKeyTipWnd : public WindowImplBase {
public:
    CResetHotKeyTipWnd() = default;
    ~CResetHotKeyTipWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
};
