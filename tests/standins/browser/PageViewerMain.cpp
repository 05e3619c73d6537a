// browser_page_viewer: shows one page in a plain host window for a while, for looking at the
// stand-in's rendering (screenshots). Arguments: URL [seconds, default 20].
#include <windows.h>

#include <cstdlib>

#include "BrowserTestHost.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 1;
    DWORD seconds = argc > 2 ? static_cast<DWORD>(_wtoi(argv[2])) : 20;
    OleInitialize(nullptr);
    {
        BrowserTestHost host;
        if (!host.Create(900, 650)) return 1;
        SetWindowTextW(host.Window(), L"浏览器页面");
        host.Navigate(argv[1]);
        host.Pump(seconds * 1000);
    }
    OleUninitialize();
    return 0;
}
