// CClockTipWnd: the alarm pop-up, class "ClockTipWnd", title "闹钟", skin "ClockTipWnd.xml"
// (330 x 215, no caption strip). Names the fired clock's game and server, shows its note, may play
// "clock.wav", and "EnterGameBtn" asks the service for the game's address and hands it to the game
// opener the main window gave. Sits in the bottom-right corner of the work area, above other
// programs. One at a time (ShowClockTip); an alarm that comes while one is open waits in a queue
// and pops up when the open one goes. Lives on the heap and frees itself when destroyed.
// Buttons: "getBtn" stops the sound and closes; "EnterGameBtn" stops the sound, opens the game
// (a 10 s request at most, on the UI thread) and closes; "closebtn" closes and lets the sound end.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include <functional>
#include <string>

#include "client/core/config/ConfigStore.h"

constexpr const wchar_t kClockNoteCaption[] = L"备注：";

class CClockTipWnd : public WindowImplBase {
public:
    explicit CClockTipWnd(const TClockInfo& clock) : m_clock(clock) {}
    ~CClockTipWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;

    // Where "EnterGameBtn" hands a game address (the main window's OpenGameUrl); none: nothing.
    using GameOpener = std::function<void(const std::string& url)>;
    static void SetGameOpener(GameOpener opener);

    // The sound calls, PlaySoundW(file, nullptr, flags) unless a test records them.
    using SoundPlayer = std::function<void(const wchar_t* file, DWORD flags)>;
    static void SetSoundPlayerForTesting(SoundPlayer player);
    // The game-address request, QueryGameUrl unless a test replaces it.
    using GameUrlQuery = std::function<std::string(const std::string& gid, const std::string& sid)>;
    static void SetGameUrlQueryForTesting(GameUrlQuery query);

private:
    TClockInfo m_clock;
};

// The pop-up's texts: "%s  %s" of game and server name, and "备注：%s" of the note (the caption
// alone for an empty note).
std::wstring ClockTipInfoText(const TClockInfo& clock);
std::wstring ClockTipNoteText(const TClockInfo& clock);

// The main window's WM_CLOCK_ALARM: the clock of index 0..2 read from the store and shown; any
// other index, or an empty slot, shows nothing.
void OnClockAlarm(WPARAM index);
// Shows the alarm pop-up for a copy of the clock, without owner and topmost; while another pop-up
// is open the clock waits and pops up when that one has gone.
void ShowClockTip(TClockInfo clock);
// Alarms waiting for the open pop-up to go.
size_t QueuedClockTipCountForTesting();
