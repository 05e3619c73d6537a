// CLoginWnd: the login window, class "LoginWnd", skin "LoginWnd.xml". It shows the service's
// login page in "LoginWebPage" and takes the login over when a navigation carries uid and token:
// it cancels that navigation, runs the user-data request (synchronously) and closes itself. It
// stays hidden while its page shows "about:blank", opens the network-error window when a login
// page loads offline, and opens the partner pages (QQ, Weibo) in a modal CLoginOtherWnd.
//
// Built with the change-user flag false on the start-up routine's stack (title "Kelvo游戏盒子",
// the object outlives its window), or true on the heap by the main window (title "切换账号",
// the object frees itself with its window). Messages: WM_LOGIN_RETRY loads the login page again.
#pragma once

#include <string>

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

class CLoginOtherWnd;
namespace lantrel {
class CWebBrowserExUI;
}

class CLoginWnd : public WindowImplBase, public CWebBrowserEventHandler {
public:
    explicit CLoginWnd(bool changeUser);
    ~CLoginWnd() override;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    CDuiString GetSkinFileName() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    void BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* Flags, VARIANT* TargetFrameName,
                         VARIANT* PostData, VARIANT* Headers, VARIANT_BOOL* Cancel) override;
    void NavigateComplete2(IDispatch* pDisp, VARIANT* url) override;
    void NewWindow3(IDispatch** ppDisp, VARIANT_BOOL* Cancel, DWORD dwFlags, BSTR bstrUrlContext,
                    BSTR bstrUrl) override;
    HRESULT ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                            IDispatch* pDispatchObjectHit) override;
    HRESULT GetHostInfo(DOCHOSTUIINFO* pInfo) override;

    // Ends a login with the hand-over URL: user-data request, then the window closes. Also
    // called by the login pop-up.
    void CompleteLogin(const std::wstring& url);

    // The page functions served for the login page.
    void ExternalMouseMove(int x0, int y0, int x1, int y1);
    bool ExternalIsAutoLogin();
    void ExternalSetAutoLogin(int value);

    bool IsChangeUser() const { return m_bChangeUser; }
    lantrel::CWebBrowserExUI* GetWebPage() const { return m_pWebPage; }

private:
    bool m_bChangeUser;
    lantrel::CWebBrowserExUI* m_pWebPage = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    // The partner pop-up while it runs modally inside NewWindow3. A WM_CLOSE meanwhile (a login
    // completed in the pop-up, the page's g_FunClose) ends the pop-up first and closes this
    // window once the browser event has returned, so the browser control is never destroyed
    // under its own event.
    CLoginOtherWnd* m_pPopup = nullptr;
    bool m_bCloseAfterPopup = false;
    bool m_bDeleteAfterPopup = false;
};

// The most recently built login window (cleared when a change-user window frees itself).
extern CLoginWnd* g_loginWnd;
// Set by a completed login.
extern bool g_loginOk;

// The document host answers shared by the login window, the login pop-up and the main window's
// browser: the browser's own context menu, no 3-D borders and no scroll bars.
HRESULT LoginHostShowContextMenu();
HRESULT LoginHostGetHostInfo(DOCHOSTUIINFO* pInfo);
