// The client's start-up steps up to its login page in plain Win32, for the main-window benchmark:
// COM and OLE, a window of the login window's size and styles, the WebBrowser object made,
// activated in place in it (through the toolkit's ActiveX host, the site the client uses) and sent
// to the page given on the command line; then the message loop until the window is closed.
// Without the window kit, the skin, the shadow or the page's events, it tells how much of the
// client's start those steps cost by themselves under this Wine.
#include <windows.h>
#include <exdisp.h>

#include "PlainSteps.h"
#include "activex/ActiveXHost.h"

namespace {

struct StaticInitMark {
    StaticInitMark() { MarkStartForTesting("plain-static-init"); }
} g_staticInitMark __attribute__((init_priority(101)));

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) ::PostQuitMessage(0);
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    StartPlainProgram();
    RegisterPlainClass(L"PlainLoginWnd", PlainProc);
    // The login window's styles and size.
    HWND window = ::CreateWindowExW(0x60000, L"PlainLoginWnd", L"PlainLoginWnd", 0x96C80000, CW_USEDEFAULT,
                                    CW_USEDEFAULT, 310, 433, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    MarkStartForTesting("plain-window-created");
    CActiveXHost host;
    IWebBrowser2* browser = nullptr;
    RECT rc;
    ::GetClientRect(window, &rc);
    if (SUCCEEDED(host.Create(CLSID_WebBrowser, window, rc, true))) {
        MarkStartForTesting("plain-browser-active");
        if (SUCCEEDED(host.QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)))) {
            VARIANT url;
            ::VariantInit(&url);
            V_VT(&url) = VT_BSTR;
            V_BSTR(&url) = ::SysAllocString(argv[1]);
            browser->Navigate2(&url, nullptr, nullptr, nullptr, nullptr);
            ::VariantClear(&url);
        }
        MarkStartForTesting("plain-navigating");
    }
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    if (browser) browser->Release();
    host.Destroy();
    ::OleUninitialize();
    ::CoUninitialize();
    return 0;
}
