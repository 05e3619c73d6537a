/*
 * Converts between VARIANTs and plain C++ values and answers IDispatch calls from a name table. A
 * script call arrives in two steps: GetIDsOfNames turns the member name into an id, then Invoke
 * passes that id to the derived class's CallMember, which can read its arguments with DispArg and
 * the Variant readers and fill the result with the SetVariant helpers. Live NameDispatch objects
 * are counted in g_liveObjects, and the DLL reports itself unloadable only when that count is
 * zero.
 */
#include "ComBase.h"

std::atomic<long> g_liveObjects{0};

namespace {

// Follows one level of reference to another VARIANT. Other by-reference types pass through
// unchanged, because VariantChangeType reads through them itself.
const VARIANT& Deref(const VARIANT& value) {
    if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal) return *value.pvarVal;
    return value;
}

}  // namespace

bool VariantText(const VARIANT& valueIn, std::wstring& text) {
    const VARIANT& value = Deref(valueIn);
    if (value.vt == VT_BSTR) {
        // A null BSTR stands for the empty string in automation. Taking the length from
        // SysStringLen keeps any zero characters inside the text.
        text.assign(value.bstrVal ? value.bstrVal : L"", value.bstrVal ? SysStringLen(value.bstrVal) : 0);
        return true;
    }
    // Tested before the conversion because VariantChangeType would turn VT_EMPTY into an empty
    // string and report success. On a false return text keeps its old value.
    if (value.vt == VT_EMPTY || value.vt == VT_NULL) return false;
    VARIANT copy;
    VariantInit(&copy);
    if (FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(&value), 0, VT_BSTR))) return false;
    text.assign(copy.bstrVal ? copy.bstrVal : L"", copy.bstrVal ? SysStringLen(copy.bstrVal) : 0);
    VariantClear(&copy);
    return true;
}

std::wstring VariantTextOr(const VARIANT& value, const std::wstring& fallback) {
    std::wstring text;
    return VariantText(value, text) ? text : fallback;
}

bool VariantIsMissing(const VARIANT& valueIn) {
    const VARIANT& value = Deref(valueIn);
    // Automation marks an omitted optional argument as VT_ERROR with this code, so it counts as
    // missing like empty and null.
    return value.vt == VT_EMPTY || value.vt == VT_NULL || (value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND);
}

long VariantLongOr(const VARIANT& valueIn, long fallback) {
    const VARIANT& value = Deref(valueIn);
    VARIANT copy;
    VariantInit(&copy);
    if (FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(&value), 0, VT_I4))) return fallback;
    // A VT_I4 owns no memory, so copy needs no VariantClear here, unlike the string in
    // VariantText.
    return copy.lVal;
}

bool VariantTruthy(const VARIANT& valueIn) {
    const VARIANT& value = Deref(valueIn);
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL: return false;
    case VT_BOOL: return value.boolVal != VARIANT_FALSE;
    // Strings are judged by length alone, so L"0" is true, as in script.
    case VT_BSTR: return value.bstrVal && SysStringLen(value.bstrVal) > 0;
    case VT_DISPATCH: return value.pdispVal != nullptr;
    default: return VariantLongOr(value, 0) != 0;
    }
}

const VARIANT* DispArg(const DISPPARAMS* params, UINT i) {
    if (!params || !params->rgvarg || i >= params->cArgs) return nullptr;
    // COM stores arguments last to first: with cArgs 3, argument 0 is rgvarg[2] and argument 2 is
    // rgvarg[0].
    return &params->rgvarg[params->cArgs - 1 - i];
}

void SetVariantText(VARIANT* out, const std::wstring& text) {
    if (!out) return;
    // VariantInit overwrites without freeing, here and in the other setters, so out must not own a
    // value on entry.
    VariantInit(out);
    out->vt = VT_BSTR;
    out->bstrVal = AllocBstr(text);
}

void SetVariantBool(VARIANT* out, bool value) {
    if (!out) return;
    VariantInit(out);
    out->vt = VT_BOOL;
    out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void SetVariantLong(VARIANT* out, long value) {
    if (!out) return;
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = value;
}

void SetVariantDispatch(VARIANT* out, IDispatch* value) {
    if (!out) return;
    VariantInit(out);
    if (!value) {
        out->vt = VT_NULL;
        return;
    }
    out->vt = VT_DISPATCH;
    out->pdispVal = value;
    value->AddRef();
}

NameDispatch::NameDispatch() { ++g_liveObjects; }
NameDispatch::~NameDispatch() { --g_liveObjects; }

STDMETHODIMP NameDispatch::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) NameDispatch::AddRef() { return ++m_refs; }

STDMETHODIMP_(ULONG) NameDispatch::Release() {
    // The count is kept in a local because m_refs is gone once the object is deleted.
    ULONG n = --m_refs;
    if (n == 0) delete this;  // COM ownership: the last reference frees the object
    return n;
}

STDMETHODIMP NameDispatch::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return S_OK;
}

STDMETHODIMP NameDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP NameDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    // Only names[0] can match a member. Any further names are argument names, which the table
    // doesn't hold, so a call with count above 1 fails even though ids[0] may be filled.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    size_t n = 0;
    const DispMember* members = Members(n);
    for (size_t i = 0; i < n; ++i) {
        if (names[0] && wcscmp(names[0], members[i].name) == 0) {
            ids[0] = members[i].id;
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP NameDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO*, UINT*) {
    if (result) VariantInit(result);
    AddRef();  // a member may drop the script's last reference to this object
    HRESULT hr = CallMember(id, flags, params, result);
    Release();
    return hr;
}
