// The start of the client program: the single-instance test and the hand-over to a running copy,
// the skin archive from the program's resources, the modal login, and the one place where the
// main window follows a completed login. Runs on the program's main (UI) thread only.
#pragma once

#include <windows.h>

#include "client/core/login/LoginWnd.h"  // g_loginOk

// The client's single-instance mutex name (a local kernel object).
constexpr const wchar_t kSingleInstanceMutexName[] = L"{7C1A9E52-3B84-4D6F-9E20-5A8C1B7D3F46}";
// How long a second start waits for a running main window to take the tray-click message, so a
// hung first instance cannot hang the second.
constexpr UINT kHandOverTimeoutMs = 3000;

// True when another client already runs: its main window got the tray-click message, or its
// start-up login window was brought to the front. False for the first instance, which keeps the
// mutex for its whole life.
bool CheckSingleInstance();
// Points the toolkit at the zip archive in resource "IDR_ZIPRES" of type "ZIPRES"; without it
// the toolkit has no skins.
void SetupSkin();
// The whole client: single instance, COM and OLE, skin, login, main window. Returns 0.
int RunClient(HINSTANCE instance);
// The main-window step after a completed login: creates and shows the main window and runs the
// toolkit's message loop until WM_QUIT.
void RunMainWindowStep();
