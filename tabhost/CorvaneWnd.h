// CCorvaneWnd: the tab host's one visible window, on the game-window thread. It shows the game
// page in its browser control (skin element "CorvaneWeb"), reports itself to the client, opens
// the start URL, reports at most once that the page moved to another game or server, forwards
// key presses, and obeys the client's refresh, mute and unmute requests. It sends only to
// g_parentWnd and reads no data from the messages it receives. One per process, on the heap; it
// deletes itself when its window is destroyed, and its destruction ends the process.
//
// Messages it acts on: WM_HOST_OPEN_START_URL (from itself), WM_HOST_REFRESH, WM_HOST_MUTE,
// WM_HOST_UNMUTE, WM_DESTROY (all posted by the client); WM_QUIT ends the thread's loop.
// Messages it sends to the client: WM_COPYDATA (COPYDATA_HOST_READY, COPYDATA_TAB_RENAMED) and
// WM_FORWARDED_KEY.
#pragma once

#include "UIlib.h"

namespace corvane {
class CWebBrowserExUI;
}

class CCorvaneWnd : public WindowImplBase, public CWebBrowserEventHandler {
public:
    CCorvaneWnd() = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    ~CCorvaneWnd() override = default;
    void InitWindow() override;

protected:
    CDuiString GetSkinFileName() override;

public:
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;

    // Browser events and host questions.
    void BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* Flags, VARIANT* TargetFrameName,
                         VARIANT* PostData, VARIANT* Headers, VARIANT_BOOL* Cancel) override;
    void NavigateComplete2(IDispatch* pDisp, VARIANT* url) override;
    void NewWindow3(IDispatch** ppDisp, VARIANT_BOOL* Cancel, DWORD dwFlags, BSTR bstrUrlContext,
                    BSTR bstrUrl) override;
    HRESULT ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                            IDispatch* pDispatchObjectHit) override;
    HRESULT GetHostInfo(DOCHOSTUIINFO* pInfo) override;
    HRESULT TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) override;

private:
    void Navigate(const CDuiString& url);

    corvane::CWebBrowserExUI* m_pBrowser = nullptr;
};

// The game-window thread (argument: the keeper object): makes the game window, sends the ready
// report, shows the window and runs the thread's message loop until WM_QUIT.
void __cdecl GameWindowThread(void* keeper);
