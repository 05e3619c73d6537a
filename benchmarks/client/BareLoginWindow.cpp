// The bare counterpart of the client's start for the main-window benchmark: registers a window
// class and shows one window of the login window's size (310 x 433) with the login window's
// styles, then runs until the window is closed.
#include <windows.h>

#include "common/StartTrace.h"

namespace {

struct StaticInitMark {
    StaticInitMark() { MarkStartForTesting("bare-static-init"); }
} g_staticInitMark __attribute__((init_priority(101)));

LRESULT CALLBACK BareLoginProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    MarkStartForTesting("bare-main");
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = BareLoginProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"BareLoginWnd";
    if (!::RegisterClassExW(&wc)) return 1;
    HWND hwnd = ::CreateWindowExW(0x60000, wc.lpszClassName, L"bare login", 0x96C80000 & ~WS_VISIBLE, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 310, 433, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 1;
    MarkStartForTesting("bare-window-created");
    ::ShowWindow(hwnd, SW_SHOW);
    MarkStartForTesting("bare-window-shown");
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}
