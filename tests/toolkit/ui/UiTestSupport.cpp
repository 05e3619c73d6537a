#include "UiTestSupport.h"

#include <windowsx.h>

namespace uitest {

bool UseSkinArchiveFromResource() {
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceType(UILIB_ZIPRESOURCE);
    HINSTANCE inst = CPaintManagerUI::GetResourceDll();
    HRSRC res = ::FindResourceW(inst, L"IDR_ZIPRES", L"ZIPRES");
    if (!res) return false;
    HGLOBAL h = ::LoadResource(inst, res);
    DWORD size = ::SizeofResource(inst, res);
    if (!h || !size) return false;
    CPaintManagerUI::SetResourceZip(::LockResource(h), size);
    return true;
}

void Pump(int ms, const std::function<bool()>& done) {
    DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
    MSG msg;
    while (static_cast<int>(end - ::GetTickCount()) > 0) {
        if (done && done()) return;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            if (!CPaintManagerUI::TranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            if (done && done()) return;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

HWND TestWindow::CreateShown(HWND owner, DWORD style, int x, int y) {
    HWND h = Create(owner, L"测试窗口", style, 0x60000, x, y, CW_USEDEFAULT, CW_USEDEFAULT);
    if (!h) return nullptr;
    ::ShowWindow(h, SW_SHOWNOACTIVATE);
    ForceLayout();
    return h;
}

void TestWindow::ForceLayout() {
    ::UpdateWindow(m_hWnd);
    Pump(30);
}

void TestWindow::Notify(TNotifyUI& msg) {
    notices.push_back({msg.sType.Str(), msg.pSender ? msg.pSender->GetName().Str() : std::wstring(), msg.wParam, msg.lParam});
    WindowImplBase::Notify(msg);
}

CControlUI* TestWindow::CreateControl(LPCTSTR pstrClass) { return factory ? factory(pstrClass) : nullptr; }

LRESULT TestWindow::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg >= WM_USER && uMsg < WM_APP) {
        MSG m = {};
        m.message = uMsg;
        m.wParam = wParam;
        m.lParam = lParam;
        custom.push_back(m);
    }
    bHandled = FALSE;
    return 0;
}

void TestWindow::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    destroyed = true;
    if (deleteOnFinal) delete this;
}

int TestWindow::Count(const std::wstring& type, const std::wstring& sender) const {
    int n = 0;
    for (const Notice& x : notices)
        if (x.type == type && (sender.empty() || x.sender == sender)) ++n;
    return n;
}

void SendMouse(HWND hWnd, UINT msg, int x, int y, WPARAM keys) {
    ::SendMessageW(hWnd, msg, keys, MAKELPARAM(x, y));
}

POINT CenterOf(CControlUI* c) {
    RECT rc = c->GetPos();
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

}  // namespace uitest
