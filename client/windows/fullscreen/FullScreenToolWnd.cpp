#include "client/windows/fullscreen/FullScreenToolWnd.h"

#include "client/core/config/ConfigStore.h"
#include "client/core/HotKeyText.h"
#include "client/core/HotKeyTooltip.h"
#include "client/core/MainWindowFront.h"

namespace {
constexpr UINT kMainIconId = 107;
}

LPCTSTR CFullScreenToolWnd::GetWindowClassName() const { return WindowIds::kFullScreenTool.className; }

CDuiString CFullScreenToolWnd::GetSkinFileName() { return CDuiString(L"FullScreenToolWnd.xml"); }

void CFullScreenToolWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

void CFullScreenToolWnd::InitWindow() {
    SetIcon(kMainIconId);
    m_pUnlock = m_PaintManager.FindControl(L"unlock");
    m_pLock = m_PaintManager.FindControl(L"lock");
    m_pExit = m_PaintManager.FindControl(L"exitFullScreen");
    UpdateExitText();
    ::SetTimer(m_hWnd, kHideTimerId, kHideDelayMs, nullptr);
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    m_width = rc.right - rc.left;
    m_height = rc.bottom - rc.top;
}

void CFullScreenToolWnd::UpdateExitText() {
    if (!m_pExit) return;
    CDuiString text(kFullScreenExitText);
    IMainWindowFront* front = MainWindowFront();
    if (front && front->ConfigStore())
        text = HotKeyTooltipText(*front->ConfigStore(), HotKeyCodes::kFullScreen, L"【%s】退出全屏",
                                 kFullScreenExitText);
    m_pExit->SetText(text);
    m_pExit->SetToolTip(text);
}

void CFullScreenToolWnd::OnClick(TNotifyUI& msg) {
    WindowImplBase::OnClick(msg);
    if (!msg.pSender) return;
    CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"unlock") == 0) {
        if (m_pUnlock) m_pUnlock->SetVisible(false);
        if (m_pLock) m_pLock->SetVisible(true);
        m_locked = true;
    } else if (name.CompareNoCase(L"lock") == 0) {
        if (m_pLock) m_pLock->SetVisible(false);
        if (m_pUnlock) m_pUnlock->SetVisible(true);
        m_locked = false;
    } else if (name.CompareNoCase(L"exitFullScreen") == 0) {
        if (IMainWindowFront* front = MainWindowFront()) front->ToggleFullScreen();
    }
}

void CFullScreenToolWnd::MoveTo(int y) {
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - m_width) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFullScreenToolWnd::MoveDown() { MoveTo(0); }

void CFullScreenToolWnd::MoveUp() { MoveTo(2 - m_height); }

LRESULT CFullScreenToolWnd::OnMouseHover(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (m_locked) return 0;
    ::KillTimer(m_hWnd, kHideTimerId);
    MoveDown();
    return 0;
}

LRESULT CFullScreenToolWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg == WM_TIMER && wParam == kHideTimerId) {
        ::KillTimer(m_hWnd, kHideTimerId);
        if (!m_locked) MoveUp();
    } else if (uMsg == WM_MOUSELEAVE) {
        if (!m_locked) MoveUp();
    }
    return 0;
}

LRESULT CFullScreenToolWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (uMsg != WM_KEYDOWN && uMsg != WM_SYSKEYDOWN) return 0;
    bHandled = true;
    if (IMainWindowFront* front = MainWindowFront()) front->RunKeyAction(static_cast<UINT>(wParam));
    return 0;
}
