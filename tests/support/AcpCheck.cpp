// Run by scripts/test.sh before any suite: fails unless the system code page is 936, and wakes
// the Wine services that start on first use (desktop window, tray, COM), so that none of them is
// first started by a test program and left holding that program's output pipe.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>

#include "PlainWindow.h"

namespace {

void WakeDesktopAndTray() {
    HWND hwnd = TestSupport::CreatePlainWindow(L"KelvoWarmUp", nullptr, L"warm-up", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    if (!hwnd) return;
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof(nid);
    nid.hWnd = hwnd;
    nid.uID = 1;
    nid.uFlags = NIF_TIP;
    lstrcpyW(nid.szTip, L"warm-up");
    Shell_NotifyIconW(NIM_ADD, &nid);
    Shell_NotifyIconW(NIM_DELETE, &nid);
    DestroyWindow(hwnd);
}

void WakeCom() {
    if (SUCCEEDED(CoInitialize(nullptr))) {
        IUnknown* unknown = nullptr;
        // Any registered in-process class will do; the stream helper always exists.
        if (SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, reinterpret_cast<IStream**>(&unknown))) && unknown)
            unknown->Release();
        CoUninitialize();
    }
}

}  // namespace

int main() {
    const UINT acp = GetACP();
    std::printf("system code page %u\n", acp);
    if (acp != 936) return 1;
    WakeDesktopAndTray();
    WakeCom();
    return 0;
}
