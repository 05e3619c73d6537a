// CCloseTipWnd: the close tip, class "CloseTipWnd", title "关闭提醒", skin "CloseTipWnd.xml"
// (332 x 207). Asks what the main window's close button does: "OptMin" (hide to the tray) or
// "OptExit" (end the client), and "OptCloseTip" (do not ask again). Each choice is stored in the
// configuration store as soon as it is made (CloseExit, CloseNoTip). "ConfirmBtn" hands the
// option selected in the window to the confirm action and closes the tip, so the choice holds
// also when the configuration file cannot be used. Opened by the main window's close button while
// CloseNoTip is not set, one at a time (found by class and title); lives on the heap and frees
// itself when destroyed.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

class CConfigStore;

class CCloseTipWnd : public WindowImplBase {
public:
    // What "ConfirmBtn" does with the choice: true ends the client, false hides it to the tray.
    using ConfirmAction = void (*)(bool exitProgram);
    CCloseTipWnd(CConfigStore* store, ConfirmAction confirm);
    ~CCloseTipWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;

    void Notify(TNotifyUI& msg) override;
    void OnSelectChanged(TNotifyUI& msg);

private:
    CConfigStore* m_pConfig;
    ConfirmAction m_confirm;
    COptionUI* m_pOptMin = nullptr;
    COptionUI* m_pOptExit = nullptr;
    COptionUI* m_pOptCloseTip = nullptr;
};
