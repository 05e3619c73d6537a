/*
 * Adds, changes and removes one notification-area icon through Shell_NotifyIconW. The single
 * m_trayData record serves all of these calls, since its window and id tell the shell which icon
 * is meant. Tooltip and icon changes are refused until CreateTrayIcon has succeeded.
 */
#include "ui/UITrayIcon.h"

#include "ui/UIManager.h"

CTrayIcon::CTrayIcon() { m_trayData.cbSize = sizeof(m_trayData); }

CTrayIcon::~CTrayIcon() { DeleteTrayIcon(); }

void CTrayIcon::CreateTrayIcon(HWND hWnd, UINT uIDResource, LPCTSTR lpszToolTip, UINT uMessage) {
    if (!hWnd) return;
    if (m_bVisible) DeleteTrayIcon();
    m_hWnd = hWnd;
    HINSTANCE inst = CPaintManagerUI::GetResourceDll() ? CPaintManagerUI::GetResourceDll() : ::GetModuleHandleW(nullptr);
    // LR_SHARED leaves the handle to the system, so this class never destroys it.
    m_hIcon = static_cast<HICON>(::LoadImageW(inst, MAKEINTRESOURCEW(uIDResource), IMAGE_ICON,
                                              ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                              LR_DEFAULTCOLOR | LR_SHARED));
    m_trayData = {};
    m_trayData.cbSize = sizeof(m_trayData);
    m_trayData.hWnd = hWnd;
    m_trayData.uID = uIDResource;
    m_trayData.hIcon = m_hIcon;
    m_trayData.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    m_trayData.uCallbackMessage = uMessage ? uMessage : UIMSG_TRAYICON;
    if (lpszToolTip) lstrcpynW(m_trayData.szTip, lpszToolTip, ARRAYSIZE(m_trayData.szTip));
    // When the shell refuses the icon both flags stay false, so DeleteTrayIcon will not ask for
    // its removal.
    m_bEnabled = ::Shell_NotifyIconW(NIM_ADD, &m_trayData) != FALSE;
    m_bVisible = m_bEnabled;
}

void CTrayIcon::DeleteTrayIcon() {
    // m_trayData is not cleared here, so the last tooltip and callback message can still be read
    // afterwards.
    if (m_bVisible) ::Shell_NotifyIconW(NIM_DELETE, &m_trayData);
    m_bEnabled = false;
    m_bVisible = false;
    m_hWnd = nullptr;
    m_hIcon = nullptr;
}

bool CTrayIcon::SetTooltipText(LPCTSTR lpszToolTip) {
    if (!m_bEnabled || !lpszToolTip) return false;
    // Only the fields flagged here are taken over by NIM_MODIFY; an overlong text is cut to fit
    // szTip.
    m_trayData.uFlags = NIF_TIP;
    lstrcpynW(m_trayData.szTip, lpszToolTip, ARRAYSIZE(m_trayData.szTip));
    return ::Shell_NotifyIconW(NIM_MODIFY, &m_trayData) != FALSE;
}

CDuiString CTrayIcon::GetTooltipText() const { return CDuiString(m_trayData.szTip); }

bool CTrayIcon::SetIcon(HICON hIcon) {
    if (!m_bEnabled) return false;
    m_trayData.uFlags = NIF_ICON;
    m_trayData.hIcon = hIcon;
    m_hIcon = hIcon;
    return ::Shell_NotifyIconW(NIM_MODIFY, &m_trayData) != FALSE;
}
