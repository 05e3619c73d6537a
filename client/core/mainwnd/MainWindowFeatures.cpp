#include "client/core/mainwnd/MainWindowFeatures.h"

namespace {
IMainWindowFeatures* g_features = nullptr;
}  // namespace

void SetMainWindowFeatures(IMainWindowFeatures* features) { g_features = features; }

IMainWindowFeatures* MainWindowFeatures() { return g_features; }

HWND OpenSecondaryWindow(HWND owner, CPaintManagerUI& pm, ESecondaryWindow which) {
    const TOpenerRow* row = g_features ? g_features->OpenerRow(which) : nullptr;
    return row ? OpenSecondaryWindow(owner, pm, *row) : nullptr;
}
