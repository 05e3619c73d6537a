// IMainWindowFront: what the secondary windows may ask of the main window, in one place. The
// program installs the one implementation over its main window at start-up; window tests install
// a small fake. The windows see nothing of the main window's class. UI thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/UIString.h"
#include "client/core/HotKeyText.h"

class CConfigStore;
class CWebBrowserEventHandler;

class IMainWindowFront {
public:
    virtual ~IMainWindowFront() = default;

    // The main window; null while there is none (the accessor below then answers null).
    virtual HWND Handle() const = 0;
    // The configuration store the main window reads; null when it has none.
    virtual CConfigStore* ConfigStore() const = 0;
    // The game and server ids of the selected game tab; false while the hall tab is selected.
    virtual bool SelectedGameTabIds(std::string& gid, std::string& sid) const = 0;
    // The texts of the game tabs, in the strip's order.
    virtual std::vector<CDuiString> GameTabTexts() const = 0;
    // Opens a game address as a game tab.
    virtual void OpenGameUrl(const std::string& url) = 0;

    // The list source of the running client: the service's base address and the data folder.
    virtual std::string ServiceBase() const = 0;
    virtual std::string DataFolder() const = 0;

    // The handler the page windows give their browsers, so that a page's new-window link opens a
    // game tab in the main window.
    virtual CWebBrowserEventHandler* BrowserEventHandler() = 0;
    // The screen rectangle of one of the main window's controls; false when it has none by that name.
    virtual bool ControlScreenRect(const wchar_t* controlName, RECT& rect) const = 0;

    // The full-screen bar: leaving full screen, and the keys pressed on the bar.
    virtual void ToggleFullScreen() = 0;
    virtual bool RunKeyAction(UINT vk) = 0;

    // The settings window: the hot-key map, its global hot keys and the tooltips that name them.
    virtual THotKeyMap& HotKeys() = 0;
    virtual bool IsGlobalHotKeyRefused(const std::string& code) const = 0;
    // Registers id again from the stored text of code; false when the system refused it.
    virtual bool RegisterGlobalHotKey(int id, const std::string& code) = 0;
    // Reads the hot-key map again from the store.
    virtual void LoadHotKeys() = 0;
    // The bindings changed: every tooltip that names one shows them as they are now.
    virtual void HotKeysChanged() = 0;
};

// Installs the front the accessor answers (null: none).
void SetMainWindowFront(IMainWindowFront* front);
// The installed front while it has a main window, else null.
IMainWindowFront* MainWindowFront();

// Shorthands over the accessor, each answering "nothing" while there is no main window.
HWND MainWindowHandle();
bool SelectedGameTabIds(std::string& gid, std::string& sid);
std::vector<CDuiString> GameTabTexts();
// False when there is no main window to open it in.
bool OpenGameUrlInMainWindow(const std::string& url);
