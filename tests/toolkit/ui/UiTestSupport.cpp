/*
 * Runs messages under a time limit and provides a skinned window that keeps what reaches it.
 * CreateShown creates the window and calls ForceLayout, which pumps, so notices may already be
 * recorded when it returns. Notify and HandleCustomMessage then fill the lists that tests read
 * directly or through Count.
 */
#include "UiTestSupport.h"

namespace uitest {

void Pump(int ms, const std::function<bool()>& done) {
    TestSupport::PumpOptions options = TestSupport::ToolkitPumpOptions();
    options.onQuit = [](const MSG& msg) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return true;
    };
    options.checkAfterEachMessage = true;
    options.sliceMs = 10;
    TestSupport::PumpUntil(done, ms > 0 ? static_cast<DWORD>(ms) : 0, options);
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
    // Messages from WM_APP upwards are not recorded.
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
    // This needs a window made with new, and nothing may touch the object afterwards.
    if (deleteOnFinal) delete this;
}

int TestWindow::Count(const std::wstring& type, const std::wstring& sender) const {
    int n = 0;
    // An empty sender matches notices from every control.
    for (const Notice& x : notices)
        if (x.type == type && (sender.empty() || x.sender == sender)) ++n;
    return n;
}

}  // namespace uitest
