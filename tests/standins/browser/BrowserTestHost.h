// A minimal host for the browser control in the tests: a top-level window, the toolkit's ActiveX
// host as the control's site, an IDocHostUIHandler of its own, an event sink that records the
// DWebBrowserEvents2 calls (and cancels what a test asks), and a window.external object that
// records calls by name. It hosts whatever is registered for the WebBrowser class id.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <oleacc.h>
#include <wrl/client.h>

#include "activex/ActiveXHost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;

struct RecordedEvent {
    DISPID id = 0;
    std::wstring url;        // BeforeNavigate2, NavigateComplete2, DocumentComplete, NavigateError, NewWindow3
    std::wstring context;    // NewWindow3: the opening page
    long status = 0;         // NavigateError
    std::vector<VARTYPE> types;  // argument types as passed, rgvarg order
    bool pDispIsBrowser = false;
};

struct ExternalCall {
    std::wstring name;
    DISPID id = 0;
    std::vector<std::wstring> args;  // page order, as text
};

class BrowserTestHost : private CActiveXHost::Owner {
public:
    BrowserTestHost();
    ~BrowserTestHost();

    // Creates the control and activates it in place in the test program's one host window,
    // made on first use and left to the end of the process (destroying a top-level window
    // costs seconds under Wine without a window manager); false on failure.
    bool Create(int width = 800, int height = 600);
    IWebBrowser2* Browser() const { return m_browser.Get(); }
    HWND Window() const { return m_window; }
    HWND PageWindow() const;

    bool Navigate(const std::wstring& url);
    // Pumps messages until done() or the timeout; when viaHostLoop the loop first offers key
    // messages to the control's TranslateAccelerator, as hosts with their own loop do.
    bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);
    void Pump(DWORD ms);
    bool WaitForDocument(const std::wstring& urlPart, DWORD timeoutMs = 10000);

    // Policies: return true to cancel.
    std::function<bool(const std::wstring& url)> cancelNavigation;
    std::function<bool(const std::wstring& url)> cancelNewWindow;
    // What the host answers to TranslateAccelerator (S_FALSE lets the page handle keys).
    HRESULT acceleratorAnswer = S_FALSE;
    bool hostLoopTranslates = false;
    DWORD hostInfoFlags = 0;

    std::vector<RecordedEvent> events;
    std::vector<ExternalCall> externalCalls;
    std::vector<MSG> translatedKeys;
    int getHostInfoCalls = 0;
    int contextMenuCalls = 0;
    int getExternalCalls = 0;
    bool autoLogin = true;

    size_t CountEvents(DISPID id) const;
    const RecordedEvent* LastEvent(DISPID id) const;

    // The page's accessibility object and the child named by an element id (0 when none).
    ComPtr<IAccessible> PageAccessible() const;
    long ChildById(IAccessible* acc, const std::wstring& id) const;
    std::wstring ValueOf(const std::wstring& id) const;

    class UiHandler;

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HRESULT QueryHostInterface(REFIID riid, void** ppv) override;

    HWND m_window = nullptr;
    ComPtr<UiHandler> m_handler;
    CActiveXHost m_control;
    ComPtr<IWebBrowser2> m_browser;
    DWORD m_cookie = 0;
};
