// Detached game tabs: the selected game moves out of the main window into a CGameWnd of its own
// and back. The game page never moves between processes: only its host window is re-parented.
#include "client/core/mainwnd/GameWnd.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/core/controls/BrowserTabUI.h"

bool CMainFrameWnd::DetachGameTab() {
    int index = -1;
    for (size_t i = 0; i < m_gameTabs.Records().size(); ++i) {
        const TGameTabInfo& r = m_gameTabs.Records()[i];
        if (!r.detached && r.tab && r.tab->IsSelected()) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) return false;
    // A host that has not reported has no window to move yet; its report would find no tab.
    if (!m_gameTabs.Records()[index].hostWnd) return false;
    TGameTabInfo& r = m_gameTabs.Records()[index];
    const CDuiString tabName = r.tab->GetName();
    const CDuiString title = r.tab->GetText();
    r.tab->SetVisible(false);
    r.detached = true;
    const TGameTabInfo detached = r;
    r.tab->Selected(false);
    SelectHallTab();
    auto* window = new CGameWnd(title, detached);
    HWND created = window->Create(nullptr, title, kGameWndStyle, kGameWndExStyle);
    // SelectHallTab may have run handlers that changed the records: find the tab again, by its
    // name (two tabs can share a text once a host reported a new one).
    index = m_gameTabs.FindByName(tabName);
    if (index < 0) return created != nullptr;
    TGameTabInfo& stored = m_gameTabs.Records()[index];
    if (!created) {
        // No window took the game: it stays in its tab.
        stored.detached = false;
        stored.tab->SetVisible(true);
        stored.tab->Selected(true);
        return false;
    }
    stored.gameWnd = created;
    stored.gameWindow = window;
    return true;
}

int CMainFrameWnd::AttachGameWindow(HWND gameWnd) {
    for (TGameTabInfo& r : m_gameTabs.Records()) {
        if (!r.detached || r.gameWnd != gameWnd) continue;
        // Back in a framed window: the tab's place is "body" again.
        if (m_fullScreen) ToggleFullScreen();
        r.detached = false;
        if (r.hostWnd) ::SetParent(r.hostWnd, m_hWnd);
        if (r.tab) {
            r.tab->SetVisible(true);
            r.tab->Selected(true);
        }
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        ::PostMessageW(gameWnd, WM_CLOSE, 0, 0);
        ::SwitchToThisWindow(m_hWnd, FALSE);
    }
    return static_cast<int>(m_gameTabs.Records().size());
}

void CMainFrameWnd::BringDetachedGameForward(const TGameTabInfo& record) {
    if (!record.detached || !record.gameWnd || !::IsWindow(record.gameWnd)) return;
    if (::IsIconic(record.gameWnd)) ::ShowWindow(record.gameWnd, SW_RESTORE);
    ::SetForegroundWindow(record.gameWnd);
}

bool CMainFrameWnd::IsDetachedGameWindow(HWND gameWnd) const {
    if (!gameWnd) return false;
    for (const TGameTabInfo& r : m_gameTabs.Records())
        if (r.detached && r.gameWnd == gameWnd) return true;
    return false;
}

void CMainFrameWnd::RemoveDetachedGame(const CDuiString& tabName) {
    const int index = m_gameTabs.FindByName(tabName);
    if (index < 0) return;
    CBrowserTabUI* tab = m_gameTabs.Records()[index].tab;
    m_gameTabs.Records().erase(m_gameTabs.Records().begin() + index);
    if (m_pTabLayout && tab) m_pTabLayout->Remove(tab);
    NotifyGameTabsChanged();
}
