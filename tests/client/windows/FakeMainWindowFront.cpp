/*
 * Installs the object as the main window front on construction, clears the front on destruction,
 * and leaves gid and sid untouched when no tab is selected.
 */
#include "tests/client/windows/FakeMainWindowFront.h"

#include "BuildSettings.h"

CFakeMainWindowFront::CFakeMainWindowFront(HWND window)
    : serviceBase(BuildSettings::kServiceBase), m_window(window) {
    SetMainWindowFront(this);
}

CFakeMainWindowFront::~CFakeMainWindowFront() {
    SetMainWindowFront(nullptr);
}

bool CFakeMainWindowFront::SelectedGameTabIds(std::string& gid, std::string& sid) const {
    if (!tabSelected) return false;
    gid = selectedGid;
    sid = selectedSid;
    return true;
}
