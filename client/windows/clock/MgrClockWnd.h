// CMgrClockWnd: the alarm-clock list, class "MgrClockWnd", title "闹钟", skin "MgrClockWnd.xml"
// (440 x 300). Row n shows clock slot n (rows are not packed; a free slot's row is hidden), with
// "editbtn"n (opens the add/edit window for slot n) and "delbtn"n (asks, then deletes the slot);
// "AddClockBtn" opens the add window while fewer than three clocks are stored. Handing over to the
// add/edit window closes the list. Opened by OpenClockWnd and by the add/edit window after it
// stored a clock; one at a time (found by class and title); owned by the main window; lives on the
// heap and frees itself when destroyed.
// Messages: WM_CLOCKS_CHANGED (the main window forwards the poller's) reads the clocks again.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

constexpr const wchar_t kDeleteClockQuestion[] = L"是否要删除当前提醒";

class CMgrClockWnd : public WindowImplBase {
public:
    CMgrClockWnd() = default;
    ~CMgrClockWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    void RefreshClocks();

private:
    // Opens the add/edit window (unless one is open) with the main window as owner, then closes
    // the list.
    void HandOverToAddClock(bool edit, int slot);
};

// Opens the clock list owned by mainWindow unless one is open.
void OpenMgrClockWnd(HWND mainWindow);
