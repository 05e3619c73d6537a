// CTrayIcon: one notification-area icon. CreateTrayIcon adds (or replaces) it; DeleteTrayIcon
// removes it; the destructor removes it too. The callback message defaults to WM_USER+1.
#pragma once

#include "ui/UIDefine.h"

#include <shellapi.h>

class CTrayIcon {
public:
    CTrayIcon();
    ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // uMessage 0 means UIMSG_TRAYICON (WM_USER+1). The icon is taken from the resource instance.
    void CreateTrayIcon(HWND hWnd, UINT uIDResource, LPCTSTR lpszToolTip = nullptr, UINT uMessage = 0);
    void DeleteTrayIcon();
    bool SetTooltipText(LPCTSTR lpszToolTip);
    CDuiString GetTooltipText() const;
    bool SetIcon(HICON hIcon);
    bool IsVisible() const { return m_bVisible; }
    UINT GetCallbackMessage() const { return m_trayData.uCallbackMessage; }

private:
    bool m_bEnabled = false;
    bool m_bVisible = false;
    HWND m_hWnd = nullptr;
    HICON m_hIcon = nullptr;
    NOTIFYICONDATAW m_trayData = {};
};
