// How the main window opens its secondary windows: each is one row of identity (class and title,
// found first with FindWindowW), factory and placement. A row without a factory opens nothing and
// claims nothing (its window is not part of this build yet). A new window is created on the heap
// (it frees itself when destroyed), owned by the main window, in the toolkit's dialog style; a
// placed window is moved so that one of its corners lies on a corner of a control of the main
// window.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

enum class ECorner { TopLeft, TopRight, BottomLeft, BottomRight };

struct TPlacement {
    const wchar_t* anchor = nullptr;  // control of the main window; null: the window places itself
    ECorner anchorCorner = ECorner::TopLeft;
    ECorner windowCorner = ECorner::TopLeft;
};

struct TOpenerRow {
    TWindowIdentity id;
    CWindowWnd* (*make)();  // null: the row opens nothing
    TPlacement placement;
    bool placeWhenFound;    // a found window is moved back to its place
};

// The toolkit's dialog style and the extended style of the secondary windows.
constexpr DWORD kSecondaryWindowStyle = 0x96C80000;   // WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU
constexpr DWORD kSecondaryWindowExStyle = 0x60000;    // WS_EX_STATICEDGE | WS_EX_APPWINDOW

// The screen position of a window of `size` whose `windowCorner` lies on `anchorCorner` of the
// screen rectangle `anchor`.
POINT PlacedWindowOrigin(const RECT& anchor, ECorner anchorCorner, SIZE size, ECorner windowCorner);

// Finds or opens the row's window; returns it, or null when the row opens nothing or the window
// could not be made. `pm` is the main window's paint manager (for the anchor control).
HWND OpenSecondaryWindow(HWND owner, CPaintManagerUI& pm, const TOpenerRow& row);
