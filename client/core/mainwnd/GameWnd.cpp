#include "client/core/mainwnd/GameWnd.h"

#include "client/core/config/ConfigStore.h"
#include "client/core/HotKeyText.h"
#include "client/core/mainwnd/MainFrameKeys.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/core/PageTargets.h"
#include "client/core/UserInfo.h"
#include "client/core/controls/BrowserTabUI.h"
#include "client/core/controls/ToolButtonUI.h"
#include "tools/text/TextConvert.h"

namespace {
constexpr UINT kMainIconId = 107;
}

CGameWnd::CGameWnd(const CDuiString& title, const TGameTabInfo& record)
    : m_title(title), m_record(record), m_tabName(record.tab ? record.tab->GetName() : CDuiString()) {}

LPCTSTR CGameWnd::GetWindowClassName() const { return kGameWndClassName; }

CDuiString CGameWnd::GetSkinFileName() { return CDuiString(L"GameWnd.xml"); }

void CGameWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

CControlUI* CGameWnd::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass && std::wcscmp(pstrClass, L"ToolButton") == 0) return new CToolButtonUI;
    return nullptr;
}

void CGameWnd::InitWindow() {
    SetIcon(kMainIconId);
    if (m_record.hostWnd) ::SetParent(m_record.hostWnd, m_hWnd);
    m_pGameArea = m_PaintManager.FindControl(L"GameArea");
    m_pTopmost = m_PaintManager.FindControl(L"Topmost");
    m_pTopmostSel = m_PaintManager.FindControl(L"TopmostSel");
    m_pVoice = m_PaintManager.FindControl(L"Voice");
    m_pMute = m_PaintManager.FindControl(L"Mute");
    if (CControlUI* title = m_PaintManager.FindControl(L"TitleLabel")) title->SetText(m_title);
    CenterWindow();
    UpdateHotKeyTooltips();
    // The size of the window was set before the host was ours: place it now.
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    PlaceHost(client.right, client.bottom);
    if (m_record.hostWnd) ::ShowWindow(m_record.hostWnd, SW_SHOW);
}

void CGameWnd::SetHotKeyTooltip(const wchar_t* controlName, const wchar_t* formatWithKey, const wchar_t* plainText,
                                const char* code) {
    CControlUI* control = m_PaintManager.FindControl(controlName);
    if (!control || !g_mainFrame || !g_mainFrame->ConfigStore()) return;
    control->SetToolTip(HotKeyTooltipText(*g_mainFrame->ConfigStore(), code, formatWithKey, plainText,
                                          g_mainFrame->IsGlobalHotKeyRefused(code)));
}

void CGameWnd::UpdateHotKeyTooltips() {
    SetHotKeyTooltip(L"StandAlone", L"合并窗口【%s】", L"合并窗口", HotKeyCodes::kDetach);
    SetHotKeyTooltip(L"Boss", L"老板来了?【%s】隐藏", L"老板来了?点击隐藏", HotKeyCodes::kBossKey);
}

void CGameWnd::PlaceHost(int clientWidth, int clientHeight) {
    if (!m_pGameArea || !m_record.hostWnd) return;
    const RECT pad = m_pGameArea->GetPadding();
    ::MoveWindow(m_record.hostWnd, pad.left, kGameWndCaptionHeight, clientWidth - pad.right - pad.left,
                 clientHeight - pad.bottom - pad.top - kGameWndCaptionHeight, TRUE);
}

LRESULT CGameWnd::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    WindowImplBase::OnSize(uMsg, wParam, lParam, bHandled);
    PlaceHost(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    bHandled = FALSE;
    return 0;
}

LRESULT CGameWnd::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    // Still the main window's detached game: not the close of a merge back (the record is
    // attached again by then) nor of the main window's end (its window is gone by then). Left
    // to the toolkit, the record would keep a hidden tab and no window.
    auto stillDetached = [this] {
        return GetMainFrameWindow() && g_mainFrame && g_mainFrame->IsDetachedGameWindow(m_hWnd);
    };
    if (!stillDetached()) return 0;
    if (m_title.Find(L'-') > 0 && !CMainFrameWnd::ConfirmCloseGame(m_hWnd)) {
        bHandled = TRUE;  // the window stays
        return 0;
    }
    // The question runs a message loop: the game may have gone back, or the main window away.
    if (stillDetached()) CloseGame();
    return 0;
}

void CGameWnd::Refresh() {
    if (m_record.hostWnd) ::PostMessageW(m_record.hostWnd, WM_HOST_REFRESH, 0, 0);
}
void CGameWnd::Mute() {
    if (m_record.hostWnd) ::PostMessageW(m_record.hostWnd, WM_HOST_MUTE, 0, 0);
}
void CGameWnd::Unmute() {
    if (m_record.hostWnd) ::PostMessageW(m_record.hostWnd, WM_HOST_UNMUTE, 0, 0);
}

void CGameWnd::CloseGame() {
    if (m_record.hostWnd) ::PostMessageW(m_record.hostWnd, WM_DESTROY, 0, 0);
    if (g_mainFrame) g_mainFrame->RemoveDetachedGame(m_tabName);
}

void CGameWnd::Swap(CControlUI* hide, CControlUI* show) {
    if (hide) hide->SetVisible(false);
    if (show) show->SetVisible(true);
}

void CGameWnd::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"closebtn") == 0) {
        if (m_title.Find(L'-') > 0 && !CMainFrameWnd::ConfirmCloseGame(m_hWnd)) return;
        CloseGame();
        Close(1);
        return;
    }
    if (name.CompareNoCase(L"StandAlone") == 0) {
        if (g_mainFrame) g_mainFrame->OnDL();
    } else if (name.CompareNoCase(L"Topmost") == 0) {
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        Swap(m_pTopmost, m_pTopmostSel);
    } else if (name.CompareNoCase(L"TopmostSel") == 0) {
        ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        Swap(m_pTopmostSel, m_pTopmost);
    } else if (name.CompareNoCase(L"Refresh") == 0) {
        Refresh();
    } else if (name.CompareNoCase(L"Voice") == 0) {
        Mute();
        Swap(m_pVoice, m_pMute);
    } else if (name.CompareNoCase(L"Mute") == 0) {
        Unmute();
        Swap(m_pMute, m_pVoice);
    } else if (name.CompareNoCase(L"Charge") == 0) {
        OpenInIE(g_userInfo.pay_url);
    } else if (name.CompareNoCase(L"CustomerService") == 0) {
        OpenInIE(g_userInfo.kefu_url);
    } else if (name.CompareNoCase(L"Boss") == 0) {
        if (g_mainFrame) g_mainFrame->OnBossKey();
    }
    WindowImplBase::OnClick(msg);
}

void CGameWnd::OnKeyDown(UINT vk) {
    const std::string text = WideToAnsi(FormatKeyPress(vk).Str());
    if (g_mainFrame && g_mainFrame->ConfigStore()) {
        const std::string detach = g_mainFrame->ConfigStore()->GetHotKeyText(HotKeyCodes::kDetach);
        if (!text.empty() && detach != kNoHotKeyText && text == detach) {
            g_mainFrame->OnDL();
            return;  // this window is closing: the game went back to its tab
        }
    }
    if (text == "F5") Refresh();
}

LRESULT CGameWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (uMsg == WM_KEYDOWN || uMsg == WM_SYSKEYDOWN) OnKeyDown(static_cast<UINT>(wParam));
    // Left to the toolkit: the frame's keys go on as before.
    bHandled = false;
    return 0;
}
