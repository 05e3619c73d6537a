// Corvane, the tab-game host: one process per game tab of the client. It reads its options,
// then runs the hidden keeper window on this thread until the game window or the watchdog ends
// it. See TabWnd.h and CorvaneWnd.h for the two windows and the threads.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "UIlib.h"
#include "common/GameTabKey.h"
#include "common/StartTrace.h"
#include "tabhost/DebugTrace.h"
#include "tabhost/HostOptions.h"
#include "tabhost/HostState.h"
#include "tabhost/SkinSetup.h"
#include "tabhost/TabWnd.h"
#include "tools/TextTools.h"

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int) {
    MarkStartForTesting("host-main");
    const std::vector<std::string> args = HostCommandLineArguments(::GetCommandLineW());
    DebugTrace(L"%s\r\n", ::GetCommandLineW());

    const THostOptionsResult options = ReadHostOptions(args);
    if (!options.run) {
        std::fputs(options.errorText.c_str(), stderr);
        std::fflush(stderr);
        return options.exitCode;
    }

    g_startUrl = options.url;
    DebugTrace("%s\r\n", g_startUrl.c_str());
    g_startKey = GameTabKeyFromUrl(CDuiString(AnsiToWide(g_startUrl)));
    g_parentWnd = reinterpret_cast<HWND>(static_cast<INT_PTR>(options.parentHandle));
    if (g_startUrl.empty() || !g_parentWnd) return 0;

    g_currentUrl = AnsiToWide(g_startUrl);

    MarkStartForTesting("host-options");
    ::CoInitialize(nullptr);
    MarkStartForTesting("host-com");
    ::OleInitialize(nullptr);
    MarkStartForTesting("host-ole");
    CPaintManagerUI::SetInstance(hInstance);
    SetupSkin();
    MarkStartForTesting("host-skin");

    g_tabWnd = new CTabWnd();
    g_tabWnd->Create(nullptr, L"TabWnd", 0x10CF0000, 0x60000, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT, nullptr);
    ::ShowWindow(g_tabWnd->GetHWND(), SW_HIDE);
    MarkStartForTesting("host-keeper");

    CPaintManagerUI::MessageLoop();

    CResourceManager::GetInstance()->Release();
    ::OleUninitialize();
    ::CoUninitialize();
    return 0;
}
