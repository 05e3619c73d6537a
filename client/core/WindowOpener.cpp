/*
 * Finds or creates a secondary window and lays one of its corners on a corner of a control in the
 * main window. OpenSecondaryWindow searches by identity before it calls the factory, so an open
 * window is reused. Place then measures control and window in screen coordinates and leaves the
 * arithmetic to PlacedWindowOrigin.
 */
#include "client/core/WindowOpener.h"

namespace {

POINT CornerOf(const RECT& rc, ECorner corner) {
    switch (corner) {
    case ECorner::TopLeft: return {rc.left, rc.top};
    case ECorner::TopRight: return {rc.right, rc.top};
    case ECorner::BottomLeft: return {rc.left, rc.bottom};
    case ECorner::BottomRight: return {rc.right, rc.bottom};
    }
    return {rc.left, rc.top};
}

void Place(HWND window, HWND owner, CPaintManagerUI& pm, const TPlacement& placement) {
    CControlUI* anchor = placement.anchor ? pm.FindControl(placement.anchor) : nullptr;
    if (!anchor) return;
    RECT control = anchor->GetPos();
    // The control's position is relative to the owner's client area, while SetWindowPos takes
    // screen coordinates for a popup, so both corners are mapped.
    POINT corners[2] = {{control.left, control.top}, {control.right, control.bottom}};
    ::MapWindowPoints(owner, nullptr, corners, 2);
    const RECT screen = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    RECT own;
    ::GetWindowRect(window, &own);
    const SIZE size = {own.right - own.left, own.bottom - own.top};
    const POINT origin = PlacedWindowOrigin(screen, placement.anchorCorner, size, placement.windowCorner);
    ::SetWindowPos(window, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

POINT PlacedWindowOrigin(const RECT& anchor, ECorner anchorCorner, SIZE size, ECorner windowCorner) {
    const POINT at = CornerOf(anchor, anchorCorner);
    const RECT own = {0, 0, size.cx, size.cy};
    const POINT offset = CornerOf(own, windowCorner);
    // For an anchor corner at (500, 300) and a window 200 wide placed by its top-right, the offset
    // is (200, 0) and the origin (300, 300), which puts the right edge at 500.
    return {at.x - offset.x, at.y - offset.y};
}

HWND OpenSecondaryWindow(HWND owner, CPaintManagerUI& pm, const TOpenerRow& row) {
    if (!row.make) return nullptr;
    if (HWND found = FindWindowByIdentity(row.id)) {
        if (row.placeWhenFound) Place(found, owner, pm, row.placement);
        return found;
    }
    CWindowWnd* window = row.make();
    HWND created = window->Create(owner, row.id.title, kSecondaryWindowStyle, kSecondaryWindowExStyle);
    // A window that was made and destroyed during its creation has freed its object already.
    if (!created) return nullptr;
    Place(created, owner, pm, row.placement);
    return created;
}
