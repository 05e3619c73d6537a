#include "activex/WebBrowserEvents.h"

#include <exdispid.h>

namespace {

// A BSTR holding the empty text, for arguments the browser passed as a null BSTR (COM's empty
// string), so handlers can always read the text.
class EmptyBstr {
public:
    EmptyBstr() : m_text(SysAllocString(L"")) {}
    ~EmptyBstr() { SysFreeString(m_text); }
    EmptyBstr(const EmptyBstr&) = delete;
    EmptyBstr& operator=(const EmptyBstr&) = delete;
    BSTR Get() const { return m_text; }

private:
    BSTR m_text;
};

class EventArgs {
public:
    explicit EventArgs(DISPPARAMS* params) : m_params(params) {}

    bool HasCount(UINT count) const { return m_params && m_params->cArgs == count && m_params->rgvarg; }

    // The index-th argument in the order of the event's declaration (rgvarg holds them reversed).
    VARIANT* At(UINT index) const { return &m_params->rgvarg[m_params->cArgs - 1 - index]; }

    // A by-reference VARIANT is looked through; any other argument is itself the value.
    VARIANT* Value(UINT index) const {
        VARIANT* v = At(index);
        if (V_VT(v) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(v)) return V_VARIANTREF(v);
        return v;
    }

    IDispatch* Dispatch(UINT index) const {
        VARIANT* v = Value(index);
        return V_VT(v) == VT_DISPATCH ? V_DISPATCH(v) : nullptr;
    }

    IDispatch** DispatchRef(UINT index) const {
        VARIANT* v = At(index);
        return V_VT(v) == (VT_BYREF | VT_DISPATCH) ? V_DISPATCHREF(v) : nullptr;
    }

    VARIANT_BOOL* BoolRef(UINT index) const {
        VARIANT* v = At(index);
        return V_VT(v) == (VT_BYREF | VT_BOOL) ? V_BOOLREF(v) : nullptr;
    }

    // Text of a VT_BSTR (or VT_BYREF|VT_BSTR) argument; false when it holds anything else.
    bool Text(UINT index, BSTR* text) const {
        VARIANT* v = Value(index);
        if (V_VT(v) == VT_BSTR) {
            *text = V_BSTR(v);
        } else if (V_VT(v) == (VT_BYREF | VT_BSTR) && V_BSTRREF(v)) {
            *text = *V_BSTRREF(v);
        } else {
            return false;
        }
        return true;
    }

    bool Unsigned(UINT index, DWORD* value) const {
        VARIANT converted;
        VariantInit(&converted);
        if (FAILED(VariantChangeType(&converted, Value(index), 0, VT_UI4))) return false;
        *value = V_UI4(&converted);
        return true;
    }

private:
    DISPPARAMS* m_params;
};

// The URL as a text VARIANT the handler may read directly. The browser's own VARIANT is handed
// on when it is already one; otherwise a local one stands in (the URL is an input only).
class UrlArg {
public:
    bool Read(const EventArgs& args, UINT index) {
        VARIANT* v = args.Value(index);
        if (V_VT(v) == VT_BSTR && V_BSTR(v)) {
            m_url = v;
            return true;
        }
        BSTR text = nullptr;
        if (!args.Text(index, &text)) return false;
        VariantInit(&m_local);
        V_VT(&m_local) = VT_BSTR;
        V_BSTR(&m_local) = text ? text : m_empty.Get();  // borrowed, never freed through m_local
        m_url = &m_local;
        return true;
    }
    VARIANT* Get() const { return m_url; }

private:
    EmptyBstr m_empty;
    VARIANT m_local;
    VARIANT* m_url = nullptr;
};

// Handlers write true as they like (TRUE, VARIANT_TRUE); the browser tests for VARIANT_TRUE.
void NormaliseCancel(VARIANT_BOOL* cancel) {
    if (*cancel != VARIANT_FALSE) *cancel = VARIANT_TRUE;
}

HRESULT OnBeforeNavigate2(CWebBrowserEventHandler* handler, const EventArgs& args) {
    if (!args.HasCount(7)) return DISP_E_BADPARAMCOUNT;
    UrlArg url;
    VARIANT_BOOL* cancel = args.BoolRef(6);
    if (!url.Read(args, 1) || !cancel) return DISP_E_TYPEMISMATCH;
    if (handler) {
        handler->BeforeNavigate2(args.Dispatch(0), url.Get(), args.Value(2), args.Value(3), args.Value(4),
                                 args.Value(5), cancel);
        NormaliseCancel(cancel);
    }
    return S_OK;
}

HRESULT OnNavigateComplete2(CWebBrowserEventHandler* handler, const EventArgs& args) {
    if (!args.HasCount(2)) return DISP_E_BADPARAMCOUNT;
    UrlArg url;
    if (!url.Read(args, 1)) return DISP_E_TYPEMISMATCH;
    if (handler) handler->NavigateComplete2(args.Dispatch(0), url.Get());
    return S_OK;
}

HRESULT OnNewWindow3(CWebBrowserEventHandler* handler, const EventArgs& args) {
    if (!args.HasCount(5)) return DISP_E_BADPARAMCOUNT;
    VARIANT_BOOL* cancel = args.BoolRef(1);
    DWORD flags = 0;
    BSTR context = nullptr;
    BSTR url = nullptr;
    if (!cancel || !args.Unsigned(2, &flags) || !args.Text(3, &context) || !args.Text(4, &url)) {
        return DISP_E_TYPEMISMATCH;
    }
    if (handler) {
        EmptyBstr empty;
        handler->NewWindow3(args.DispatchRef(0), cancel, flags, context ? context : empty.Get(),
                            url ? url : empty.Get());
        NormaliseCancel(cancel);
    }
    return S_OK;
}

}  // namespace

HRESULT DispatchWebBrowserEvent(CWebBrowserEventHandler* handler, DISPID dispIdMember, DISPPARAMS* params) {
    EventArgs args(params);
    switch (dispIdMember) {
    case DISPID_BEFORENAVIGATE2:
        return OnBeforeNavigate2(handler, args);
    case DISPID_NAVIGATECOMPLETE2:
        return OnNavigateComplete2(handler, args);
    case DISPID_NEWWINDOW3:
        return OnNewWindow3(handler, args);
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
