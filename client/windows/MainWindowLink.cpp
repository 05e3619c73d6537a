#include "client/windows/MainWindowLink.h"

#include "BuildSettings.h"
#include "client/app/ClientStartup.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/core/controls/BrowserTabUI.h"
#include "client/windows/lists/ListService.h"

HWND MainWindowHandle() {
    if (!g_mainFrame) return nullptr;
    HWND hwnd = g_mainFrame->GetHWND();
    return ::IsWindow(hwnd) ? hwnd : nullptr;
}

bool SelectedGameTabIds(std::string& gid, std::string& sid) {
    if (!MainWindowHandle()) return false;
    const int index = g_mainFrame->GetSelectedGameTab();
    const auto& tabs = g_mainFrame->GameTabs();
    // Returns before gid and sid are written, so they keep the caller's values.
    if (index < 0 || index >= static_cast<int>(tabs.size())) return false;
    gid = tabs[index].gid;
    sid = tabs[index].sid;
    return true;
}

std::vector<CDuiString> GameTabTexts() {
    std::vector<CDuiString> texts;
    if (!MainWindowHandle()) return texts;
    // Records without a tab control are left out, so positions in the result can differ from those
    // in GameTabs.
    for (const TGameTabInfo& record : g_mainFrame->GameTabs())
        if (record.tab) texts.push_back(record.tab->GetText());
    return texts;
}

bool OpenGameUrlInMainWindow(const std::string& url) {
    if (!MainWindowHandle()) return false;
    g_mainFrame->OpenGameUrl(url);
    return true;
}

TListSource ClientListSource() { return TListSource{BuildSettings::kServiceBase, g_dataDir}; }
