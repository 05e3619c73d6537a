// The main window's game tabs without the window: the ordered tab records, the process ids of
// the tab hosts the client started, and the rules by which tabs are found, named and selected
// and by which a host's WM_COPYDATA report is accepted. The main window (controls) and its
// CGameHostController (processes, SetParent) do the Win32 work; this class decides. Tabs are
// found by their control's text and name, so the records only point at controls owned by the
// tab strip.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "common/CopyDataReports.h"
#include "core/UIString.h"

class CBrowserTabUI;
class CGameWnd;

struct TGameTabInfo {
    CBrowserTabUI* tab = nullptr;  // owned by the tab strip
    HWND hostWnd = nullptr;        // null until the host reported ready
    bool detached = false;
    HWND gameWnd = nullptr;        // valid only while detached
    CGameWnd* gameWindow = nullptr;
    std::string gid;               // system code page
    std::string gname;
    std::string sid;
    std::string sname;
    std::string web_url;
    std::string bbs_url;
};

// Names of game tabs begin with this; the hall tab's does not.
constexpr const wchar_t kGameTabNamePrefix[] = L"BrowserCorvane";
bool IsGameTabName(const CDuiString& name);

class CGameTabs {
public:
    std::vector<TGameTabInfo>& Records() { return m_records; }
    const std::vector<TGameTabInfo>& Records() const { return m_records; }

    // Index of the first record whose tab text (or tab name) is exactly that; -1 when none.
    int FindByText(const CDuiString& text) const;
    int FindByName(const CDuiString& name) const;

    // "BrowserCorvane<tick>", or with "_2", "_3"... behind it when an open tab has that name
    // already (two tabs opened within one tick).
    CDuiString MakeTabName(DWORD tick) const;

    // Index of the first record whose tab is selected and which is not detached; -1 when none.
    int GetSelectedGameTab() const;
    // The record whose tab Ctrl + Tab selects next; -1 means the hall tab. hallSelected: the hall
    // tab is the selected one. Detached records are passed over: their games are not in the main
    // window. With no attached record after the current one: -1.
    int NextTabIndex(bool hallSelected) const;

    // A host started for the tab key `key` (the key of its start URL).
    void AddStartedHost(DWORD processId, const std::wstring& key);
    bool IsStartedHost(DWORD processId) const { return m_startedHosts.count(processId) != 0; }

    // COPYDATA_HOST_READY: accepted once per started host, when the sender's process is a started
    // host that has not reported yet and the record holds a terminated text that is the key the
    // host was started with; key receives it. A rejected report leaves the host's one report
    // unused.
    bool AcceptHostReady(DWORD senderProcessId, const COPYDATASTRUCT& record, std::wstring& key);
    // COPYDATA_TAB_RENAMED: accepted when the record holds a terminated text whose OldText is the
    // text of a tab whose host has reported ready; index receives that record's index.
    bool AcceptTabRenamed(const COPYDATASTRUCT& record, TTabRenamedReport& report, int& index) const;

private:
    struct TStartedHost {
        std::wstring key;
        bool reported = false;
    };
    std::vector<TGameTabInfo> m_records;
    std::map<DWORD, TStartedHost> m_startedHosts;
};
