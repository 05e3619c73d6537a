// CAboutWnd: the about box, class "AboutWnd", title "关于Kelvo游戏盒子", skin "AboutWnd.xml"
// (380 x 280). Shows the product name and the running program's product version in
// "VersionNum" (empty when the file has none). Opened by the main window's system menu ("关于"),
// one at a time (found by class and title); lives on the heap and frees itself when destroyed.
// Both of its "closebtn" buttons (title strip, "确认") are the toolkit's.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

class CAboutWnd : public WindowImplBase {
public:
    CAboutWnd() = default;
    ~CAboutWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    CDuiString GetSkinFileName() override;
};
