// The small targets of the page functions that belong to no login window: the clock preset and
// the registered account that pages hand over, opening a page in Internet Explorer, and the
// link to the main window that the page functions send to. What the receiving windows do with
// the messages is theirs; this file only stores and posts.
#pragma once

#include <windows.h>

#include <string>

// Game, server and time a page hands to the add-clock window (g_FunClockTip); kept until the
// next preset.
struct TClockPresetInfo {
    std::string gid;
    std::string sid;
    int time = 0;  // seconds since 1970-01-01 00:00 UTC
};
extern TClockPresetInfo g_clockPreset;

// The account the registration page reported; holds a value only until the registration
// window hands it to the add-account window.
struct TRegisteredUserInfo {
    std::string user;
    std::string password;
};
extern TRegisteredUserInfo g_registeredUser;

// The main window registers its handle here when it is created and clears it when it goes; the
// page functions reach it only through GetMainFrameWindow, which answers null while none is
// registered or the window has gone.
void SetMainFrameWindow(HWND hwnd);
HWND GetMainFrameWindow();

// Stores the preset and posts WM_ADD_CLOCK_PRESET (0, 0) to the main window (when there is one).
void ExternalClockTip(const std::string& gid, const std::string& sid, int time);
// When the registration window is open: stores user and password and posts it
// WM_REGISTER_SUCCESS; otherwise nothing is stored.
void ExternalRegSuccess(const std::string& user, const std::string& password);
// Posts WM_CLOSE to the registration window when it is open.
void ExternalCloseRegWnd();
// Sends WM_SHOW_GAME_CENTER to the main window when there is one.
void ExternalJumpToGameCenter();
// g_FunJumpToIE: OpenInIE with the page's address.
void ExternalJumpToIE(const std::string& url);

// True for an address OpenInIE hands to Internet Explorer: an http:// or https:// address
// without double quotes or control characters, so a page cannot turn it into another argument
// or a local file.
bool IsAddressForIE(const std::string& url);
// Starts "iexplore.exe" with the address in double quotes (ShellExecuteA, "open", SW_SHOW); an
// empty address starts it without one, on its own start page. False when the address is refused
// or the start failed.
bool OpenInIE(const std::string& url);
