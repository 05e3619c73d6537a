#include "client/app/ClientStartup.h"

#include <objbase.h>
#include <ole2.h>

#include "client/app/MainWindowParts.h"
#include "client/core/login/LoginWnd.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "common/SkinArchive.h"
#include "common/StartTrace.h"
#include "tools/system/ScopedHandle.h"

namespace {
// Before every other static object of the program: the end of the process's load.
struct StaticInitMark {
    StaticInitMark() { MarkStartForTesting("client-static-init"); }
} g_staticInitMark __attribute__((init_priority(101)));
}  // namespace

bool CheckSingleInstance() {
    CScopedKernelHandle mutex(::CreateMutexW(nullptr, FALSE, kSingleInstanceMutexName));
    if (!mutex || ::GetLastError() != ERROR_ALREADY_EXISTS) {
        // Never closed: the mutex marks this process as the running client until it ends.
        mutex.Release();
        return false;
    }
    mutex.Reset();  // this copy ends now; the first one holds the mutex

    if (HWND main = FindWindowByIdentity(WindowIds::kMainFrame)) {
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(main, WM_TRAYICON_NOTIFY, 0, WM_LBUTTONUP, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                              kHandOverTimeoutMs, &ignored);
        ::SetForegroundWindow(main);
    } else if (HWND login = FindWindowByIdentity(WindowIds::kLogin)) {
        ::SetForegroundWindow(login);
    }
    return true;
}

void SetupSkin() { UseSkinArchiveResource(L"IDR_ZIPRES"); }

void RunMainWindowStep() {
    InstallMainWindowParts();
    RunMainFrameWindow();
}

int RunClient(HINSTANCE instance) {
    MarkStartForTesting("client-main");
    if (CheckSingleInstance()) return 0;
    ::CoInitialize(nullptr);
    MarkStartForTesting("client-com");
    ::OleInitialize(nullptr);
    MarkStartForTesting("client-ole");
    CPaintManagerUI::SetInstance(instance);
    SetupSkin();
    MarkStartForTesting("client-skin");
    {
        CLoginWnd login(false);
        if (login.Create(nullptr, WindowIds::kLogin.title, 0x96C80000, 0x60000, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT)) {
            MarkStartForTesting("client-login-created");
            login.ShowModal();
        }
        // A WM_QUIT (the network-error window's close button) ends the modal loop with the window
        // still there: take it and its browser down before OLE goes and the object with it.
        if (::IsWindow(login.GetHWND())) ::DestroyWindow(login.GetHWND());
        if (g_loginOk) RunMainWindowStep();
        CResourceManager::GetInstance()->Release();
        ::OleUninitialize();
        ::CoUninitialize();
    }
    return 0;
}
