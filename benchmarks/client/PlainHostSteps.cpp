// The tab host's start-up steps in plain Win32, for the main-window benchmark: what the host does
// before its ready report, without the window kit, the skins or the placing of the browser in a
// window. It tells how much of the tab road the host's steps cost by themselves under this Wine,
// whoever writes them:
//   COM and OLE on the main thread; a keeper window made visible with the host's styles and
//   hidden at once; a watchdog thread and a game-window thread; on the latter OLE, a visible
//   window with the host's styles, the WebBrowser object made (not placed), the mixer opened and
//   closed; then the WM_COPYDATA with the window's handle to the window given on the command line,
//   the window shown and the thread's message loop until WM_QUIT.
#include <windows.h>
#include <exdisp.h>
#include <mmsystem.h>
#include <process.h>

#include <cwchar>

#include "PlainSteps.h"

namespace {

struct StaticInitMark {
    StaticInitMark() { MarkStartForTesting("plain-static-init"); }
} g_staticInitMark __attribute__((init_priority(101)));

HWND g_parent = nullptr;
HWND g_keeper = nullptr;
const DWORD kHostStyle = 0x10CF0000;    // visible overlapped window, as the host's two windows
const DWORD kHostExStyle = 0x60000;     // static edge and application window

HWND MakeWindow(const wchar_t* className) {
    return ::CreateWindowExW(kHostExStyle, className, className, kHostStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

void __cdecl WatchThread(void*) {
    while (::IsWindow(g_parent)) ::Sleep(1000);
    ::ExitProcess(0);
}

void __cdecl GameThread(void*) {
    ::OleInitialize(nullptr);
    const HWND own = MakeWindow(L"PlainGameWnd");
    IUnknown* browser = nullptr;
    ::CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                       reinterpret_cast<void**>(&browser));
    MarkStartForTesting("plain-browser-made");
    HMIXER mixer = nullptr;
    if (::mixerOpen(&mixer, 0, 0, 0, 0) == MMSYSERR_NOERROR) ::mixerClose(mixer);
    MarkStartForTesting("plain-window-created");
    wchar_t key[] = L"plain";
    COPYDATASTRUCT record = {0, sizeof(key), key};
    ::SendMessageW(g_parent, WM_COPYDATA, reinterpret_cast<WPARAM>(own), reinterpret_cast<LPARAM>(&record));
    MarkStartForTesting("plain-ready-answered");
    ::ShowWindow(own, SW_SHOW);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    if (browser) browser->Release();
    ::PostMessageW(g_keeper, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY && hwnd == g_keeper) ::PostQuitMessage(0);
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    g_parent = reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtoi(argv[1])));
    StartPlainProgram();
    RegisterPlainClass(L"PlainTabWnd", PlainProc);
    RegisterPlainClass(L"PlainGameWnd", PlainProc);
    g_keeper = MakeWindow(L"PlainTabWnd");
    _beginthread(WatchThread, 0, nullptr);
    _beginthread(GameThread, 0, nullptr);
    ::ShowWindow(g_keeper, SW_HIDE);
    MarkStartForTesting("plain-keeper");
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    ::OleUninitialize();
    ::CoUninitialize();
    return 0;
}
