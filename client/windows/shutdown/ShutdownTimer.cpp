#include "client/windows/shutdown/ShutdownTimer.h"

#include "client/core/DateSpan.h"
#include "client/windows/shared/ProcessPrivilege.h"
#include "tools/TextTools.h"

std::atomic<int> g_shutdownMode{0};
SYSTEMTIME g_shutdownTime = {};
// Never destroyed, like the alarm poller's: a timer still running at the program's end is ended
// with the process.
CWorkerThread& g_shutdownThread = *new CWorkerThread(CWorkerThread::EStop::AtCancellationPoints);

namespace {

constexpr DWORD kCycleMs = 500;
// The span after the target in which the order is still carried out: 0.001 day.
constexpr double kActWindowDays = 0.001;

void ExitWithSystem(UINT flags) {
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!::GetVersionExW(&version)) return;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) EnableShutdownPrivilege();
    ::ExitWindowsEx(flags, 0);
}

ShutdownAction& Action() {
    static ShutdownAction action = &ExitWithSystem;
    return action;
}

void RunShutdownTimer(const CWorkerThread&) {
    for (;;) {
        pthread_testcancel();
        ::Sleep(kCycleMs);
        const int mode = g_shutdownMode.load();
        if (mode < 1 || mode > 3) return;
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        switch (ShutdownStepAt(OleDateFromSystemTime(now), OleDateFromSystemTime(g_shutdownTime))) {
        case EShutdownStep::Wait:
            continue;
        case EShutdownStep::Act:
            Action()(ShutdownFlagsOf(mode));
            return;
        case EShutdownStep::Missed:
            return;
        }
    }
}

}  // namespace

UINT ShutdownFlagsOf(int mode) {
    switch (mode) {
    case 1: return EWX_SHUTDOWN | EWX_FORCE;
    case 2: return EWX_REBOOT | EWX_FORCE;
    case 3: return EWX_LOGOFF | EWX_FORCEIFHUNG;
    default: return 0;
    }
}

const wchar_t* ShutdownTypeText(int mode) {
    switch (mode) {
    case 2: return L"距离重启时间还有：";
    case 3: return L"距离注销时间还有：";
    default: return L"距离关机时间还有：";
    }
}

std::wstring ShutdownCountdownText(double spanDays) {
    const TDateSpan span = DateSpanOf(spanDays);
    return FormatWString(L"%d天 %02d:%02d:%02d", static_cast<int>(span.totalDays), span.hours, span.minutes,
                         span.seconds);
}

EShutdownStep ShutdownStepAt(double now, double target) {
    if (now < target) return EShutdownStep::Wait;
    return now < target + kActWindowDays ? EShutdownStep::Act : EShutdownStep::Missed;
}

bool EnableShutdownPrivilege() { return EnableProcessPrivilege(L"SeShutdownPrivilege"); }

void StopShutdownTimer() { g_shutdownThread.Stop(); }

void StartShutdownTimer() {
    StopShutdownTimer();
    g_shutdownThread.Start(nullptr, &RunShutdownTimer);
}

bool IsShutdownTimerStarted() { return g_shutdownThread.IsStarted(); }

void SetShutdownActionForTesting(ShutdownAction action) {
    Action() = action ? std::move(action) : ShutdownAction(&ExitWithSystem);
}
