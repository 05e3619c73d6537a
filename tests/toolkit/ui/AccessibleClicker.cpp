// Helper program of the accessibility test: finds a toolkit window by class, looks up a control
// by its skin name through the window's IAccessible and runs its default action, as an
// assistive tool in another process would. Exit code 0: found and clicked; it prints what it saw.
// With "set <value>" it writes the control's value instead (0: accepted, 15: refused); with
// "get <value>" it reads it (0: the value, 16: another value, 17: not readable).
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 10;
    ::CoInitialize(nullptr);
    HWND hwnd = ::FindWindowW(argv[1], nullptr);
    if (!hwnd) return 11;
    IAccessible* acc = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                            reinterpret_cast<void**>(&acc))) || !acc)
        return 12;
    long count = 0;
    acc->get_accChildCount(&count);
    int rc = 13;
    for (long i = 1; i <= count; ++i) {
        VARIANT child;
        ::VariantInit(&child);
        child.vt = VT_I4;
        child.lVal = i;
        BSTR name = nullptr;
        if (acc->get_accName(child, &name) == S_OK && name && std::wcscmp(name, argv[2]) == 0) {
            VARIANT role;
            ::VariantInit(&role);
            acc->get_accRole(child, &role);
            BSTR action = nullptr;
            acc->get_accDefaultAction(child, &action);
            long x = 0, y = 0, w = 0, h = 0;
            acc->accLocation(&x, &y, &w, &h, child);
            std::printf("found %ls role=%ld action=%ls size=%ldx%ld\n", name, role.lVal, action ? action : L"", w, h);
            if (action) ::SysFreeString(action);
            if (argc >= 5 && std::wcscmp(argv[3], L"set") == 0) {
                BSTR value = ::SysAllocString(argv[4]);
                HRESULT hr = acc->put_accValue(child, value);
                ::SysFreeString(value);
                std::printf("put_accValue 0x%08lx\n", static_cast<unsigned long>(hr));
                rc = hr == S_OK ? 0 : 15;
            } else if (argc >= 5 && std::wcscmp(argv[3], L"get") == 0) {
                BSTR value = nullptr;
                HRESULT hr = acc->get_accValue(child, &value);
                std::printf("get_accValue 0x%08lx\n", static_cast<unsigned long>(hr));
                rc = hr != S_OK ? 17 : (value && std::wcscmp(value, argv[4]) == 0 ? 0 : 16);
                if (value) ::SysFreeString(value);
            } else {
                rc = SUCCEEDED(acc->accDoDefaultAction(child)) ? 0 : 14;
            }
            ::SysFreeString(name);
            break;
        }
        if (name) ::SysFreeString(name);
    }
    std::printf("children=%ld\n", count);
    acc->Release();
    ::CoUninitialize();
    return rc;
}
