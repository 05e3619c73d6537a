#include "client/windows/clock/AddClockWnd.h"

#include <commctrl.h>

#include "client/core/DateSpan.h"
#include "client/core/PageTargets.h"
#include "client/core/WindowOpener.h"
#include "client/windows/clock/AlarmPoller.h"
#include "client/core/MainWindowFront.h"
#include "client/windows/lists/ClientListSource.h"
#include "client/windows/clock/MgrClockWnd.h"
#include "client/core/ClientMessageBox.h"
#include "tools/TextTools.h"

namespace {

SYSTEMTIME LocalNow() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return now;
}

std::string AnsiText(const CControlUI* control) {
    return control ? WideToAnsi(control->GetText().GetData()) : std::string();
}

}  // namespace

CAddClockWnd::CAddClockWnd(bool edit, int slot, std::string gid, std::string sid, const TListSource* source)
    : m_gid(std::move(gid)),
      m_sid(std::move(sid)),
      m_edit(edit),
      m_slot(slot),
      m_lists(g_addClockGameList, g_addClockServerList, false),
      m_source(source ? *source : ClientListSource()) {}

LPCTSTR CAddClockWnd::GetWindowClassName() const { return WindowIds::kAddClock.className; }
CDuiString CAddClockWnd::GetSkinFileName() { return L"AddClockWnd.xml"; }

void CAddClockWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

void CAddClockWnd::InitWindow() {
    SetIcon(107);
    CenterWindow();
    m_pGame = static_cast<CComboUI*>(m_PaintManager.FindControl(L"game"));
    m_pServer = static_cast<CComboUI*>(m_PaintManager.FindControl(L"server"));
    m_pTipEveryDay = static_cast<COptionUI*>(m_PaintManager.FindControl(L"OptTipEveryDay"));
    m_pTipMusic = static_cast<COptionUI*>(m_PaintManager.FindControl(L"OptTipMusic"));
    m_pConfirm = m_PaintManager.FindControl(L"ConfirmBtn");
    if (m_pConfirm) m_pConfirm->SetEnabled(false);

    m_pickers = CreateDatePickers(m_hWnd, CPaintManagerUI::GetInstance(), m_PaintManager.GetFont(0),
                                  RECT{90, 105, 160, 25}, RECT{260, 105, 160, 25});
    // Nothing before now can be picked as a date.
    SYSTEMTIME range[2] = {LocalNow(), {}};
    ::SendMessageW(m_pickers.date, DTM_SETRANGE, GDTR_MIN, reinterpret_cast<LPARAM>(range));

    if (m_edit && m_slot >= 1 && m_slot <= 3) {
        m_edited = AlarmClockStore().GetClocks()[m_slot - 1];
        SYSTEMTIME moment;
        if (SystemTimeFromOleDate(m_edited.TimeSet, moment)) SetDatePickers(m_pickers, moment);
        if (m_pTipEveryDay) m_pTipEveryDay->Selected(m_edited.bTipEveryDay, false);
        if (m_pTipMusic) m_pTipMusic->Selected(m_edited.bTipMusic, false);
        if (CControlUI* note = m_PaintManager.FindControl(L"Note")) note->SetText(AnsiToWide(m_edited.strNote).c_str());
    }

    // The record g_addClockServerList always asks for the list of new servers.
    m_lists.Attach(m_hWnd, m_pGame, m_pServer, m_source);
    m_lists.StartGameList();
}

TClockChoiceContext CAddClockWnd::ChoiceContext(TSelectedGameTab* tab) const {
    TClockChoiceContext context;
    if (SelectedGameTabIds(tab->gid, tab->sid)) context.tab = tab;
    if (m_edit) context.edited = &m_edited;
    context.presetGid = m_presetGid;
    context.presetSid = m_presetSid;
    return context;
}

int CAddClockWnd::GetDefaultGameIndex(const TGameListView& games) {
    TSelectedGameTab tab;
    m_gid = DefaultClockGameId(m_gid, games.defaultId, ChoiceContext(&tab));
    return PositionOfId(games.games, m_gid);
}

int CAddClockWnd::GetDefaultServerIndex(const TServerListView& servers) {
    TSelectedGameTab tab;
    const std::string first = servers.servers.empty() ? std::string() : servers.servers.front().first;
    m_sid = DefaultClockServerId(m_gid, servers.defaultServerNumber, first, ChoiceContext(&tab));
    return PositionOfId(servers.servers, m_sid);
}

void CAddClockWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"itemselect" && msg.pSender && msg.pSender == m_pGame) {
        std::string gname;
        if (m_lists.GameAt(m_pGame->GetCurSel(), m_gid, gname)) ::PostMessageW(m_hWnd, WM_GAME_SELECTED, 0, 0);
    }
    WindowImplBase::Notify(msg);
}

void CAddClockWnd::OnClick(TNotifyUI& msg) {
    WindowImplBase::OnClick(msg);
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (name.CompareNoCase(L"ConfirmBtn") == 0)
        OnConfirm();
    else if (name.CompareNoCase(L"CancelBtn") == 0)
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

LRESULT CAddClockWnd::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The list fetches are not waited for: they only post to this window's handle.
    return WindowImplBase::OnClose(uMsg, wParam, lParam, bHandled);
}

LRESULT CAddClockWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM lParam, BOOL& bHandled) {
    bHandled = TRUE;
    if (m_lists.HandleListMessage(
            uMsg, m_gid, [this](const TGameListView& games) { return GetDefaultGameIndex(games); },
            [this](const TServerListView& servers) { return GetDefaultServerIndex(servers); }, m_pConfirm))
        return 0;
    switch (uMsg) {
    case WM_ADD_CLOCK_PRESET:
        // Only the process's own preset record, handed over by this thread, is read.
        if (reinterpret_cast<const TClockPresetInfo*>(lParam) == &g_clockPreset && !::InSendMessage())
            OnClockPreset(g_clockPreset);
        break;
    default:
        bHandled = FALSE;
        break;
    }
    return 0;
}

void CAddClockWnd::OnClockPreset(const TClockPresetInfo& preset) {
    m_presetGid = preset.gid;
    m_presetSid = preset.sid;
    m_presetTime = preset.time;
    SYSTEMTIME moment;
    // A time _localtime64 cannot convert leaves the pickers as they are.
    if (TimeToSystemTime(m_presetTime, moment)) SetDatePickers(m_pickers, moment);
}

void CAddClockWnd::OnConfirm() {
    // The picked minute on the picked date; clocks are stored in whole minutes.
    SYSTEMTIME alarm = ReadDatePickers(m_pickers);
    alarm.wSecond = 0;
    alarm.wMilliseconds = 0;
    const bool daily = m_pTipEveryDay && m_pTipEveryDay->IsSelected();
    if (IsClockMomentRefused(OleDateFromSystemTime(LocalNow()), OleDateFromSystemTime(alarm), daily)) {
        ShowMessageBox(m_hWnd, kClockPastText, L"提示", MB_ICONINFORMATION);
        return;
    }
    TClockInfo clock;
    std::string sid, sname;
    const bool gameChosen = m_pGame && m_lists.GameAt(m_pGame->GetCurSel(), clock.strGameId, clock.strGameName);
    if (!gameChosen || !m_pServer || !m_pServer->IsEnabled() ||
        !m_lists.ServerAt(m_pServer->GetCurSel(), clock.strServerId, clock.strServerName)) {
        ShowMessageBox(m_hWnd, kClockNoServerText, L"提示", MB_ICONINFORMATION);
        return;
    }
    clock.TimeSet = OleDateFromSystemTime(alarm);
    clock.strNote = AnsiText(m_PaintManager.FindControl(L"Note"));
    clock.bTipEveryDay = daily;
    clock.bTipMusic = m_pTipMusic && m_pTipMusic->IsSelected();
    if (m_edit)
        AlarmClockStore().UpdateClock(m_slot, clock);
    else
        AlarmClockStore().AddClock(clock);

    OpenMgrClockWnd(::GetWindow(m_hWnd, GW_OWNER));
    RestartAlarmPoller();
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

void OpenAddClockWnd(HWND mainWindow, bool edit, int slot, const std::string& gid, const std::string& sid) {
    if (FindWindowByIdentity(WindowIds::kAddClock)) return;
    auto* window = new CAddClockWnd(edit, slot, gid, sid);
    window->Create(mainWindow, WindowIds::kAddClock.title, kSecondaryWindowStyle, kSecondaryWindowExStyle);
}
