// Finding windows as a test sees them (by class below a window, top-level windows of any process
// by class and title or by process) and reading what a test checks of them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace TestSupport {

// The first descendant window of that class, depth first (null when none or parent is null).
HWND FindDescendant(HWND parent, const wchar_t* className);

// The first descendant window whose title is exactly text, depth first, whichever process made it
// (a link of a page in another process).
HWND FindDescendantWithText(HWND parent, const std::wstring& text);

// The n-th (0 = first) direct child window of that class, in z-order.
HWND NthChild(HWND parent, const wchar_t* className, int n);

// Every top-level window, visible or hidden, of any process, with this class and title (null
// for any).
std::vector<HWND> TopLevelWindows(const wchar_t* className, const wchar_t* title);

// Every top-level window of that process, in z-order.
std::vector<HWND> TopLevelWindowsOfProcess(DWORD pid);

// The id of the process that made the window (0 when it is gone).
DWORD ProcessOfWindow(HWND hwnd);

// The window's class name and title.
std::wstring ClassOf(HWND hwnd);
std::wstring TitleOf(HWND hwnd);

// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND child);

}  // namespace TestSupport
