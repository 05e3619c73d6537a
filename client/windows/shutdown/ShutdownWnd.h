// CShutdownWnd: the shutdown timer's window, class "ShutdownWnd", title "定时关机", skin
// "ShutdownWnd.xml" (380 x 280). The player picks shut down, restart or log off ("OptShutdown",
// "OptReboot", "OptLogoff") and a local date and minute in two system pickers; "ApplyBtn" sets the
// order and restarts the timer thread (ShutdownTimer.h), "ResetBtn" clears it. The label shows the
// time left as computed at opening. Opened by the main window's opener row (one at a time, found
// by class and title, placed below "more"); modeless; lives on the heap and frees itself when
// destroyed. No messages of its own.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include "client/windows/shared/DatePickers.h"

constexpr const wchar_t kShutdownNoOrderText[] = L"请先设置好关机时间";
constexpr const wchar_t kShutdownNoTypeText[] = L"请设置操作类型（关机/重启/注销）！";
constexpr const wchar_t kShutdownPastText[] = L"设置时间不能早于当前时间！";
constexpr const wchar_t kShutdownAppliedText[] = L"您已经设置生效！";
constexpr const wchar_t kPromptCaption[] = L"提示";

class CShutdownWnd : public WindowImplBase {
public:
    CShutdownWnd() = default;
    ~CShutdownWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;

    // The pickers, for tests that set a moment.
    const TDatePickers& Pickers() const { return m_pickers; }

private:
    void UpdateCountdown();
    void ApplyShutdown();
    void ResetShutdown();
    COptionUI* Option(const wchar_t* name);

    TDatePickers m_pickers;
};
