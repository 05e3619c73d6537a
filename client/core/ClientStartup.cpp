#include "client/core/ClientStartup.h"

#include <objbase.h>
#include <ole2.h>

#include "client/core/LoginWnd.h"
#include "client/core/MainFrameWnd.h"
#include "common/SkinArchive.h"
#include "tools/system/ScopedHandle.h"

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

void RunMainWindowStep() { RunMainFrameWindow(); }

int RunClient(HINSTANCE instance) {
    if (CheckSingleInstance()) return 0;
    ::CoInitialize(nullptr);
    ::OleInitialize(nullptr);
    CPaintManagerUI::SetInstance(instance);
    SetupSkin();
    {
        CLoginWnd login(false);
        if (login.Create(nullptr, WindowIds::kLogin.title, 0x96C80000, 0x60000, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT))
            login.ShowModal();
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
