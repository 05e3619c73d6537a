#include "client/windows/clock/AlarmPoller.h"

#include <atomic>
#include <cmath>

#include "client/core/DateSpan.h"
#include "client/core/ThreadJoin.h"
#include "common/WindowMessages.h"

pthread_t g_clockThread;

namespace {

// Only the UI thread starts and stops the poller; the poller reads the target, hence atomic.
bool g_clockThreadStarted = false;
std::atomic<HWND> g_alarmTarget{nullptr};
CConfigStore* g_testStore = nullptr;

constexpr DWORD kCycleMs = 500;
constexpr DWORD kAfterAlarmMs = 3000;

double NowAsOleDate() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return OleDateFromSystemTime(now);
}

HWND Target() { return g_alarmTarget.load(); }

// Outlives a poller, so that a restart in a daily clock's window does not fire it again. Only
// the poller thread uses it, and a new poller starts only after the old one was joined.
CDailyAlarmMemory g_daily;

void* CheckAlarmClocks(void*) {
    for (;;) {
        pthread_testcancel();
        ::Sleep(kCycleMs);
        const std::vector<TClockInfo> clocks = AlarmClockStore().GetClocks();
        for (int i = 0; i < static_cast<int>(clocks.size()) && i < 3; ++i) {
            const TClockInfo& clock = clocks[i];
            const double now = NowAsOleDate();
            switch (DueAlarmOf(clock, now)) {
            case EAlarmKind::OneShot:
                ::SendMessageW(Target(), WM_CLOCK_ALARM, static_cast<WPARAM>(i), 0);
                AlarmClockStore().DeleteClockIfUnchanged(i + 1, clock);
                ::SendMessageW(Target(), WM_CLOCKS_CHANGED, 0, 0);
                ::Sleep(kAfterAlarmMs);
                break;
            case EAlarmKind::Daily:
                if (!g_daily.Take(i, clock, now)) break;
                ::PostMessageW(Target(), WM_CLOCK_ALARM, static_cast<WPARAM>(i), 0);
                ::Sleep(kAfterAlarmMs);
                break;
            case EAlarmKind::None:
                break;
            }
        }
    }
    return nullptr;
}

}  // namespace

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

void StopAlarmPoller() {
    if (!g_clockThreadStarted) return;
    CancelAndJoinPumpingSends(g_clockThread);
    g_clockThreadStarted = false;
}

void StartAlarmPoller(HWND mainWindow) {
    StopAlarmPoller();
    g_alarmTarget = mainWindow;
    g_clockThreadStarted = pthread_create(&g_clockThread, nullptr, &CheckAlarmClocks, nullptr) == 0;
}

void RestartAlarmPoller() {
    HWND target = Target();
    if (target) StartAlarmPoller(target);
}

bool IsAlarmPollerRunning() { return g_clockThreadStarted; }
