// CGuideWnd: the first-run guide, class "GuideWnd", title "Guide", skin "GuideWnd.xml"
// (1180 x 730): three full-window pictures in "bg". "Continue" moves to the next picture (the
// third one with the finishing button) and closes after the third; "CloseGuide" closes at once.
// However it closes, the setting Guide becomes true, so it is shown once. Shown modally by the
// main window's start while Guide is not set; not single-instance; lives on the heap and frees
// itself when destroyed.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

class CConfigStore;

class CGuideWnd : public WindowImplBase {
public:
    // store: where Guide is written when the guide closes (null: nowhere).
    explicit CGuideWnd(CConfigStore* store);
    ~CGuideWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;

    int Page() const { return m_page; }

private:
    CConfigStore* m_pConfig;
    CControlUI* m_pBg = nullptr;
    int m_page = 1;
};
