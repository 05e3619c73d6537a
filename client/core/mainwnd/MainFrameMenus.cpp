// The main window's pop-up menus: one object per kind, replaced (and the previous one deleted) at
// each opening, all deleted with the window. Opened without an owner element and with the main
// window's paint manager, so item clicks come back as WM_SKINMENU_COMMAND.
#include "client/core/mainwnd/MainFrameWnd.h"

namespace {

constexpr DWORD kAlignTopLeft = eMenuAlignment_Left | eMenuAlignment_Top;    // 6
constexpr DWORD kAlignTopRight = eMenuAlignment_Top | eMenuAlignment_Right;  // 12

// The tray menu opens this far above the cursor, so that it stands over the taskbar.
constexpr int kTrayMenuLift = 75;

POINT ToScreen(HWND window, POINT pt) {
    ::ClientToScreen(window, &pt);
    return pt;
}

}  // namespace

void CMainFrameWnd::OpenMenu(EMenuKind kind, const wchar_t* file, POINT screenPoint, DWORD alignment) {
    m_menus[kind].reset();
    m_menus[kind].reset(new CMenuWnd);
    m_menus[kind]->Init(nullptr, file, nullptr, screenPoint, &m_PaintManager, nullptr, alignment);
}

void CMainFrameWnd::ShowButtonMenu(const CDuiString& button) {
    CPaintManagerUI& pm = m_PaintManager;
    if (button.CompareNoCase(L"usermenu") == 0) {
        CControlUI* user = pm.FindControl(L"usermenu");
        CControlUI* vip = pm.FindControl(L"vip");
        if (!user || !vip) return;
        const POINT at = ToScreen(m_hWnd, {user->GetPos().right, vip->GetPos().bottom + 2});
        OpenMenu(kUserMenu, L"usermenu.xml", at, kAlignTopRight);
    } else if (button.CompareNoCase(L"SysBtnMenu") == 0) {
        CControlUI* sys = pm.FindControl(L"SysBtnMenu");
        if (!sys) return;
        OpenMenu(kSysMenu, L"sysmenu.xml", ToScreen(m_hWnd, {sys->GetPos().left, sys->GetPos().bottom}), kAlignTopLeft);
    } else if (button.CompareNoCase(L"more") == 0) {
        CControlUI* more = pm.FindControl(L"more");
        if (!more) return;
        OpenMenu(kMoreMenu, L"moremenu.xml", ToScreen(m_hWnd, {more->GetPos().left, more->GetPos().bottom + 1}),
                 kAlignTopLeft);
    }
}

void CMainFrameWnd::ShowTrayMenu() {
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    cursor.y -= kTrayMenuLift;
    OpenMenu(kTrayMenu, L"TrayMenu.xml", cursor, kAlignTopLeft);
}
