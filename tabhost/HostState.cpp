#include "tabhost/HostState.h"

std::string g_startUrl;
CDuiString g_startKey;
HWND g_parentWnd = nullptr;
CDuiString g_currentUrl;
bool g_renameSent = false;
CTabWnd* g_tabWnd = nullptr;
HWND g_tabWndHandle = nullptr;
