/*
 * Finds a window's client accessibility object, searches its direct children by name, and reads,
 * sets or triggers the child found. Each ByName call repeats the whole lookup, so no child id is
 * kept between calls while the window's content may change. A missing window, object or name ends
 * as child id 0, which the callers turn into their failure result.
 */
#include "Accessibility.h"

using Microsoft::WRL::ComPtr;

namespace TestSupport {

ComPtr<IAccessible> AccessibleOf(HWND window) {
    ComPtr<IAccessible> acc;
    if (window)
        ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                     reinterpret_cast<void**>(acc.GetAddressOf()));
    return acc;
}

VARIANT ChildVariant(long childId) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = childId;
    return v;
}

// With names a, b, a and n = 2 the result is 3, since only matches advance the count.
long ChildNamed(IAccessible* acc, const std::wstring& name, int n) {
    long count = 0;
    if (!acc || FAILED(acc->get_accChildCount(&count))) return 0;
    int seen = 0;
    for (long i = 1; i <= count; ++i) {
        BSTR text = nullptr;
        if (SUCCEEDED(acc->get_accName(ChildVariant(i), &text)) && text) {
            // Compared before the string is freed, so both the return and the next round leave
            // nothing allocated.
            const bool match = name == text;
            ::SysFreeString(text);
            if (match && ++seen == n) return i;
        }
    }
    return 0;
}

bool ClickByName(HWND window, const std::wstring& name, int n) {
    ComPtr<IAccessible> acc = AccessibleOf(window);
    const long child = ChildNamed(acc.Get(), name, n);
    // A nonzero child implies a non-null object, because ChildNamed gives 0 for null. Success
    // codes other than S_OK count as failure.
    return child && acc->accDoDefaultAction(ChildVariant(child)) == S_OK;
}

bool FillByName(HWND window, const std::wstring& name, const std::wstring& value) {
    ComPtr<IAccessible> acc = AccessibleOf(window);
    const long child = ChildNamed(acc.Get(), name);
    if (!child) return false;
    BSTR text = ::SysAllocString(value.c_str());
    const HRESULT hr = acc->put_accValue(ChildVariant(child), text);
    ::SysFreeString(text);
    return hr == S_OK;
}

bool SelectByName(HWND window, const std::wstring& name, const std::wstring& itemText) {
    return FillByName(window, name, itemText);
}

std::wstring ValueByName(HWND window, const std::wstring& name) {
    ComPtr<IAccessible> acc = AccessibleOf(window);
    const long child = ChildNamed(acc.Get(), name);
    // Keeps a missing child distinct from one whose value is empty or unreadable, which gives an
    // empty string.
    if (!child) return L"<none>";
    BSTR value = nullptr;
    std::wstring out;
    if (SUCCEEDED(acc->get_accValue(ChildVariant(child), &value)) && value) out.assign(value, ::SysStringLen(value));
    ::SysFreeString(value);
    return out;
}

bool HasChildNamed(HWND window, const std::wstring& name) {
    ComPtr<IAccessible> acc = AccessibleOf(window);
    return ChildNamed(acc.Get(), name) != 0;
}

}  // namespace TestSupport
