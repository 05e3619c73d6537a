#include "client/core/mainwnd/BossKey.h"

const TWindowIdentity kBossKeyWindows[17] = {
    WindowIds::kAbout,     WindowIds::kAddAccount, WindowIds::kAddClock,         WindowIds::kClean,
    WindowIds::kClockTip,  WindowIds::kCloseTip,   WindowIds::kFullScreenTool,   WindowIds::kGift,
    WindowIds::kHead,      WindowIds::kChangeUserLogin, WindowIds::kMgrAccount,  WindowIds::kMgrClock,
    WindowIds::kMsg,       WindowIds::kSetting,    WindowIds::kShutdown,         WindowIds::kSign,
    WindowIds::kUpdate,
};

bool IsWindowOfThisProcess(HWND window) {
    if (!window || !::IsWindow(window)) return false;
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    return process == ::GetCurrentProcessId();
}

std::vector<HWND> CollectBossKeyWindows(HWND mainWindow, const std::vector<HWND>& detachedWindows) {
    std::vector<HWND> windows{mainWindow};
    for (const TWindowIdentity& id : kBossKeyWindows) {
        HWND found = FindWindowByIdentity(id);
        if (IsWindowOfThisProcess(found)) windows.push_back(found);
    }
    for (HWND detached : detachedWindows)
        if (IsWindowOfThisProcess(detached)) windows.push_back(detached);
    return windows;
}

void HideBossKeyWindows(const std::vector<HWND>& windows) {
    for (HWND window : windows) ::ShowWindow(window, SW_HIDE);
}

void ShowBossKeyWindows(const std::vector<HWND>& windows) {
    for (HWND window : windows)
        if (IsWindowOfThisProcess(window)) ::ShowWindow(window, SW_SHOW);
}
