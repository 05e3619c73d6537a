#include "client/windows/clock/ClockOpeners.h"

#include "client/core/PageTargets.h"
#include "client/windows/clock/AddClockWnd.h"
#include "client/windows/clock/AlarmPoller.h"
#include "client/windows/clock/MgrClockWnd.h"

void OpenClockWnd(HWND mainWindow) {
    bool anyClock = false;
    for (const TClockInfo& clock : AlarmClockStore().GetClocks()) anyClock = anyClock || !clock.strGameId.empty();
    if (anyClock)
        OpenMgrClockWnd(mainWindow);
    else
        OpenAddClockWnd(mainWindow, false, -1, std::string(), std::string());
}

void OpenAddClockWithPreset(HWND mainWindow) {
    if (HWND open = FindWindowByIdentity(WindowIds::kAddClock))
        ::SendMessageW(open, WM_CLOSE, 0, 0);
    OpenAddClockWnd(mainWindow, false, -1, g_clockPreset.gid, g_clockPreset.sid);
    if (HWND created = FindWindowByIdentity(WindowIds::kAddClock))
        ::SendMessageW(created, WM_ADD_CLOCK_PRESET, 0, reinterpret_cast<LPARAM>(&g_clockPreset));
}
