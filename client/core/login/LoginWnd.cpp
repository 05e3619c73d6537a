#include "client/core/login/LoginWnd.h"

#include "client/core/config/ConfigStore.h"
#include "client/core/login/LoginLogic.h"
#include "client/core/login/LoginNetworkErrorWnd.h"
#include "client/core/login/LoginOtherWnd.h"
#include "client/core/PageTargets.h"
#include "client/core/UserInfo.h"
#include "client/core/WebBrowserExUI.h"
#include "common/WindowMessages.h"
#include "tools/TextTools.h"

bool g_loginOk = false;

CLoginWnd* g_loginWnd = nullptr;

namespace {

std::wstring UrlOf(const VARIANT* url) {
    if (!url || url->vt != VT_BSTR || !url->bstrVal) return std::wstring();
    return std::wstring(url->bstrVal, SysStringLen(url->bstrVal));
}

}  // namespace

HRESULT LoginHostShowContextMenu() { return E_NOTIMPL; }

HRESULT LoginHostGetHostInfo(DOCHOSTUIINFO* pInfo) {
    if (pInfo) pInfo->dwFlags |= 0x20000C;  // NO3DBORDER | SCROLL_NO | NO3DOUTERBORDER
    return S_OK;
}

CLoginWnd::CLoginWnd(bool changeUser) : m_bChangeUser(changeUser) { g_loginWnd = this; }

CLoginWnd::~CLoginWnd() {
    if (g_loginWnd == this) g_loginWnd = nullptr;
}

LPCTSTR CLoginWnd::GetWindowClassName() const { return WindowIds::kLogin.className; }

void CLoginWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    m_pWebPage = nullptr;
    if (m_bChangeUser) {
        if (g_loginWnd == this) g_loginWnd = nullptr;
        // The change-user window lives on the heap and frees itself; while a pop-up runs inside
        // NewWindow3 the object is still on the stack below, so NewWindow3 frees it afterwards.
        if (m_pPopup)
            m_bDeleteAfterPopup = true;
        else
            delete this;
    }
}

CDuiString CLoginWnd::GetSkinFileName() { return L"LoginWnd.xml"; }

CControlUI* CLoginWnd::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass && CDuiString(pstrClass).CompareNoCase(L"WebBrowserEx") == 0) return new lantrel::CWebBrowserExUI;
    return nullptr;
}

void CLoginWnd::InitWindow() {
    SetIcon(107);
    CenterWindow();
    ::SetForegroundWindow(m_hWnd);
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    m_nWidth = rc.right - rc.left;
    m_nHeight = rc.bottom - rc.top;
    m_pWebPage = static_cast<lantrel::CWebBrowserExUI*>(m_PaintManager.FindControl(L"LoginWebPage"));
    if (m_pWebPage && !m_pWebPage->GetInterface(L"WebBrowserEx")) m_pWebPage = nullptr;
    if (!m_pWebPage) return;
    m_pWebPage->SetWebBrowserEventHandler(this);
    m_pWebPage->Navigate2(LoginPageUrl(m_bChangeUser).c_str());
}

LRESULT CLoginWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
    if (uMsg == WM_LOGIN_RETRY && m_pWebPage) m_pWebPage->Navigate2(LoginPageUrl(false).c_str());
    bHandled = FALSE;
    return 0;
}

void CLoginWnd::BeforeNavigate2(IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                                VARIANT_BOOL* Cancel) {
    const std::wstring target = UrlOf(url);
    if (!IsLoginHandOverUrl(target)) return;
    if (Cancel) *Cancel = VARIANT_TRUE;
    CompleteLogin(target);
}

void CLoginWnd::NavigateComplete2(IDispatch*, VARIANT* url) {
    switch (ClassifyLoginNavigation(UrlOf(url))) {
    case ELoginPageEvent::LoginPage: {
        HWND errorWnd = FindWindowByIdentity(WindowIds::kLoginNetworkError);
        if (!IsNetworkConnected()) {
            if (errorWnd) {
                ::SendMessageW(errorWnd, WM_LOGIN_OFFLINE, 0, 0);
            } else {
                CLoginNetworkErrorWnd* wnd = new CLoginNetworkErrorWnd;  // frees itself with its window
                if (!wnd->Create(nullptr, WindowIds::kLoginNetworkError.title, 0x96C80000, 0x60000)) delete wnd;
            }
        } else {
            if (errorWnd) ::SendMessageW(errorWnd, WM_CLOSE, 0, 0);
            ShowWindow(true, true);
        }
        break;
    }
    case ELoginPageEvent::Blank:
        ShowWindow(false, false);
        break;
    case ELoginPageEvent::Other:
        break;
    }
}

void CLoginWnd::NewWindow3(IDispatch**, VARIANT_BOOL* Cancel, DWORD, BSTR, BSTR bstrUrl) {
    const std::wstring url = bstrUrl ? std::wstring(bstrUrl, SysStringLen(bstrUrl)) : std::wstring();
    if (!IsPartnerLoginRequest(url)) return;
    if (Cancel) *Cancel = VARIANT_TRUE;
    if (m_pPopup) return;  // one pop-up at a time: its modal run holds m_pPopup
    CLoginOtherWnd popup(url);
    if (!popup.Create(m_hWnd, WindowIds::kLoginOther.title, 0x90000000, 0x88)) return;
    m_pPopup = &popup;
    popup.ShowModal();
    m_pPopup = nullptr;
    // A WM_QUIT ends the modal run with the pop-up still there; it must not outlive its object.
    if (::IsWindow(popup.GetHWND())) ::DestroyWindow(popup.GetHWND());
    if (m_bDeleteAfterPopup) {
        delete this;  // the window went while the pop-up ran (see OnFinalMessage)
        return;
    }
    if (m_bCloseAfterPopup && ::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    m_bCloseAfterPopup = false;
}

HRESULT CLoginWnd::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return LoginHostShowContextMenu(); }

HRESULT CLoginWnd::GetHostInfo(DOCHOSTUIINFO* pInfo) { return LoginHostGetHostInfo(pInfo); }

void CLoginWnd::CompleteLogin(const std::wstring& url) {
    // The login completes whatever the user-data reply: the record keeps what it had when the
    // reply is unusable.
    FetchUserInfo(WideToAnsi(url));
    if (m_bChangeUser) {
        if (HWND main = GetMainFrameWindow()) ::PostMessageW(main, WM_RELOAD_USER_INFO, 0, 0);
    }
    g_loginOk = true;
    if (::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

LRESULT CLoginWnd::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (m_pPopup) {
        // The pop-up's modal run sits inside a browser event of this window's page: end the
        // pop-up first and close once that event has returned (NewWindow3).
        m_bCloseAfterPopup = true;
        m_pPopup->Close();
        bHandled = TRUE;
        return 0;
    }
    return WindowImplBase::OnClose(uMsg, wParam, lParam, bHandled);
}

void CLoginWnd::ExternalMouseMove(int x0, int y0, int x1, int y1) {
    if (!::IsWindow(m_hWnd)) return;
    POINT origin = {0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    const POINT moved = DraggedWindowOrigin(origin, x0, y0, x1, y1);
    ::MoveWindow(m_hWnd, moved.x, moved.y, m_nWidth, m_nHeight, TRUE);
}

bool CLoginWnd::ExternalIsAutoLogin() {
    if (m_bChangeUser) return false;
    return CConfigStore::Instance().GetAutoLogin();
}

void CLoginWnd::ExternalSetAutoLogin(int value) { CConfigStore::Instance().SetAutoLogin(value != 0); }
