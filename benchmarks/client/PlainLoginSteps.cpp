// The client's start-up steps up to its login page in plain Win32, for the main-window benchmark:
// COM and OLE, a window of the login window's size and styles, the WebBrowser object made,
// activated in place in it and sent to the page given on the command line; then the message loop
// until the window is closed. Without the window kit, the skin, the shadow or the page's events,
// it tells how much of the client's start those steps cost by themselves under this Wine.
#include <windows.h>
#include <exdisp.h>

#include "PlainSteps.h"

namespace {

struct StaticInitMark {
    StaticInitMark() { MarkStartForTesting("plain-static-init"); }
} g_staticInitMark __attribute__((init_priority(101)));

HWND g_window = nullptr;

// The least a container gives a control to be active in place: its window and its place.
class PlainSite : public IOleClientSite, public IOleInPlaceSite {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
            *ppv = static_cast<IOleClientSite*>(this);
        } else if (riid == IID_IOleInPlaceSite || riid == IID_IOleWindow) {
            *ppv = static_cast<IOleInPlaceSite*>(this);
        } else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }  // lives as long as the program
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        if (moniker) *moniker = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        if (container) *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    STDMETHODIMP GetWindow(HWND* hwnd) override {
        if (!hwnd) return E_POINTER;
        *hwnd = g_window;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                                  LPOLEINPLACEFRAMEINFO info) override {
        if (frame) *frame = nullptr;
        if (doc) *doc = nullptr;
        if (pos) ::GetClientRect(g_window, pos);
        if (clip) ::GetClientRect(g_window, clip);
        if (info) {
            info->fMDIApp = FALSE;
            info->hwndFrame = g_window;
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }
};

PlainSite g_site;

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
    g_window = ::CreateWindowExW(0x60000, L"PlainLoginWnd", L"PlainLoginWnd", 0x96C80000, CW_USEDEFAULT,
                                 CW_USEDEFAULT, 310, 433, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    MarkStartForTesting("plain-window-created");
    IOleObject* object = nullptr;
    IWebBrowser2* browser = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                     reinterpret_cast<void**>(&object)))) {
        object->SetClientSite(&g_site);
        RECT rc;
        ::GetClientRect(g_window, &rc);
        object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &g_site, 0, g_window, &rc);
        MarkStartForTesting("plain-browser-active");
        if (SUCCEEDED(object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)))) {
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
    if (object) {
        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(nullptr);
        object->Release();
    }
    ::OleUninitialize();
    ::CoUninitialize();
    return 0;
}
