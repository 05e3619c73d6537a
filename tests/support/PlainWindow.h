// A native window of a window class of the test's own, as the suites make their fake peers (a
// client, a host, a main window found by class and title, a message target). The class is
// registered on first use; registering the same name again is harmless.
#pragma once

#include <windows.h>

namespace TestSupport {

// proc null: DefWindowProcW. param reaches WM_NCCREATE/WM_CREATE (CREATESTRUCT::lpCreateParams).
// Null when the window cannot be made.
HWND CreatePlainWindow(const wchar_t* className, WNDPROC proc, const wchar_t* title, DWORD style, int x, int y,
                       int width, int height, HWND parent = nullptr, void* param = nullptr);

}  // namespace TestSupport
