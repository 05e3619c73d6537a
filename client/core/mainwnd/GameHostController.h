// CGameHostController: the tab-host processes (Corvane.exe) behind the main window's game tabs,
// over the tab records of a CGameTabs. It starts one host per new tab, adopts a host's window
// into the main window when the host reports ready (COPYDATA_HOST_READY: style made a child's,
// SetParent, placed over "body"), posts WM_DESTROY to the host of a closed tab and, when the main
// window goes, WM_QUIT to every host and WM_CLOSE to every detached game window.
//
// It promises that no host outlives its tab: it keeps the process of every host that has not
// reported yet; a host whose tab was closed before its report is told to end when it reports
// (WM_DESTROY to the reporting window, which is never adopted) and is ended with TerminateProcess
// once kHostReadyTimeoutMs have passed since its start; hosts that have not reported when the
// main window goes are ended with it. A host that reported ready is ended by the messages above
// alone (its own watchdog also ends it once the main window is gone); the controller does not
// watch it after its report.
//
// UI thread only. Timer: kHostWatchTimerId on the main window, set only while a host of a closed
// tab has not ended yet; the window hands its WM_TIMER to OnTimer.
#pragma once

#include <windows.h>

#include <utility>
#include <string>
#include <vector>

#include "client/core/mainwnd/GameTabs.h"
#include "core/UIString.h"
#include "tools/system/ScopedHandle.h"

class CControlUI;

class CGameHostController {
public:
    // How long a host may take from its start to its ready report. A host reports in well under
    // a second on an idle machine (about 0.4 s under Wine here); the bound leaves room for a
    // loaded one and matches the client's own bound for opening a tab (the 10 s game-address
    // request), and it is how long the window of a hung host of a closed tab can stay on screen.
    static constexpr DWORD kHostReadyTimeoutMs = 10000;
    static constexpr UINT_PTR kHostWatchTimerId = 0x4B01;
    static constexpr UINT kHostWatchPeriodMs = 500;
    // Exit code of a host the controller had to end; a host that ends itself exits with 0.
    static constexpr UINT kEndedHostExitCode = ERROR_CANCELLED;

    explicit CGameHostController(CGameTabs& tabs);
    // Closes the kept process handles; ends no process (EndAllHosts does).
    ~CGameHostController();

    // The main window and its "body", once the window exists.
    void Attach(HWND mainWnd, CControlUI* body);

    // Starts the host of a new tab (the tab control's name) for the game URL and records it as
    // a started host. A failed start is not reported further: the tab's body stays empty.
    bool StartHost(const std::wstring& url, const CDuiString& tabName);

    // COPYDATA_HOST_READY from the window in wParam. False (nothing done) unless the window
    // belongs to a started host that has not reported yet and the record holds the key it was
    // started with (CGameTabs::AcceptHostReady). An accepted report is adopted by the tab the
    // host was started for, or, when that tab was closed, answered by WM_DESTROY.
    bool OnHostReady(WPARAM wParam, const COPYDATASTRUCT& data);

    // Moves the window to the client rectangle of "body" (through MoveHostWindow).
    void PlaceOverBody(HWND host) const;

    // Moves a host window without waiting for its process: the move is queued to the host's
    // thread, so a host that does not answer (a page's endless script, a crash being reported)
    // cannot hang the client; the host takes the place when it runs again.
    static void MoveHostWindow(HWND host, int x, int y, int width, int height);

    // The tab of the record is being closed: its host is told to end (WM_DESTROY) when it has
    // reported, else it is ended as soon as it reports or its time is up.
    void CloseTabHost(const TGameTabInfo& record);

    // The main window is going: WM_QUIT to every host window, WM_CLOSE to every detached game
    // window, and hosts that have not reported (their tabs go with the window) are ended.
    void EndAllHosts();

    // WM_TIMER of the main window; true when the timer was the controller's.
    bool OnTimer(UINT_PTR timerId);

    // The program started for a new tab; empty restores "Corvane.exe" beside the client.
    static void SetHostProgramForTesting(const std::wstring& path);

private:
    // A started host that has not reported ready, or whose tab closed before it did and which
    // has not ended yet.
    struct TWaitingHost {
        DWORD processId = 0;
        CScopedKernelHandle process;
        CDuiString tabName;
        DWORD startTick = 0;
        bool tabClosed = false;
    };

    void Adopt(HWND host, const CDuiString& tabName);
    RECT BodyRect() const;
    // Drops closed-tab hosts that have ended and ends those whose time is up; the timer runs
    // while any closed-tab host is left.
    void SweepClosedTabHosts();

    CGameTabs& m_tabs;
    HWND m_mainWnd = nullptr;
    CControlUI* m_pBody = nullptr;
    std::vector<TWaitingHost> m_waiting;
    bool m_timerSet = false;
};
