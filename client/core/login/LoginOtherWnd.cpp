#include "client/core/login/LoginOtherWnd.h"

#include "BuildSettings.h"
#include "client/core/login/LoginLogic.h"
#include "client/core/login/LoginWnd.h"
#include "common/WindowMessages.h"

namespace {

std::wstring UrlOf(const VARIANT* url) {
    if (!url || url->vt != VT_BSTR || !url->bstrVal) return std::wstring();
    return std::wstring(url->bstrVal, SysStringLen(url->bstrVal));
}

}  // namespace

CLoginOtherWnd::CLoginOtherWnd(const std::wstring& url) : m_url(url) {}

CLoginOtherWnd::~CLoginOtherWnd() = default;

LPCTSTR CLoginOtherWnd::GetWindowClassName() const { return WindowIds::kLoginOther.className; }

CDuiString CLoginOtherWnd::GetSkinFileName() { return L"LoginOtherWnd.xml"; }

void CLoginOtherWnd::InitWindow() {
    CenterWindow();
    m_pWebPage = static_cast<CWebBrowserUI*>(m_PaintManager.FindControl(L"LoginOtherWebPage"));
    if (m_pWebPage && !m_pWebPage->GetInterface(L"WebBrowser")) m_pWebPage = nullptr;
    if (!m_pWebPage) return;
    m_pWebPage->SetWebBrowserEventHandler(this);
    m_pWebPage->Navigate2(m_url.c_str());
}

void CLoginOtherWnd::OnClick(TNotifyUI& msg) {
    if (msg.pSender && msg.pSender->GetName().CompareNoCase(L"RefreshBtn") == 0 && m_pWebPage)
        m_pWebPage->Navigate2(m_url.c_str());
    WindowImplBase::OnClick(msg);
}

void CLoginOtherWnd::BeforeNavigate2(IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                                     VARIANT_BOOL* Cancel) {
    const std::wstring target = UrlOf(url);
    if (!IsLoginHandOverUrl(target)) return;
    if (Cancel) *Cancel = VARIANT_TRUE;
    if (g_loginWnd) g_loginWnd->CompleteLogin(target);
}

void CLoginOtherWnd::NavigateComplete2(IDispatch*, VARIANT* url) {
    switch (ClassifyPartnerNavigation(UrlOf(url), BuildSettings::kPartnerDomainQq, BuildSettings::kPartnerDomainWeibo)) {
    case EPartnerPageEvent::Show:
        ShowWindow(true, true);
        break;
    case EPartnerPageEvent::Hide:
        ShowWindow(false, false);
        break;
    case EPartnerPageEvent::Other:
        break;
    }
}

void CLoginOtherWnd::NewWindow3(IDispatch**, VARIANT_BOOL*, DWORD, BSTR, BSTR) {}

HRESULT CLoginOtherWnd::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return LoginHostShowContextMenu(); }

HRESULT CLoginOtherWnd::GetHostInfo(DOCHOSTUIINFO* pInfo) { return LoginHostGetHostInfo(pInfo); }
