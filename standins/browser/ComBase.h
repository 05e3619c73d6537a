// Small COM helpers of the browser stand-in: an owned BSTR, variant reading, and a base for
// script-facing objects that answer IDispatch by a fixed, case-sensitive name table (as the page
// scripts spell the members). The base counts references for the object it is part of; it does
// not offer type information.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <string>

extern std::atomic<long> g_liveObjects;  // objects and workers that keep the DLL loaded

class ScopedBstr {
public:
    ScopedBstr() = default;
    explicit ScopedBstr(const std::wstring& s) : m_b(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
    ~ScopedBstr() { SysFreeString(m_b); }
    ScopedBstr(const ScopedBstr&) = delete;
    ScopedBstr& operator=(const ScopedBstr&) = delete;
    BSTR Get() const { return m_b; }
    BSTR Release() {
        BSTR b = m_b;
        m_b = nullptr;
        return b;
    }

private:
    BSTR m_b = nullptr;
};

class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&v); }
    ~ScopedVariant() { VariantClear(&v); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT v;
};

inline BSTR AllocBstr(const std::wstring& s) { return SysAllocStringLen(s.data(), static_cast<UINT>(s.size())); }

// A property getter's answer: E_POINTER when the caller passed no place for it, else the value
// and S_OK.
template <class T, class V>
HRESULT AnswerProperty(T* out, V value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}
inline HRESULT AnswerBool(VARIANT_BOOL* out, bool value) {
    return AnswerProperty(out, value ? VARIANT_TRUE : VARIANT_FALSE);
}
// The text is copied only when there is a place for it.
inline HRESULT AnswerText(BSTR* out, const std::wstring& text) {
    if (!out) return E_POINTER;
    *out = AllocBstr(text);
    return S_OK;
}

// Text of a variant by the standard conversion; false when it has none (null, objects without
// a default value). BYREF variants are followed.
bool VariantText(const VARIANT& value, std::wstring& text);
std::wstring VariantTextOr(const VARIANT& value, const std::wstring& fallback = std::wstring());
bool VariantIsMissing(const VARIANT& value);
// Integer of a variant by the standard conversion, fallback when it has none.
long VariantLongOr(const VARIANT& value, long fallback);
bool VariantTruthy(const VARIANT& value);

// The i-th argument in the caller's order (0 = first), or null when fewer were passed.
const VARIANT* DispArg(const DISPPARAMS* params, UINT i);

void SetVariantText(VARIANT* out, const std::wstring& text);
void SetVariantBool(VARIANT* out, bool value);
void SetVariantLong(VARIANT* out, long value);
void SetVariantDispatch(VARIANT* out, IDispatch* value);  // AddRefs; null gives VT_NULL

struct DispMember {
    const wchar_t* name;
    DISPID id;
};

// IDispatch answered by name table; derived classes implement CallMember.
class NameDispatch : public IDispatch {
public:
    NameDispatch();
    virtual ~NameDispatch();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT* argErr) override;

protected:
    virtual const DispMember* Members(size_t& count) const = 0;
    // flags as given to Invoke; for property puts the value is DispArg(params, 0).
    virtual HRESULT CallMember(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) = 0;

    static bool IsPut(WORD flags) { return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0; }

private:
    std::atomic<ULONG> m_refs{1};
};
