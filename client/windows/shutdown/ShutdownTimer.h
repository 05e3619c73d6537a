// The shutdown order and its timer thread, RunShutdownTimer: twice a second it compares the local
// time with the target and, once the target has come (and less than 86.4 seconds have passed
// since), shuts down, restarts or logs off through ExitWindowsEx. The order lives only in memory.
// Only the UI thread writes the order, and a new target only while no timer runs; clearing the
// mode ends a running timer at its next cycle. Cancellation takes effect at the start of a cycle.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "client/core/WorkerThread.h"

// 0 no order, 1 shut down, 2 restart, 3 log off.
extern std::atomic<int> g_shutdownMode;
// The local target: year, month, day, hour and minute; the rest 0.
extern SYSTEMTIME g_shutdownTime;
// The timer's thread; stopped by cancellation.
extern CWorkerThread& g_shutdownThread;

// The ExitWindowsEx flags of a mode; 0 for no order.
UINT ShutdownFlagsOf(int mode);
// "距离关机时间还有：" (1), "距离重启时间还有：" (2), "距离注销时间还有：" (3); the first for no order.
const wchar_t* ShutdownTypeText(int mode);
// "%d天 %02d:%02d:%02d" of a span in days (target minus now), by the clock-span rule.
std::wstring ShutdownCountdownText(double spanDays);

// What the timer does at now for target (OLE dates): wait, act, or end because the target lies
// 86.4 seconds or more behind (the computer slept through it).
enum class EShutdownStep { Wait, Act, Missed };
EShutdownStep ShutdownStepAt(double now, double target);

// Enables "SeShutdownPrivilege" in the process token; false when that failed.
bool EnableShutdownPrivilege();

// Starts RunShutdownTimer (a running one is stopped first); it ends at its first cycle while no
// order exists.
void StartShutdownTimer();
// Cancels the running timer and waits for it; harmless when none was started or it was joined.
void StopShutdownTimer();
bool IsShutdownTimerStarted();

// The action: GetVersionExW, EnableShutdownPrivilege on NT, ExitWindowsEx(flags, 0). A test gets
// the flags instead: a real call would end every process of the Wine prefix.
using ShutdownAction = std::function<void(UINT flags)>;
void SetShutdownActionForTesting(ShutdownAction action);
