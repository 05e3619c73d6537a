// CFullScreenToolWnd: the full-screen bar, class "FullScreenToolWnd", title "全屏", skin
// "FullScreenToolWnd.xml" (340 x 30): the lock buttons "unlock" / "lock" (one of them shown), the
// hint "Ctrl+Tab 切换界面" and "exitFullScreen", which leaves full screen. Created and closed only
// by the main window's ToggleFullScreen, at most one at a time; lives on the heap and frees itself
// when destroyed. It sits at the top centre of the screen, moves up after kHideDelayMs until
// only its lowest two pixel rows show, comes down while the pointer rests on it and stays down
// while locked.
// Messages: WM_TIMER (kHideTimerId, at most one tick), WM_MOUSEHOVER, WM_MOUSELEAVE; its key
// presses go to the main window's dispatcher.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

constexpr const wchar_t kFullScreenExitText[] = L"退出全屏";

class CFullScreenToolWnd : public WindowImplBase {
public:
    static constexpr UINT_PTR kHideTimerId = 101;
    static constexpr UINT kHideDelayMs = 3000;

    CFullScreenToolWnd() = default;
    ~CFullScreenToolWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
    LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    // The exit button names the full-screen key stored now ("【F11】退出全屏").
    void UpdateExitText();
    // To the top centre of the screen (y = 0), or up until two pixel rows are left (y = 2 - height).
    void MoveDown();
    void MoveUp();

private:
    void MoveTo(int y);

    CControlUI* m_pUnlock = nullptr;
    CControlUI* m_pLock = nullptr;
    CControlUI* m_pExit = nullptr;
    bool m_locked = false;
    int m_width = 0;
    int m_height = 0;
};
