#include "client/windows/clock/AlarmPoller.h"

#include <cmath>

#include "client/core/DateSpan.h"
#include "common/WindowMessages.h"

namespace {

// The main window of the last start, for a restart; only the UI thread uses it (the poller has
// its own copy as its worker's window).
HWND g_alarmTarget = nullptr;
CConfigStore* g_testStore = nullptr;

constexpr DWORD kCycleMs = 500;
constexpr DWORD kAfterAlarmMs = 3000;

double NowAsOleDate() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return OleDateFromSystemTime(now);
}

// Outlives a poller, so that a restart in a daily clock's window does not fire it again. Only
// the poller thread uses it, and a new poller starts only after the old one was joined.
CDailyAlarmMemory g_daily;

void CheckAlarmClocks(const CWorkerThread& poller) {
    for (;;) {
        pthread_testcancel();
        ::Sleep(kCycleMs);
        const std::vector<TClockInfo> clocks = AlarmClockStore().GetClocks();
        for (int i = 0; i < static_cast<int>(clocks.size()) && i < 3; ++i) {
            const TClockInfo& clock = clocks[i];
            const double now = NowAsOleDate();
            switch (DueAlarmOf(clock, now)) {
            case EAlarmKind::OneShot:
                poller.Send(WM_CLOCK_ALARM, static_cast<WPARAM>(i));
                AlarmClockStore().DeleteClockIfUnchanged(i + 1, clock);
                poller.Send(WM_CLOCKS_CHANGED);
                ::Sleep(kAfterAlarmMs);
                break;
            case EAlarmKind::Daily:
                if (!g_daily.Take(i, clock, now)) break;
                poller.Post(WM_CLOCK_ALARM, static_cast<WPARAM>(i));
                ::Sleep(kAfterAlarmMs);
                break;
            case EAlarmKind::None:
                break;
            }
        }
    }
}

}  // namespace

// Never destroyed: a poller still running at the program's end (its main window was destroyed
// without closing) is ended with the process, not joined while the store it reads is going.
CWorkerThread& g_clockThread = *new CWorkerThread(CWorkerThread::EStop::AtCancellationPoints);

EAlarmKind DueAlarmOf(const TClockInfo& clock, double now) {
    if (clock.strGameId.empty()) return EAlarmKind::None;
    const double moment = NormalizeOleDate(clock.TimeSet);
    if (clock.bTipEveryDay) return IsDailyAlarmDue(moment, now) ? EAlarmKind::Daily : EAlarmKind::None;
    return IsOneShotAlarmDue(moment, now) ? EAlarmKind::OneShot : EAlarmKind::None;
}

bool CDailyAlarmMemory::Take(int index, const TClockInfo& clock, double now) {
    if (index < 0 || index > 2 || DueAlarmOf(clock, now) != EAlarmKind::Daily) return false;
    const long long day = static_cast<long long>(std::floor(now));
    TFired& fired = m_fired[index];
    if (fired.day == day && SameClock(fired.clock, clock)) return false;
    fired.day = day;
    fired.clock = clock;
    return true;
}

CConfigStore& AlarmClockStore() { return g_testStore ? *g_testStore : CConfigStore::Instance(); }
void SetAlarmClockStoreForTesting(CConfigStore* store) { g_testStore = store; }

void StopAlarmPoller() { g_clockThread.Stop(); }

void StartAlarmPoller(HWND mainWindow) {
    StopAlarmPoller();
    g_alarmTarget = mainWindow;
    g_clockThread.Start(mainWindow, &CheckAlarmClocks);
}

void RestartAlarmPoller() {
    if (g_alarmTarget) StartAlarmPoller(g_alarmTarget);
}

bool IsAlarmPollerRunning() { return g_clockThread.IsStarted(); }
