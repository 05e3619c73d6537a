// Helper program of the accessibility test: finds a toolkit window by class, looks up a control
// by its skin name through the window's IAccessible and runs its default action, as an
// assistive tool in another process would. Exit code 0: found and clicked; it prints what it saw.
// With "set <value>" it writes the control's value instead (0: accepted, 15: refused); with
// "get <value>" it reads it (0: the value, 16: another value, 17: not readable).
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cwchar>

#include "Accessibility.h"

namespace {

int ActOn(IAccessible* acc, VARIANT child, const wchar_t* verb, const wchar_t* value) {
    if (verb && value && std::wcscmp(verb, L"set") == 0) {
        BSTR text = ::SysAllocString(value);
        const HRESULT hr = acc->put_accValue(child, text);
        ::SysFreeString(text);
        std::printf("put_accValue 0x%08lx\n", static_cast<unsigned long>(hr));
        return hr == S_OK ? 0 : 15;
    }
    if (verb && value && std::wcscmp(verb, L"get") == 0) {
        BSTR text = nullptr;
        const HRESULT hr = acc->get_accValue(child, &text);
        std::printf("get_accValue 0x%08lx\n", static_cast<unsigned long>(hr));
        const int rc = hr != S_OK ? 17 : (text && std::wcscmp(text, value) == 0 ? 0 : 16);
        if (text) ::SysFreeString(text);
        return rc;
    }
    return SUCCEEDED(acc->accDoDefaultAction(child)) ? 0 : 14;
}

int ActOnNamed(HWND hwnd, const wchar_t* name, const wchar_t* verb, const wchar_t* value) {
    Microsoft::WRL::ComPtr<IAccessible> acc = TestSupport::AccessibleOf(hwnd);
    if (!acc) return 12;
    long count = 0;
    acc->get_accChildCount(&count);
    int rc = 13;
    if (const long id = TestSupport::ChildNamed(acc.Get(), name)) {
        VARIANT child = TestSupport::ChildVariant(id);
        VARIANT role;
        ::VariantInit(&role);
        acc->get_accRole(child, &role);
        BSTR action = nullptr;
        acc->get_accDefaultAction(child, &action);
        long x = 0, y = 0, w = 0, h = 0;
        acc->accLocation(&x, &y, &w, &h, child);
        std::printf("found %ls role=%ld action=%ls size=%ldx%ld\n", name, role.lVal, action ? action : L"", w, h);
        if (action) ::SysFreeString(action);
        rc = ActOn(acc.Get(), child, verb, value);
    }
    std::printf("children=%ld\n", count);
    return rc;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 10;
    ::CoInitialize(nullptr);
    HWND hwnd = ::FindWindowW(argv[1], nullptr);
    const int rc = hwnd ? ActOnNamed(hwnd, argv[2], argc >= 5 ? argv[3] : nullptr, argc >= 5 ? argv[4] : nullptr) : 11;
    ::CoUninitialize();
    return rc;
}
