// CWebBrowserEventHandler: what a window hands a CWebBrowserUI to hear of its page's navigation
// and to answer the browser's questions to its host. Every operation has a default that does
// nothing and keeps the browser's own behaviour, so a window overrides only what it serves.
// The browser control calls these on its own (UI) thread; the pointers it passes are valid only
// during the call. A handler must stay valid while it is set on a control; a control that is
// being destroyed no longer calls it.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <exdisp.h>
#include <mshtmhst.h>

class CWebBrowserEventHandler {
public:
    virtual ~CWebBrowserEventHandler() = default;

    // Browser events (DWebBrowserEvents2), arguments in the browser's order. url is a VARIANT
    // holding text (VT_BSTR, never a null BSTR); the other VARIANTs are passed as the browser
    // sent them. Setting *Cancel to VARIANT_TRUE stops the navigation.
    virtual void BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* Flags, VARIANT* TargetFrameName,
                                 VARIANT* PostData, VARIANT* Headers, VARIANT_BOOL* Cancel) {}
    virtual void NavigateComplete2(IDispatch* pDisp, VARIANT* url) {}
    // bstrUrlContext and bstrUrl are never null. Setting *Cancel to VARIANT_TRUE opens no window.
    virtual void NewWindow3(IDispatch** ppDisp, VARIANT_BOOL* Cancel, DWORD dwFlags, BSTR bstrUrlContext,
                            BSTR bstrUrl) {}

    // The document host's questions (IDocHostUIHandler). The defaults leave the browser to its
    // own context menu, host information and key handling, and give the page no external object.
    virtual HRESULT ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                                    IDispatch* pDispatchObjectHit) {
        return S_FALSE;
    }
    virtual HRESULT GetHostInfo(DOCHOSTUIINFO* pInfo) { return E_NOTIMPL; }
    virtual HRESULT TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) {
        return S_FALSE;
    }
    // On success *ppDispatch carries a reference for the caller.
    virtual HRESULT GetExternal(IDispatch** ppDispatch) {
        if (ppDispatch) *ppDispatch = nullptr;
        return E_NOTIMPL;
    }
};
