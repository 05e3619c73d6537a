// Full screen: the main window drops its header and foot, maximizes, lets the selected attached
// game fill the work area and shows the full-screen bar at the top centre.
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/core/controls/BrowserTabUI.h"
#include "client/core/mainwnd/MainWindowFeatures.h"

void CMainFrameWnd::ToggleFullScreen() {
    // Hidden by the boss key (or to the tray): switching now would show the hidden client.
    if (IsHiddenByBossKey()) return;
    if (!m_fullScreen) {
        m_fullScreen = true;
        if (m_pBody) m_pBody->SetAttribute(L"padding", L"0,0,0,0");
        if (m_pHeader) m_pHeader->SetVisible(false);
        if (m_pFoot) m_pFoot->SetVisible(false);
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        RECT work = {};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        for (const TGameTabInfo& r : m_gameTabs.Records())
            if (!r.detached && r.tab && r.tab->IsSelected() && r.hostWnd)
                CGameHostController::MoveHostWindow(r.hostWnd, 0, 0, work.right - work.left, work.bottom - work.top);
        IMainWindowFeatures* features = MainWindowFeatures();
        if (features && !FindWindowByIdentity(WindowIds::kFullScreenTool)) features->OpenFullScreenBar(m_hWnd);
        return;
    }
    m_fullScreen = false;
    if (m_pBody) m_pBody->SetAttribute(L"padding", L"2,0,2,0");
    if (m_pHeader) m_pHeader->SetVisible(true);
    if (m_pFoot) m_pFoot->SetVisible(true);
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    // The size handling ran before "body" was laid out with its padding again: place the shown
    // game over the new "body".
    if (CControlUI* root = m_PaintManager.GetRoot()) {
        RECT client = {};
        ::GetClientRect(m_hWnd, &client);
        root->SetPos(client);
    }
    const int selected = GetSelectedGameTab();
    if (selected >= 0 && m_gameTabs.Records()[selected].hostWnd)
        m_hosts.PlaceOverBody(m_gameTabs.Records()[selected].hostWnd);
    if (HWND bar = FindWindowByIdentity(WindowIds::kFullScreenTool)) ::PostMessageW(bar, WM_CLOSE, 0, 0);
}
