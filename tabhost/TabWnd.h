// CTabWnd: the tab host's hidden keeper window on the main thread. Its InitWindow starts the
// parent watchdog and the game-window thread; its destruction (by the game window's WM_DESTROY
// or the watchdog's WM_CLOSE) ends the main message loop and so the process. It is never shown.
// One per process, on the heap; it deletes itself when its window is destroyed.
//
// Messages: WM_DESTROY (posts the quit message to its thread). Threads it starts:
// ParentWatchThread, GameWindowThread.
#pragma once

#include "UIlib.h"

class CTabWnd : public WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    ~CTabWnd() override = default;
    void InitWindow() override;

protected:
    CDuiString GetSkinFileName() override;

public:
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
};

// The parent watchdog (argument: the keeper object): once the client's window (g_parentWnd) is
// gone, it closes the keeper, waits one second and ends the process with exit code 0.
void __cdecl ParentWatchThread(void* keeper);
