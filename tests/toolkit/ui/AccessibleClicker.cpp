// Helper program of the accessibility test: finds a toolkit window by class, looks up a control
// by its skin name through the window's IAccessible and runs its default action, as an
// assistive tool in another process would. Exit code 0: found and clicked; it prints what it saw.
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
            rc = SUCCEEDED(acc->accDoDefaultAction(child)) ? 0 : 14;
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
