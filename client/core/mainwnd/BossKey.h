// What the boss key hides and shows again: the main window, the client's single-instance
// secondary windows (found by class and title, in the order of kBossKeyWindows) and the detached
// game windows. Only windows of this process are hidden, and showing again passes over a handle
// that is no longer a window of this process: by then a closed window's handle can name a window
// of another program. No tray icon here; the main window's callers add and remove it.
#pragma once

#include <windows.h>

#include <vector>

#include "common/WindowMessages.h"

// The secondary windows the boss key looks for, ordered by class name.
extern const TWindowIdentity kBossKeyWindows[17];

// True when the handle is a window that belongs to this process.
bool IsWindowOfThisProcess(HWND window);

// The windows one hiding takes: the main window first, then each window of the table found
// open in this process, then the detached game windows.
std::vector<HWND> CollectBossKeyWindows(HWND mainWindow, const std::vector<HWND>& detachedWindows);

// Hides every window of the list, in order.
void HideBossKeyWindows(const std::vector<HWND>& windows);
// Shows again, in order, every window of the list that is still a window of this process.
void ShowBossKeyWindows(const std::vector<HWND>& windows);
