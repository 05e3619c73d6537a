/*
 * Extends the kit's browser control with its own interface name and an external object that
 * resolves no names to the page's script.
 */
#include "tabhost/WebBrowserExUI.h"

#include <cwchar>

namespace corvane {

LPCTSTR CWebBrowserExUI::GetClass() const { return L"WebBrowserExUI"; }

LPVOID CWebBrowserExUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && _wcsicmp(pstrName, L"WebBrowserEx") == 0) return this;
    return CActiveXUI::GetInterface(pstrName);
}

STDMETHODIMP CWebBrowserExUI::GetExternal(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = static_cast<IDispatch*>(this);
    // The caller receives a reference of its own and releases it later, so it must be counted
    // here.
    AddRef();
    return S_OK;
}

STDMETHODIMP CWebBrowserExUI::GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID, DISPID* rgDispId) {
    if (!rgDispId) return E_POINTER;
    // COM expects the id of each unresolved name to be set to DISPID_UNKNOWN along with the error.
    for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

}  // namespace corvane
