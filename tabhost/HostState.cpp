#include "tabhost/HostState.h"

#include "common/StartTrace.h"

namespace {
// Before every other static object of the program: the end of the process's load.
struct StaticInitMark {
    StaticInitMark() { MarkStartForTesting("host-static-init"); }
} g_staticInitMark __attribute__((init_priority(101)));
}  // namespace

std::string g_startUrl;
CDuiString g_startKey;
HWND g_parentWnd = nullptr;
CDuiString g_currentUrl;
bool g_renameSent = false;
CTabWnd* g_tabWnd = nullptr;
HWND g_tabWndHandle = nullptr;
