/*
 * Passes requests from pages on to the client's windows and to Internet Explorer. The posted
 * messages carry only zeros, so their data is put in globals before the post; a second call before
 * the message is handled overwrites the first values.
 */
#include "client/core/PageTargets.h"

#include <shellapi.h>

#include "common/WindowMessages.h"

TClockPresetInfo g_clockPreset;
TRegisteredUserInfo g_registeredUser;

namespace {
HWND g_mainFrameWindow = nullptr;
}

void SetMainFrameWindow(HWND hwnd) { g_mainFrameWindow = hwnd; }

HWND GetMainFrameWindow() {
    // Forgets a handle whose window is gone, so callers need only a null test.
    if (g_mainFrameWindow && !::IsWindow(g_mainFrameWindow)) g_mainFrameWindow = nullptr;
    return g_mainFrameWindow;
}

void ExternalClockTip(const std::string& gid, const std::string& sid, int time) {
    g_clockPreset.gid = gid;
    g_clockPreset.sid = sid;
    g_clockPreset.time = time;
    if (HWND main = GetMainFrameWindow()) ::PostMessageW(main, WM_ADD_CLOCK_PRESET, 0, 0);
}

void ExternalRegSuccess(const std::string& user, const std::string& password) {
    HWND reg = FindWindowByIdentity(WindowIds::kRegisterUser);
    if (!reg) return;
    g_registeredUser.user = user;
    g_registeredUser.password = password;
    ::PostMessageW(reg, WM_REGISTER_SUCCESS, 0, 0);
}

void ExternalCloseRegWnd() {
    if (HWND reg = FindWindowByIdentity(WindowIds::kRegisterUser)) ::PostMessageW(reg, WM_CLOSE, 0, 0);
}

void ExternalJumpToGameCenter() {
    // Unlike the posts above, this returns only after the main window has handled the message.
    if (HWND main = GetMainFrameWindow()) ::SendMessageW(main, WM_SHOW_GAME_CENTER, 0, 0);
}

void ExternalJumpToIE(const std::string& url) { OpenInIE(url); }

bool IsAddressForIE(const std::string& url) {
    auto startsWithNoCase = [&](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i) {
            char c = url[i];
            // Only the address is lowered, so the prefixes must be passed in lower case.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    if (!startsWithNoCase("http://") && !startsWithNoCase("https://")) return false;
    // As unsigned char, bytes from 0x80 up are not negative and so do not fall under the test
    // below 0x20.
    for (unsigned char c : url) {
        if (c == '"' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool OpenInIE(const std::string& url) {
    // No address (a page the user record lacks): Internet Explorer on its own start page.
    if (!url.empty() && !IsAddressForIE(url)) return false;
    const std::string parameter = url.empty() ? std::string() : "\"" + url + "\"";
    HINSTANCE result = ::ShellExecuteA(nullptr, "open", "iexplore.exe", url.empty() ? nullptr : parameter.c_str(),
                                       nullptr, SW_SHOW);
    // ShellExecute reports success as a value above 32, not as a real instance handle.
    return reinterpret_cast<INT_PTR>(result) > 32;
}
