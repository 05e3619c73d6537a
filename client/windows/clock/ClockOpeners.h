// What the main window calls for the alarm clocks: its clock button and the page preset (the
// alarm itself: OnClockAlarm in ClockTipWnd.h). UI thread.
#pragma once

#include <windows.h>

// The clock button: the clock list when any clock is stored (unless one is open), else an add
// window for a new clock (unless one is open).
void OpenClockWnd(HWND mainWindow);
// WM_ADD_CLOCK_PRESET from g_FunClockTip: an open add window is closed (without storing), a new
// one opens with g_clockPreset's game and server, and is sent the preset for its time.
void OpenAddClockWithPreset(HWND mainWindow);
