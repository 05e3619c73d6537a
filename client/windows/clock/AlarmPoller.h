// The alarm poller: one POSIX thread, CheckAlarmClocks, that reads the three stored clocks twice a
// second and tells the main window when a clock's moment has come. A one-shot clock is sent as
// WM_CLOCK_ALARM (slot - 1), then deleted from the store (only while its slot still holds it) and
// WM_CLOCKS_CHANGED is sent; a daily clock is posted as WM_CLOCK_ALARM at most once a day.
// The poller takes cancellation only at the start of a cycle (after a finished 3-second pause).
// Start, restart and stop run on the UI thread, whose joins answer sent messages, so a poller
// blocked in a SendMessage to the main window can finish while they wait.
#pragma once

#include <windows.h>

#include "client/core/WorkerThread.h"
#include "client/core/config/ConfigStore.h"

// The poller's thread; stopped by cancellation.
extern CWorkerThread& g_clockThread;

// What a clock wants at `now` (both OLE dates in local time): nothing, a one-shot alarm (the
// clock is then deleted) or a daily alarm. An empty slot wants nothing.
enum class EAlarmKind { None, OneShot, Daily };
EAlarmKind DueAlarmOf(const TClockInfo& clock, double now);

// Keeps a daily clock from firing twice on one day: the day (whole part of the OLE date) each
// slot last fired on, with the clock that fired.
class CDailyAlarmMemory {
public:
    // True when the daily clock in slot index (0..2) is due at now and has not yet fired today
    // with these contents; it then counts as fired today.
    bool Take(int index, const TClockInfo& clock, double now);

private:
    struct TFired {
        long long day = -1;
        TClockInfo clock;
    };
    TFired m_fired[3];
};

// The store the clocks live in: CConfigStore::Instance(), or the one a test set.
CConfigStore& AlarmClockStore();
void SetAlarmClockStoreForTesting(CConfigStore* store);

// Starts the poller with the main window as its target; a running one is stopped first.
void StartAlarmPoller(HWND mainWindow);
// Stops the running poller and starts a new one for the same main window (after a clock was
// stored). Does nothing when no main window was given yet.
void RestartAlarmPoller();
// Cancels the running poller and waits for it (the main window's close). Harmless when none runs.
void StopAlarmPoller();
// True while a started poller has not been stopped.
bool IsAlarmPollerRunning();
