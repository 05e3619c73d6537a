// The hot-key rules that need the main window's map, shared by the main window, the detached game
// windows and the program's front of the main window.
#pragma once

#include "client/core/HotKeyTooltip.h"

// The tooltips of g_mainFrame and of every detached game window name the bindings, and the
// refused global keys, as they are now. Nothing without a main window.
void RefreshHotKeyTooltips();
