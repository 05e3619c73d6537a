#include "client/core/mainwnd/GameTabs.h"

#include "client/core/controls/BrowserTabUI.h"

bool IsGameTabName(const CDuiString& name) {
    const int n = static_cast<int>(wcslen(kGameTabNamePrefix));
    return name.GetLength() >= n && name.Left(n) == kGameTabNamePrefix;
}

int CGameTabs::FindByText(const CDuiString& text) const {
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].tab && m_records[i].tab->GetText() == text) return static_cast<int>(i);
    return -1;
}

int CGameTabs::FindByName(const CDuiString& name) const {
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].tab && m_records[i].tab->GetName() == name) return static_cast<int>(i);
    return -1;
}

CDuiString CGameTabs::MakeTabName(DWORD tick) const {
    CDuiString base;
    base.Format(L"%s%d", kGameTabNamePrefix, static_cast<int>(tick));
    CDuiString name = base;
    for (int n = 2; FindByName(name) >= 0; ++n) name.Format(L"%s_%d", base.GetData(), n);
    return name;
}

int CGameTabs::GetSelectedGameTab() const {
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].tab && m_records[i].tab->IsSelected() && !m_records[i].detached) return static_cast<int>(i);
    return -1;
}

int CGameTabs::NextTabIndex(bool hallSelected) const {
    size_t from = 0;
    if (!hallSelected) {
        const int current = GetSelectedGameTab();
        if (current >= 0) from = static_cast<size_t>(current) + 1;
    }
    for (size_t i = from; i < m_records.size(); ++i)
        if (!m_records[i].detached) return static_cast<int>(i);
    return -1;
}

void CGameTabs::AddStartedHost(DWORD processId, const std::wstring& key) {
    // A process id can come back for a later host once an earlier one has ended.
    TStartedHost& host = m_startedHosts[processId];
    host.key = key;
    host.reported = false;
}

bool CGameTabs::AcceptHostReady(DWORD senderProcessId, const COPYDATASTRUCT& record, std::wstring& key) {
    auto host = m_startedHosts.find(senderProcessId);
    if (host == m_startedHosts.end() || host->second.reported) return false;
    std::wstring text;
    if (!ReadCopyDataText(record, text) || text != host->second.key) return false;
    host->second.reported = true;
    key = text;
    return true;
}

bool CGameTabs::AcceptTabRenamed(const COPYDATASTRUCT& record, TTabRenamedReport& report, int& index) const {
    std::wstring text;
    if (!ReadCopyDataText(record, text)) return false;
    TTabRenamedReport parsed = ParseTabRenamedReport(text);
    for (size_t i = 0; i < m_records.size(); ++i) {
        const TGameTabInfo& r = m_records[i];
        if (r.tab && r.tab->GetText() == CDuiString(parsed.oldText)) {
            // Only the first record with that text counts, as for every look-up by text.
            if (!r.hostWnd) return false;
            report = parsed;
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}
