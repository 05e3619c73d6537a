// CLoginOtherWnd: the login pop-up, class "LoginOtherWnd", skin "LoginOtherWnd.xml". It shows a
// partner's login page (QQ, Weibo) in the stock browser "LoginOtherWebPage", hidden until a
// partner page has loaded, and hands a login over to the login window (g_loginWnd) when a
// navigation carries uid and token. Built on the login window's stack and run modally, owned by
// it; it does not free itself. "RefreshBtn" reloads the address it was opened with.
#pragma once

#include <string>

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

class CLoginOtherWnd : public WindowImplBase, public CWebBrowserEventHandler {
public:
    explicit CLoginOtherWnd(const std::wstring& url);
    ~CLoginOtherWnd() override;

    LPCTSTR GetWindowClassName() const override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;

    void BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* Flags, VARIANT* TargetFrameName,
                         VARIANT* PostData, VARIANT* Headers, VARIANT_BOOL* Cancel) override;
    void NavigateComplete2(IDispatch* pDisp, VARIANT* url) override;
    void NewWindow3(IDispatch** ppDisp, VARIANT_BOOL* Cancel, DWORD dwFlags, BSTR bstrUrlContext,
                    BSTR bstrUrl) override;
    HRESULT ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                            IDispatch* pDispatchObjectHit) override;
    HRESULT GetHostInfo(DOCHOSTUIINFO* pInfo) override;

    const std::wstring& GetUrl() const { return m_url; }

private:
    std::wstring m_url;
    CWebBrowserUI* m_pWebPage = nullptr;
};
