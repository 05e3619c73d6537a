#include "client/windows/pages/PageWnd.h"

#include "client/core/MainWindowFront.h"
#include "client/core/WebBrowserExUI.h"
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

CControlUI* CPageWnd::CreateControl(LPCTSTR pstrClass) { return CreateClientWindowControl(pstrClass); }

void CPageWnd::InitWindow() {
    SetIcon(107);
    m_pBrowser = dynamic_cast<CWebBrowserUI*>(m_PaintManager.FindControl(m_browserName));
    if (!m_pBrowser) return;
    if (IMainWindowFront* front = MainWindowFront()) m_pBrowser->SetWebBrowserEventHandler(front->BrowserEventHandler());
    m_pBrowser->Navigate2(PageWindowAddress(m_page).c_str());
}
