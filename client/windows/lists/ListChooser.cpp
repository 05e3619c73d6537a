#include "client/windows/lists/ListChooser.h"

#include <algorithm>

#include "tools/text/TextConvert.h"

namespace {

CListLabelElementUI* MakeItem(const std::string& text) {
    CListLabelElementUI* item = new CListLabelElementUI;
    item->SetText(AnsiToWide(text).c_str());
    item->SetFixedHeight(kListItemHeight);
    return item;
}

}  // namespace

void FillListCombo(CComboUI& combo, const TListEntries& entries, bool itemIds) {
    const size_t count = std::min(entries.size(), static_cast<size_t>(kListEntryLimit));
    for (size_t i = 0; i < count; ++i) {
        const auto& entry = entries[i];
        CListLabelElementUI* item = MakeItem(entry.second);
        if (itemIds) item->SetUserData(AnsiToWide(entry.first).c_str());
        combo.Add(item);
    }
}

CListChooser::CListChooser(TGameListInfo& gameRecord, TServerListInfo& serverRecord, bool itemIds)
    : m_gameRecord(gameRecord), m_serverRecord(serverRecord), m_itemIds(itemIds) {}

void CListChooser::Attach(HWND window, CComboUI* gameCombo, CComboUI* serverCombo, const TListSource& source) {
    m_window = window;
    m_gameCombo = gameCombo;
    m_serverCombo = serverCombo;
    m_source = source;
}

bool CListChooser::StartGameList() { return StartGameListFetch(m_gameRecord, m_window, m_source); }

void CListChooser::OnGameListReady(const std::function<int(const TGameListView&)>& defaultPosition) {
    // One list per opening: a second message (there should be none) adds nothing twice.
    if (m_gamesFilled || !m_gameCombo) return;
    m_gamesFilled = true;
    m_games = ReadGameList(m_gameRecord);
    m_gameCombo->SetEnabled(false);
    FillListCombo(*m_gameCombo, m_games.games, m_itemIds);
    const int position = defaultPosition ? defaultPosition(m_games) : -1;
    if (position >= 0) m_gameCombo->SelectItem(position, false);
    m_gameCombo->SetEnabled(true);
}

bool CListChooser::GameAt(int index, std::string& gid, std::string& gname) const {
    if (index < 0 || index >= static_cast<int>(m_games.games.size())) return false;
    gid = m_games.games[index].first;
    gname = m_games.games[index].second;
    return true;
}

void CListChooser::OnGameSelected(const std::string& gid) {
    if (!m_serverCombo) return;
    m_serverCombo->RemoveAll();
    m_serverCombo->Add(MakeItem(WideToAnsi(kServerListLoadingText)));
    m_serverCombo->SelectItem(0, false);
    m_serverCombo->SetEnabled(false);
    m_servers = TServerListView();
    m_askedGid = gid;
    m_serverListLoading = true;
    StartServerListFetch(m_serverRecord, m_window, gid, m_source);
}

bool CListChooser::OnServerListReady(const std::function<int(const TServerListView&)>& defaultPosition) {
    if (!m_serverCombo || !m_serverListLoading) return false;
    TServerListView view;
    if (ReadServerListFor(m_serverRecord, m_askedGid, view) == EServerListAnswer::Stale) return false;
    m_servers = view;
    m_serverListLoading = false;
    m_serverCombo->RemoveAll();
    FillListCombo(*m_serverCombo, m_servers.servers, m_itemIds);
    const int position = defaultPosition ? defaultPosition(m_servers) : -1;
    if (position >= 0) m_serverCombo->SelectItem(position, false);
    m_serverCombo->SetEnabled(true);
    return true;
}

bool CListChooser::ServerAt(int index, std::string& sid, std::string& sname) const {
    if (m_serverListLoading || index < 0 || index >= static_cast<int>(m_servers.servers.size())) return false;
    sid = m_servers.servers[index].first;
    sname = m_servers.servers[index].second;
    return true;
}

bool CListChooser::HandleListMessage(UINT uMsg, const std::string& gid,
                                     const std::function<int(const TGameListView&)>& defaultGame,
                                     const std::function<int(const TServerListView&)>& defaultServer,
                                     CControlUI* enabledByServers) {
    switch (uMsg) {
    case WM_GAMELIST_READY: OnGameListReady(defaultGame); return true;
    case WM_GAME_SELECTED: OnGameSelected(gid); return true;
    case WM_SERVERLIST_READY:
        if (OnServerListReady(defaultServer) && enabledByServers) enabledByServers->SetEnabled(true);
        return true;
    default: return false;
    }
}
