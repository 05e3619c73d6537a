// A small stand-in of the main window for the window tests that do not drive the real one: the
// test's own window as its handle and the answers the test sets; what the windows ask it to do
// does nothing. Installed as the front for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "client/core/MainWindowFront.h"

class CFakeMainWindowFront : public IMainWindowFront {
public:
    explicit CFakeMainWindowFront(HWND window);
    ~CFakeMainWindowFront() override;
    CFakeMainWindowFront(const CFakeMainWindowFront&) = delete;
    CFakeMainWindowFront& operator=(const CFakeMainWindowFront&) = delete;

    HWND Handle() const override { return m_window; }
    CConfigStore* ConfigStore() const override { return store; }
    bool SelectedGameTabIds(std::string& gid, std::string& sid) const override;
    std::vector<CDuiString> GameTabTexts() const override { return tabTexts; }
    void OpenGameUrl(const std::string&) override {}
    std::string ServiceBase() const override { return serviceBase; }
    std::string DataFolder() const override { return dataFolder; }
    CWebBrowserEventHandler* BrowserEventHandler() override { return nullptr; }
    bool ControlScreenRect(const wchar_t*, RECT&) const override { return false; }
    void ToggleFullScreen() override {}
    bool RunKeyAction(UINT) override { return false; }
    THotKeyMap& HotKeys() override { return hotKeys; }
    bool IsGlobalHotKeyRefused(const std::string&) const override { return false; }
    bool RegisterGlobalHotKey(int, const std::string&) override { return true; }
    void LoadHotKeys() override {}
    void HotKeysChanged() override {}

    // What the windows are answered.
    CConfigStore* store = nullptr;
    bool tabSelected = false;  // a game tab with selectedGid / selectedSid, else the hall tab
    std::string selectedGid, selectedSid;
    std::vector<CDuiString> tabTexts;
    std::string serviceBase;  // the build's service unless the test sets another
    std::string dataFolder;
    THotKeyMap hotKeys;

private:
    HWND m_window;
};
