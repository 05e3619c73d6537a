#include "client/windows/clock/ClockTipWnd.h"

#include <mmsystem.h>

#include <deque>

#include "client/core/WindowOpener.h"
#include "client/windows/clock/AlarmPoller.h"
#include "client/windows/clock/ClockGameUrl.h"
#include "tools/TextTools.h"

namespace {

void PlayWithSystem(const wchar_t* file, DWORD flags) { ::PlaySoundW(file, nullptr, flags); }

CClockTipWnd::SoundPlayer& Player() {
    static CClockTipWnd::SoundPlayer player = &PlayWithSystem;
    return player;
}
CClockTipWnd::GameUrlQuery& UrlQuery() {
    static CClockTipWnd::GameUrlQuery query = &QueryGameUrl;
    return query;
}
CClockTipWnd::GameOpener& Opener() {
    static CClockTipWnd::GameOpener opener;
    return opener;
}

// UI thread only: the alarms that came while a pop-up was open.
std::deque<TClockInfo>& Waiting() {
    static std::deque<TClockInfo> waiting;
    return waiting;
}

void CreateClockTip(const TClockInfo& clock) {
    // No owner: the pop-up stays above other programs, also while the main window is hidden.
    auto* window = new CClockTipWnd(clock);
    window->Create(nullptr, WindowIds::kClockTip.title, kSecondaryWindowStyle, kSecondaryWindowExStyle | WS_EX_TOPMOST);
}

void StopSound() { Player()(nullptr, SND_FILENAME); }

}  // namespace

std::wstring ClockTipInfoText(const TClockInfo& clock) {
    return AnsiToWide(FormatString("%s  %s", clock.strGameName.c_str(), clock.strServerName.c_str()));
}

std::wstring ClockTipNoteText(const TClockInfo& clock) {
    if (clock.strNote.empty()) return kClockNoteCaption;
    return kClockNoteCaption + AnsiToWide(clock.strNote);
}

void CClockTipWnd::SetGameOpener(GameOpener opener) { Opener() = std::move(opener); }
void CClockTipWnd::SetSoundPlayerForTesting(SoundPlayer player) {
    Player() = player ? std::move(player) : SoundPlayer(&PlayWithSystem);
}
void CClockTipWnd::SetGameUrlQueryForTesting(GameUrlQuery query) {
    UrlQuery() = query ? std::move(query) : GameUrlQuery(&QueryGameUrl);
}

LPCTSTR CClockTipWnd::GetWindowClassName() const { return WindowIds::kClockTip.className; }
CDuiString CClockTipWnd::GetSkinFileName() { return L"ClockTipWnd.xml"; }

void CClockTipWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
    if (Waiting().empty()) return;
    const TClockInfo next = Waiting().front();
    Waiting().pop_front();
    CreateClockTip(next);
}

void CClockTipWnd::InitWindow() {
    SetIcon(107);
    RECT work = {};
    RECT own = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ::GetWindowRect(m_hWnd, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    ::SetWindowPos(m_hWnd, nullptr, work.right - width, work.bottom - height, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Texts of the player and the service are set as text, never parsed as markup.
    if (CControlUI* info = m_PaintManager.FindControl(L"Info")) info->SetText(ClockTipInfoText(m_clock).c_str());
    if (CControlUI* note = m_PaintManager.FindControl(L"Note")) {
        if (!m_clock.strNote.empty()) note->SetText(ClockTipNoteText(m_clock).c_str());
        note->SetToolTip(note->GetText());
    }
    if (m_clock.bTipMusic) {
        const std::wstring sound = GetExeDirectory() + L"clock.wav";
        Player()(sound.c_str(), SND_FILENAME | SND_ASYNC);
    }
}

void CClockTipWnd::OnClick(TNotifyUI& msg) {
    WindowImplBase::OnClick(msg);
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (name.CompareNoCase(L"getBtn") == 0) {
        StopSound();
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    } else if (name.CompareNoCase(L"EnterGameBtn") == 0) {
        StopSound();
        const std::string url = UrlQuery()(m_clock.strGameId, m_clock.strServerId);
        if (!url.empty() && Opener()) Opener()(url);
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    }
}

void ShowClockTip(TClockInfo clock) {
    if (FindWindowByIdentity(WindowIds::kClockTip)) {
        Waiting().push_back(clock);
        return;
    }
    CreateClockTip(clock);
}

void OnClockAlarm(WPARAM index) {
    if (index > 2) return;
    const std::vector<TClockInfo> clocks = AlarmClockStore().GetClocks();
    if (index >= clocks.size() || clocks[index].strGameId.empty()) return;
    ShowClockTip(clocks[index]);
}

size_t QueuedClockTipCountForTesting() { return Waiting().size(); }
