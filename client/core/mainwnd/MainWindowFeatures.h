// IMainWindowFeatures: what the main window needs of the pieces it does not own (the secondary
// windows and the services behind them), in one place. The program installs the one
// implementation at start-up; without one the main window opens none of them and starts no
// poller. UI thread only.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include <functional>
#include <string>

#include "client/core/WindowOpener.h"

class CConfigStore;

// The secondary windows the main window opens through their opener rows.
enum class ESecondaryWindow {
    kChangeUser, kShutdown, kCloseTip, kHead, kAbout, kUpdate, kSetting,
    kAddAccount, kMgrAccount, kSign, kMsg, kClean, kGift,
};

class IMainWindowFeatures {
public:
    virtual ~IMainWindowFeatures() = default;

    // The opener row of a secondary window; null when this build has none.
    virtual const TOpenerRow* OpenerRow(ESecondaryWindow which) const = 0;

    // The start-up version check; true when it offers an update (the main window then opens the
    // update window).
    virtual bool CheckVersionOffersUpdate() = 0;
    // From the main window's start to its close: the alarm poller, the shutdown timer and the
    // game opener of the alarm pop-up.
    virtual void StartPollers(HWND mainWindow, std::function<void(const std::string&)> openGame) = 0;
    virtual void StopPollers() = 0;

    // The full-screen bar, owned by the main window (the caller shows at most one).
    virtual void OpenFullScreenBar(HWND mainWindow) = 0;
    // The first-run guide, modal over the main window.
    virtual void ShowGuide(HWND mainWindow, CConfigStore* store) = 0;

    // The clock button, an alarm that rang (WM_CLOCK_ALARM's index) and the page's clock preset.
    virtual void OpenClockWnd(HWND mainWindow) = 0;
    virtual void OnClockAlarm(WPARAM index) = 0;
    virtual void OpenAddClockWithPreset(HWND mainWindow) = 0;
};

// Installs the features the main window uses (null: none).
void SetMainWindowFeatures(IMainWindowFeatures* features);
// The installed features, or null.
IMainWindowFeatures* MainWindowFeatures();

// Finds or opens the window of `which` (OpenSecondaryWindow); null when no features are installed
// or the row opens nothing.
HWND OpenSecondaryWindow(HWND owner, CPaintManagerUI& pm, ESecondaryWindow which);
