#include "tabhost/TabWnd.h"

#include <process.h>

#include "common/StartTrace.h"
#include "tabhost/CorvaneWnd.h"
#include "tabhost/HostState.h"

LPCTSTR CTabWnd::GetWindowClassName() const { return L"TabWnd"; }

void CTabWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

void CTabWnd::InitWindow() {
    MarkStartForTesting("host-keeper-built");
    SetIcon(107);
    g_tabWndHandle = m_hWnd;
    _beginthread(ParentWatchThread, 0, this);
    _beginthread(GameWindowThread, 0, this);
}

CDuiString CTabWnd::GetSkinFileName() { return L"TabWnd.xml"; }

LRESULT CTabWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    ::PostQuitMessage(0);
    bHandled = FALSE;
    return 0;
}

LRESULT CTabWnd::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

void __cdecl ParentWatchThread(void*) {
    // The keeper object may be gone by the time the client is, so only its handle is kept.
    const HWND keeper = g_tabWndHandle;
    while (::IsWindow(g_parentWnd)) ::Sleep(1000);
    ::PostMessageW(keeper, WM_CLOSE, 0, 0);
    ::Sleep(1000);
    // ExitProcess rather than exit: static destructors must not run under the game-window
    // thread, which may still be using what they destroy.
    ::ExitProcess(0);
}
