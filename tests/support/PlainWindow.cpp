/*
 * Registers the window class on each call and then makes one window of it; a repeated name keeps
 * the procedure of its first registration, whatever proc says later.
 */
#include "PlainWindow.h"

namespace TestSupport {

HWND CreatePlainWindow(const wchar_t* className, WNDPROC proc, const wchar_t* title, DWORD style, int x, int y,
                       int width, int height, HWND parent, void* param) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc ? proc : &::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, className, title, style, x, y, width, height, parent, nullptr, wc.hInstance, param);
}

}  // namespace TestSupport
