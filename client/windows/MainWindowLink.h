// What the secondary windows ask of the main window, in one place: its handle (the target of the
// opener messages), the ids of its selected game tab, the texts of its game tabs, and opening a
// game address as a tab. Every call answers "nothing" while there is no main window. UI thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/UIString.h"

HWND MainWindowHandle();
// The game and server ids of the selected game tab; false while the hall tab is selected.
bool SelectedGameTabIds(std::string& gid, std::string& sid);
std::vector<CDuiString> GameTabTexts();
// False when there is no main window to open it in.
bool OpenGameUrlInMainWindow(const std::string& url);
// The list source of the running client: the service's base address and the data folder.
struct TListSource;
TListSource ClientListSource();
