// CSettingWnd: the settings window, class "SettingWnd", title "系统设置", skin "SettingWnd.xml"
// (440 x 400) with two pages. Hot keys ("HotKeySetting"): the six edits "XH", "AJ", "QL", "DL",
// "YC", "QP" take the next key combination pressed while one of them has the focus, "SX" and "QH"
// show the fixed bindings, "ResetBtn" asks (CResetHotKeyTipWnd) and writes the defaults. General
// ("NormalSetting"): "OptAutoRun" (the Run value of the current user), "OptAutoLogin", and
// "OptMin" / "OptExit" for the close button. Every change is stored at once; "closebtn" closes
// only while no two functions share a combination.
// Opened from the main window's menus through its opener row; one at a time (found by class and
// title); lives on the heap and frees itself when destroyed. The newest one is g_settingWnd.
// A boss or full-screen combination that another program held when the main window registered it
// is named by the hint "HotKeyHint" and the tooltip of its edit while the refusal lasts.
// Messages: key presses (WM_KEYDOWN, WM_SYSKEYDOWN) are captured, never given to the edits.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include <string>

#include "client/core/HotKeyTooltip.h"  // kHotKeyTakenText

class CConfigStore;

constexpr const wchar_t kHotKeyConflictText[] = L"热键有冲突，请重新设置！";
constexpr const wchar_t kSettingNoticeCaption[] = L"提示";
// The autostart value: HKCU\<kAutoRunKey>, value kAutoRunValueName, the quoted program path.
constexpr const wchar_t kAutoRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t kAutoRunValueName[] = L"Kelvo游戏盒子";

class CSettingWnd : public WindowImplBase {
public:
    CSettingWnd();
    ~CSettingWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
    using WindowImplBase::OnKeyDown;
    // The key capture: binds the press of vk to the function whose edit has the focus.
    void OnKeyDown(UINT vk);
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    void OnSelectChanged(TNotifyUI& msg);
    // The six edits show the stored texts again.
    void ShowStoredHotKeys();

    // Registers the two global hot keys again; a combination the system refuses is unbound and
    // the player is told, after the tooltips have stopped naming it.
    void RegisterGlobalKeys();

private:
    // Stores the text of code, shows it in its edit, updates the map of the main window.
    void Bind(const std::string& code, const std::string& text);
    // The hint and the edits' tooltips name the global keys the main window could not register.
    void ShowRefusedKeys();

    CTabLayoutUI* m_pPageSwitch = nullptr;
    CConfigStore* m_pConfig = nullptr;
    CLabelUI* m_pHint = nullptr;
    CDuiString m_hintText;  // the skin's own hint
    DWORD m_hintColor = 0;
};

extern CSettingWnd* g_settingWnd;

// Writes the default bindings, registers the global hot keys again, shows the texts in the
// settings window (g_settingWnd) and rebuilds the main window's map.
void ResetHotKeys();
