// The decisions of the login windows that need no window: which navigation hands a login over,
// which page shows or hides a window, which new-window request is a partner login, where the
// page's drag moves the window, and whether the machine is online. The windows call these; the
// tests call them directly.
#pragma once

#include <windows.h>

#include <string>

// True when the URL's query holds a non-empty uid and a non-empty token (the service's login
// hand-over address).
bool IsLoginHandOverUrl(const std::wstring& url);

// The service's login page: "/box/login", with "?changeuser=1" for a change of user.
std::wstring LoginPageUrl(bool changeUser);

// What a completed navigation of the login page means for the login window.
enum class ELoginPageEvent {
    LoginPage,  // the URL holds "login": check the network, show the window
    Blank,      // "about:blank": hide the window until a login page has loaded
    Other,      // leave the window as it is
};
ELoginPageEvent ClassifyLoginNavigation(const std::wstring& url);

// True for a new-window request the login pop-up serves (its URL holds "tencent" or "sina").
bool IsPartnerLoginRequest(const std::wstring& url);

// What a completed navigation in the login pop-up means for it.
enum class EPartnerPageEvent { Show, Hide, Other };
EPartnerPageEvent ClassifyPartnerNavigation(const std::wstring& url, const std::wstring& qqDomain,
                                            const std::wstring& weiboDomain);

// The window's new top-left corner when the page drags it from (x0, y0) to (x1, y1); the
// difference is computed without overflow and kept within the int range.
POINT DraggedWindowOrigin(POINT origin, int x0, int y0, int x1, int y1);

// Whether the machine has a network connection (InternetGetConnectedState).
bool IsNetworkConnected();
// Replaces the connection test (null restores the real one); returns the previous test.
using ConnectedStateProbe = bool (*)();
ConnectedStateProbe SetConnectedStateProbeForTesting(ConnectedStateProbe probe);
