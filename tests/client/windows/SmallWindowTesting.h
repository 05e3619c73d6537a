// Shared set-up of the small windows' tests: the client's skin in this process, a window made as
// the main window makes it, pictures for a person to look at, and a configuration store on a
// file of the test's own.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>

#include "Accessibility.h"
#include "MessagePump.h"
#include "SkinForTests.h"
#include "TestEnvironment.h"
#include "WindowPicture.h"
#include "common/WindowMessages.h"
#include "UIlib.h"

namespace SmallWindowTesting {

// Gives a test the window's controls; the window still frees itself when destroyed.
template <typename Base>
class CExposed : public Base {
public:
    using Base::Base;
    CControlUI* Find(const wchar_t* name) { return this->m_PaintManager.FindControl(name); }
    COptionUI* Option(const wchar_t* name) { return dynamic_cast<COptionUI*>(Find(name)); }
    void Click(const wchar_t* name) {
        if (CControlUI* control = Find(name)) control->Activate();
    }
};

inline void SetUpSkin() { TestSupport::UseSkinArchiveFromResource(); }

// The secondary windows' style of the main window's openers.
inline HWND CreateDialogWindow(CWindowWnd* window, const wchar_t* title) {
    return window->Create(nullptr, title, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
                          WS_EX_STATICEDGE | WS_EX_APPWINDOW);
}

// The window's client area as a bitmap file beside the test program.
inline void SavePicture(HWND window, const wchar_t* fileName) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    TestSupport::WindowPicture(window).SaveBeside(fileName);
}

// A config.xml of the test's own, removed with the fixture.
class CTempConfigFile {
public:
    CTempConfigFile() : m_folder(TestEnv::MakeTempFolder(L"smallwnd")), m_path(m_folder + L"\\config.xml") {}
    ~CTempConfigFile() {
        DeleteFileW(m_path.c_str());
        RemoveDirectoryW(m_folder.c_str());
    }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_folder;
    std::wstring m_path;
};

}  // namespace SmallWindowTesting
