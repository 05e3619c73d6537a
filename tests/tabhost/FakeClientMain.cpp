// A stand-alone fake client for the tab-host tests that must kill the client: a window that
// adopts a ready host's window as the client does, in a process of its own. It writes its window
// handle in decimal and a line end to standard output, then runs until it is killed.
#include <windows.h>

#include <cstdio>

#include "PlainWindow.h"

namespace {

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        HWND host = reinterpret_cast<HWND>(wParam);
        if (record && record->dwData == 0 && IsWindow(host)) {
            const LONG style = GetWindowLongW(host, GWL_STYLE);
            SetWindowLongW(host, GWL_STYLE, (style & 0x3F33FFFF) | WS_CHILD);
            SetParent(host, hwnd);
            MoveWindow(host, 0, 0, 400, 300, TRUE);
        }
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int main() {
    HWND hwnd = TestSupport::CreatePlainWindow(L"TabhostTestFakeClientProcess", WndProc, L"fake client process",
                                               WS_OVERLAPPEDWINDOW, 40, 40, 500, 400);
    if (!hwnd) return 1;
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    std::printf("%ld\n", static_cast<long>(reinterpret_cast<LONG_PTR>(hwnd)));
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
