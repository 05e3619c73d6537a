#include "client/windows/shutdown/ShutdownWnd.h"

#include "client/core/DateSpan.h"
#include "client/core/ClientMessageBox.h"
#include "client/windows/shutdown/ShutdownTimer.h"

namespace {

constexpr double kSecondDays = 1.0 / 86400;
// How far the chosen moment may lie behind now: 0.0000001 day, about 8.6 ms.
constexpr double kPastToleranceDays = 0.0000001;

const wchar_t* const kTypeOptions[] = {L"OptShutdown", L"OptReboot", L"OptLogoff"};

SYSTEMTIME LocalNow() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return now;
}

}  // namespace

LPCTSTR CShutdownWnd::GetWindowClassName() const { return WindowIds::kShutdown.className; }
CDuiString CShutdownWnd::GetSkinFileName() { return L"ShutdownWnd.xml"; }

void CShutdownWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

COptionUI* CShutdownWnd::Option(const wchar_t* name) {
    return static_cast<COptionUI*>(m_PaintManager.FindControl(name));
}

void CShutdownWnd::InitWindow() {
    SetIcon(107);
    m_pickers = CreateDatePickers(m_hWnd, CPaintManagerUI::GetInstance(), m_PaintManager.GetFont(0),
                                  RECT{100, 115, 115, 25}, RECT{240, 115, 60, 25});
    const int mode = g_shutdownMode.load();
    if (mode >= 1 && mode <= 3) {
        if (COptionUI* option = Option(kTypeOptions[mode - 1])) option->Selected(true);
        if (CControlUI* label = m_PaintManager.FindControl(L"labelShutdownType")) label->SetText(ShutdownTypeText(mode));
    }
    UpdateCountdown();
}

void CShutdownWnd::UpdateCountdown() {
    CControlUI* label = m_PaintManager.FindControl(L"labelTime");
    const int mode = g_shutdownMode.load();
    const double now = OleDateFromSystemTime(LocalNow());
    if (mode < 1 || mode > 3) {
        if (label) label->SetText(kShutdownNoOrderText);
        SYSTEMTIME inAnHour;
        if (SystemTimeFromOleDate(now + 3600 * kSecondDays, inAnHour)) SetDatePickers(m_pickers, inAnHour);
        return;
    }
    if (label) label->SetText(ShutdownCountdownText(OleDateFromSystemTime(g_shutdownTime) - now).c_str());
    SetDatePickers(m_pickers, g_shutdownTime);
}

void CShutdownWnd::OnClick(TNotifyUI& msg) {
    WindowImplBase::OnClick(msg);
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (name.CompareNoCase(L"ApplyBtn") == 0)
        ApplyShutdown();
    else if (name.CompareNoCase(L"ResetBtn") == 0)
        ResetShutdown();
}

void CShutdownWnd::ApplyShutdown() {
    int mode = 0;
    for (int i = 0; i < 3 && mode == 0; ++i)
        if (COptionUI* option = Option(kTypeOptions[i]); option && option->IsSelected()) mode = i + 1;
    if (mode == 0) {
        ShowMessageBox(m_hWnd, kShutdownNoTypeText, kPromptCaption, MB_ICONINFORMATION);
        return;
    }
    const SYSTEMTIME moment = ReadDatePickers(m_pickers);
    if (OleDateFromSystemTime(LocalNow()) - OleDateFromSystemTime(moment) > kPastToleranceDays) {
        ShowMessageBox(m_hWnd, kShutdownPastText, kPromptCaption, MB_ICONINFORMATION);
        return;
    }
    StopShutdownTimer();
    g_shutdownMode = mode;
    SYSTEMTIME target = {};
    target.wYear = moment.wYear;
    target.wMonth = moment.wMonth;
    target.wDay = moment.wDay;
    target.wHour = moment.wHour;
    target.wMinute = moment.wMinute;
    g_shutdownTime = target;
    UpdateCountdown();
    StartShutdownTimer();
    ShowMessageBox(m_hWnd, kShutdownAppliedText, kPromptCaption, MB_ICONINFORMATION);
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

void CShutdownWnd::ResetShutdown() {
    g_shutdownMode = 0;
    for (const wchar_t* name : kTypeOptions)
        if (COptionUI* option = Option(name)) option->Selected(false);
    UpdateCountdown();
    StopShutdownTimer();
}
