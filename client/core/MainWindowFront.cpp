#include "client/core/MainWindowFront.h"

namespace {
IMainWindowFront* g_front = nullptr;
}  // namespace

void SetMainWindowFront(IMainWindowFront* front) { g_front = front; }

IMainWindowFront* MainWindowFront() { return g_front && g_front->Handle() ? g_front : nullptr; }

HWND MainWindowHandle() {
    IMainWindowFront* front = MainWindowFront();
    return front ? front->Handle() : nullptr;
}

bool SelectedGameTabIds(std::string& gid, std::string& sid) {
    IMainWindowFront* front = MainWindowFront();
    return front && front->SelectedGameTabIds(gid, sid);
}

std::vector<CDuiString> GameTabTexts() {
    IMainWindowFront* front = MainWindowFront();
    return front ? front->GameTabTexts() : std::vector<CDuiString>();
}

bool OpenGameUrlInMainWindow(const std::string& url) {
    IMainWindowFront* front = MainWindowFront();
    if (!front) return false;
    front->OpenGameUrl(url);
    return true;
}
