#include "client/windows/clock/MgrClockWnd.h"

#include <string>

#include "client/core/WindowOpener.h"
#include "client/windows/clock/AddClockWnd.h"
#include "client/windows/clock/AlarmPoller.h"
#include "client/windows/clock/ClockTexts.h"
#include "client/core/ClientMessageBox.h"
#include "tools/TextTools.h"

LPCTSTR CMgrClockWnd::GetWindowClassName() const { return WindowIds::kMgrClock.className; }
CDuiString CMgrClockWnd::GetSkinFileName() { return L"MgrClockWnd.xml"; }

void CMgrClockWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

void CMgrClockWnd::InitWindow() {
    SetIcon(107);
    CenterWindow();
    RefreshClocks();
}

void CMgrClockWnd::RefreshClocks() {
    const std::vector<TClockInfo> clocks = AlarmClockStore().GetClocks();
    SYSTEMTIME today;
    ::GetLocalTime(&today);
    const std::string todayText = ClockDateText(today);
    int shown = 0;
    for (int slot = 1; slot <= 3; ++slot) {
        const std::wstring n = std::to_wstring(slot);
        CControlUI* row = m_PaintManager.FindControl((L"Clock" + n + L"Layout").c_str());
        const TClockInfo* clock = slot <= static_cast<int>(clocks.size()) ? &clocks[slot - 1] : nullptr;
        const bool used = clock && !clock->strGameId.empty();
        if (row) row->SetVisible(used);
        if (!used) continue;
        ++shown;
        // Names and notes are the player's and the service's: set as text, never as markup.
        if (CControlUI* info = m_PaintManager.FindControl((L"Info" + n).c_str()))
            info->SetText(AnsiToWide(ClockRowText(*clock, todayText)).c_str());
        if (CControlUI* note = m_PaintManager.FindControl((L"Note" + n).c_str())) {
            note->SetText(AnsiToWide(clock->strNote).c_str());
            note->SetToolTip(note->GetText());
        }
    }
    if (CControlUI* add = m_PaintManager.FindControl(L"AddClockLayout")) add->SetVisible(shown < 3);
}

void CMgrClockWnd::OnClick(TNotifyUI& msg) {
    WindowImplBase::OnClick(msg);
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    for (int slot = 1; slot <= 3; ++slot) {
        const std::wstring n = std::to_wstring(slot);
        if (name.CompareNoCase((L"delbtn" + n).c_str()) == 0) {
            if (ShowMessageBox(m_hWnd, kDeleteClockQuestion, L"提示", MB_ICONINFORMATION | MB_OKCANCEL) != IDOK) return;
            AlarmClockStore().DeleteClock(slot);
            RefreshClocks();
            return;
        }
        if (name.CompareNoCase((L"editbtn" + n).c_str()) == 0) {
            HandOverToAddClock(true, slot);
            return;
        }
    }
    if (name.CompareNoCase(L"AddClockBtn") == 0) HandOverToAddClock(false, -1);
}

void CMgrClockWnd::HandOverToAddClock(bool edit, int slot) {
    if (!FindWindowByIdentity(WindowIds::kAddClock))
        OpenAddClockWnd(::GetWindow(m_hWnd, GW_OWNER), edit, slot, std::string(), std::string());
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

LRESULT CMgrClockWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg == WM_CLOCKS_CHANGED) RefreshClocks();
    return 0;
}

void OpenMgrClockWnd(HWND mainWindow) {
    if (FindWindowByIdentity(WindowIds::kMgrClock)) return;
    auto* window = new CMgrClockWnd;
    window->Create(mainWindow, WindowIds::kMgrClock.title, kSecondaryWindowStyle, kSecondaryWindowExStyle);
}
