// Shared pieces of the toolkit's window tests: a skinned test window that records the
// notifications it gets, and the suites' message pump; the skin archive and mouse messages come
// from the test-support library.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SkinForTests.h"
#include "ToolkitForTests.h"
#include "UIlib.h"

namespace uitest {

using TestSupport::CenterOf;
using TestSupport::SendMouse;
using TestSupport::UseSkinArchiveFromResource;

// Runs the thread's messages (through the toolkit's pre-translation) for about ms milliseconds,
// or until done() answers true (asked after every message). A WM_QUIT ends it and is posted
// again, for the loop outside.
void Pump(int ms, const std::function<bool()>& done = nullptr);

struct Notice {
    std::wstring type;
    std::wstring sender;
    WPARAM wParam;
    LPARAM lParam;
};

class TestWindow : public WindowImplBase {
public:
    // skin: a skin file of the archive or XML text.
    explicit TestWindow(std::wstring skin, std::wstring className = L"DuiTestWnd")
        : m_skin(std::move(skin)), m_className(std::move(className)) {}

    HWND CreateShown(HWND owner = nullptr, DWORD style = 0x96C80000, int x = 100, int y = 100);
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;
    CPaintManagerUI& PM() { return m_PaintManager; }
    template <class T>
    T* Find(LPCTSTR name) { return static_cast<T*>(m_PaintManager.FindControl(name)); }
    int Count(const std::wstring& type, const std::wstring& sender = L"") const;
    void ForceLayout();

    std::vector<Notice> notices;
    std::vector<MSG> custom;  // messages at or above WM_USER
    std::function<CControlUI*(LPCTSTR)> factory;
    bool deleteOnFinal = false;
    bool destroyed = false;

protected:
    CDuiString GetSkinFileName() override { return CDuiString(m_skin.c_str()); }
    LPCTSTR GetWindowClassName() const override { return m_className.c_str(); }

private:
    std::wstring m_skin;
    std::wstring m_className;
};

}  // namespace uitest
