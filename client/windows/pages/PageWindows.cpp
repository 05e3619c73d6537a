#include "client/windows/pages/PageWindows.h"

#include "BuildSettings.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/core/PageTargets.h"
#include "client/core/UserInfo.h"
#include "tools/TextTools.h"

std::wstring PageWindowAddress(const std::string& address) {
    const bool web = address.compare(0, 7, "http://") == 0 || address.compare(0, 8, "https://") == 0;
    return web ? AnsiToWide(address) : L"about:blank";
}

CPageWnd::CPageWnd(const TWindowIdentity& id, const wchar_t* skin, const wchar_t* browserName, std::string page)
    : m_id(id), m_skin(skin), m_browserName(browserName), m_page(std::move(page)) {}

LPCTSTR CPageWnd::GetWindowClassName() const { return m_id.className; }

void CPageWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

CDuiString CPageWnd::GetSkinFileName() { return m_skin; }

CControlUI* CPageWnd::CreateControl(LPCTSTR pstrClass) {
    return g_mainFrame ? g_mainFrame->CreateControl(pstrClass) : nullptr;
}

void CPageWnd::InitWindow() {
    SetIcon(107);
    m_pBrowser = dynamic_cast<CWebBrowserUI*>(m_PaintManager.FindControl(m_browserName));
    if (!m_pBrowser) return;
    if (g_mainFrame) m_pBrowser->SetWebBrowserEventHandler(g_mainFrame);
    m_pBrowser->Navigate2(PageWindowAddress(m_page).c_str());
}

CSignWnd::CSignWnd()
    : CPageWnd(WindowIds::kSign, L"SignWnd.xml", L"sign", std::string(BuildSettings::kServiceBase) + "/box/welcome/sign") {}

CMsgWnd::CMsgWnd() : CPageWnd(WindowIds::kMsg, L"MsgWnd.xml", L"msg", g_userInfo.msg_url) {}

CRegisterUserWnd::CRegisterUserWnd()
    : CPageWnd(WindowIds::kRegisterUser, L"RegisterUserWnd.xml", L"reg",
               std::string(BuildSettings::kServiceBase) + "/box/login/box_reg") {}

CRegisterUserWnd::~CRegisterUserWnd() {
    // Whatever the page reported goes with the window, handed over or not.
    g_registeredUser = TRegisteredUserInfo();
}

LRESULT CRegisterUserWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = uMsg == WM_REGISTER_SUCCESS;
    if (bHandled) FillNewAccount();
    return 0;
}

void CRegisterUserWnd::FillNewAccount() {
    if (m_handedOver || g_registeredUser.user.empty()) return;
    m_handedOver = true;
    if (HWND manager = FindWindowByIdentity(WindowIds::kMgrAccount)) ::SendMessageW(manager, WM_CLOSE, 0, 0);
    if (HWND main = GetMainFrameWindow()) ::SendMessageW(main, WM_OPEN_ADD_ACCOUNT, 0, 0);
    if (HWND add = FindWindowByIdentity(WindowIds::kAddAccount))
        ::SendMessageW(add, WM_FILL_NEW_ACCOUNT, 0, reinterpret_cast<LPARAM>(&g_registeredUser));
    g_registeredUser = TRegisteredUserInfo();
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}
