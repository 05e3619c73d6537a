// CWebBrowserExUI (tab host): the kit's browser control under the skin element "WebBrowserEx".
// Its pages get the control's own dispatch object as window.external, and that object knows no
// names, so any window.external call fails in the page's script and does nothing in the host.
// The browser's own events still reach the window's event handler through the kit's Invoke.
#pragma once

#include "activex/UIWebBrowser.h"

// In the host's namespace: the client has a browser control of the same name.
namespace corvane {

class CWebBrowserExUI : public CWebBrowserUI {
public:
    LPCTSTR GetClass() const override;
    // The control itself for "WebBrowserEx" (any case); otherwise the ActiveX control's answer.
    LPVOID GetInterface(LPCTSTR pstrName) override;

    STDMETHODIMP GetExternal(IDispatch** ppDispatch) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                               DISPID* rgDispId) override;
};

}  // namespace corvane
