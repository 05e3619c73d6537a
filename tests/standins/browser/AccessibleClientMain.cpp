// browser_acc_client: drives a page of the browser stand-in from another process through
// accessibility, as an end-to-end test does. Arguments: the page window handle in decimal, then
// steps "fill:<id>=<value>" (accValue), "click:<id>" (accDoDefaultAction) and
// "expect:<id>=<value>". Exit code 0 when every step worked, 1 otherwise (reasons on stderr).
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "Accessibility.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fwprintf(stderr, L"usage: browser_acc_client HWND steps...\n");
        return 1;
    }
    CoInitialize(nullptr);
    // Read as 64 bits so that the handle of a 64-bit build is not cut short.
    HWND page = reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtoi64(argv[1])));
    Microsoft::WRL::ComPtr<IAccessible> acc = TestSupport::AccessibleOf(page);
    if (!acc) {
        fwprintf(stderr, L"no accessible object for the window\n");
        return 1;
    }
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        std::wstring step = argv[i];
        // The first colon and the first equals sign split the step, so a value may hold more of
        // either: fill:user=player7 gives fill, user and player7. With no colon the whole step is
        // the verb and the id stays empty.
        size_t colon = step.find(L':');
        std::wstring verb = step.substr(0, colon);
        std::wstring rest = colon == std::wstring::npos ? std::wstring() : step.substr(colon + 1);
        size_t eq = rest.find(L'=');
        std::wstring id = rest.substr(0, eq);
        std::wstring value = eq == std::wstring::npos ? std::wstring() : rest.substr(eq + 1);
        VARIANT child = TestSupport::ChildVariant(TestSupport::ChildNamed(acc.Get(), id));
        // Child id 0 stands for the window itself, so it can serve as "not found". The failure is
        // counted and the later steps still run.
        if (!child.lVal) {
            fwprintf(stderr, L"no element %ls\n", id.c_str());
            ++failures;
            continue;
        }
        // Stays failed for a verb that none of the branches knows.
        HRESULT hr = E_FAIL;
        if (verb == L"fill") {
            BSTR b = SysAllocString(value.c_str());
            hr = acc->put_accValue(child, b);
            SysFreeString(b);
        } else if (verb == L"click") {
            hr = acc->accDoDefaultAction(child);
        } else if (verb == L"expect") {
            BSTR got = nullptr;
            hr = acc->get_accValue(child, &got);
            // A null string counts as a mismatch even when the expected value is empty.
            if (SUCCEEDED(hr) && (!got || value != got)) {
                fwprintf(stderr, L"%ls is \"%ls\", not \"%ls\"\n", id.c_str(), got ? got : L"", value.c_str());
                hr = E_FAIL;
            }
            SysFreeString(got);
        }
        if (FAILED(hr)) {
            fwprintf(stderr, L"step %ls failed (0x%08lx)\n", step.c_str(), static_cast<unsigned long>(hr));
            ++failures;
        }
    }
    // The COM pointer has to be released before CoUninitialize; its own destructor would run too
    // late.
    acc.Reset();
    CoUninitialize();
    return failures ? 1 : 0;
}
