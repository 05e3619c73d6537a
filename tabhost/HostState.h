// The tab host's process-wide state. The main thread writes the start values before the keeper
// window starts the other two threads, which only read them afterwards; g_currentUrl and
// g_renameSent belong to the game-window thread alone. No locks guard any of it.
#pragma once

#include <windows.h>

#include <string>

#include "core/UIString.h"

class CTabWnd;

extern std::string g_startUrl;    // the url option, system code page
extern CDuiString g_startKey;     // game tab key of the start URL; never changes
extern HWND g_parentWnd;          // the client's main window: every report goes here only
extern CDuiString g_currentUrl;   // what a refresh opens; replaced once, with the rename report
extern bool g_renameSent;         // the rename report has been sent (at most once per process)
extern CTabWnd* g_tabWnd;         // the keeper window object
// The keeper's window handle, set before its threads start. The threads use the handle rather
// than the object, which deletes itself once the keeper window is destroyed.
extern HWND g_tabWndHandle;
