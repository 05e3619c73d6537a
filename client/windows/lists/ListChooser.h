// CListChooser: the game and server combos of a list window (add-account, add-clock, gift), the
// part the three windows share. It asks the list service for the lists, fills the combos from
// the window's copies of them and maps a combo position back to a game or a server. The window
// keeps its own rules (which game and server come pre-selected, what a choice does) and passes
// the default positions in. UI thread only.
//
// Messages the window forwards: WM_GAMELIST_READY to OnGameListReady, WM_GAME_SELECTED to
// OnGameSelected, WM_SERVERLIST_READY to OnServerListReady.
#pragma once

#include "common/WindowMessages.h"
#include "UIlib.h"

#include <functional>
#include <string>

#include "client/windows/lists/ListService.h"

// The placeholder of the server combo while its list is fetched.
constexpr const wchar_t kServerListLoadingText[] = L"读取中...";
constexpr int kListItemHeight = 18;

class CListChooser {
public:
    // itemIds: the items carry the game id or server number as user data.
    CListChooser(TGameListInfo& gameRecord, TServerListInfo& serverRecord, bool itemIds);

    void Attach(HWND window, CComboUI* gameCombo, CComboUI* serverCombo, const TListSource& source);
    // Starts the game-list fetch (the window's InitWindow).
    bool StartGameList();

    // Fills the game combo once with the record's list and selects defaultPosition of it (-1:
    // nothing); the selection notifies the window at once ("itemselect").
    void OnGameListReady(const std::function<int(const TGameListView&)>& defaultPosition);
    // The game at a combo position; false outside the list.
    bool GameAt(int index, std::string& gid, std::string& gname) const;

    // Shows the placeholder, disables the server combo and asks for the servers of gid.
    void OnGameSelected(const std::string& gid);
    // Fills the server combo when the answer is for the game asked last and selects
    // defaultPosition of it; false when the message was a late one and was dropped.
    bool OnServerListReady(const std::function<int(const TServerListView&)>& defaultPosition);
    bool ServerAt(int index, std::string& sid, std::string& sname) const;
    // True from a game choice until its server list has been shown.
    bool IsServerListLoading() const { return m_serverListLoading; }

    // The three list messages of a list window in one place: true when uMsg was one of them.
    // gid: the game the window chose last; enabledByServers: the control a server list enables.
    bool HandleListMessage(UINT uMsg, const std::string& gid,
                           const std::function<int(const TGameListView&)>& defaultGame,
                           const std::function<int(const TServerListView&)>& defaultServer,
                           CControlUI* enabledByServers);

    const TGameListView& Games() const { return m_games; }
    const TServerListView& Servers() const { return m_servers; }

private:
    TGameListInfo& m_gameRecord;
    TServerListInfo& m_serverRecord;
    bool m_itemIds;
    HWND m_window = nullptr;
    CComboUI* m_gameCombo = nullptr;
    CComboUI* m_serverCombo = nullptr;
    TListSource m_source;
    bool m_gamesFilled = false;
    TGameListView m_games;
    TServerListView m_servers;
    std::string m_askedGid;
    bool m_serverListLoading = false;
};

// The combo items: text, fixed height 18 and, when given, the id as user data; at most the first
// kListEntryLimit entries, as the list service keeps of a reply.
void FillListCombo(CComboUI& combo, const TListEntries& entries, bool itemIds);
