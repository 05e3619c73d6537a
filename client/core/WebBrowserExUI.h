// CWebBrowserExUI: the client's browser control, the toolkit's CWebBrowserUI with the page's
// window.external object: the control's own IDispatch, which serves the ten page functions
// (ids 500..509, ExternalFunctions.h) and passes every other id, the browser's events, on to
// CWebBrowserUI. The functions act on fixed targets (the latest login window, the main window,
// the registration window, global records), whichever window the page runs in. The external
// object lives as long as the control, not as long as the page's references.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"
#include "client/core/ExternalFunctions.h"

// In the client's namespace: the tab host has a browser control of the same name.
namespace lantrel {

class CWebBrowserExUI : public CWebBrowserUI {
public:
    CWebBrowserExUI() = default;
    ~CWebBrowserExUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    STDMETHODIMP GetExternal(IDispatch** ppDispatch) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                               DISPID* rgDispId) override;
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // Makes every control's page functions act on targets instead of the product's (null
    // restores them); returns the previous override.
    static IExternalTargets* SetExternalTargetsForTesting(IExternalTargets* targets);
};

}  // namespace lantrel

// The product's targets of the page functions.
IExternalTargets& ProductExternalTargets();

// The builder callback of the client's windows that show pages: the browser control for
// "WebBrowserEx", else the client's own skin elements (CreateClientControl); null for any other name.
CControlUI* CreateClientWindowControl(LPCTSTR elementName);
