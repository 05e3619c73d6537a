#include "BrowserTestHost.h"

#include <exdispid.h>

#include <atomic>

#include "Accessibility.h"
#include "MessagePump.h"

namespace {

// Turns an event or script argument into text. One level of VT_BYREF | VT_VARIANT is unwrapped
// first, the form in which BeforeNavigate2 passes its URL. Other types are converted, so the
// number 500 becomes "500"; null or an unconvertible value gives an empty string.
std::wstring VariantString(const VARIANT* v) {
    if (!v) return std::wstring();
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
    if (v->vt == VT_BSTR) return v->bstrVal ? std::wstring(v->bstrVal, SysStringLen(v->bstrVal)) : std::wstring();
    VARIANT copy;
    VariantInit(&copy);
    std::wstring out;
    if (SUCCEEDED(VariantChangeType(&copy, const_cast<VARIANT*>(v), 0, VT_BSTR)) && copy.bstrVal)
        out.assign(copy.bstrVal, SysStringLen(copy.bstrVal));
    VariantClear(&copy);
    return out;
}

// Dispatch arguments are stored last first; this gives the one at place i in declared order. With
// seven arguments, i = 1 reads rgvarg[5] and i = 6 reads rgvarg[0]. It is null when there is no
// such argument.
const VARIANT* Arg(DISPPARAMS* p, UINT i) {
    if (!p || i >= p->cArgs) return nullptr;
    return &p->rgvarg[p->cArgs - 1 - i];
}

// The order is fixed: a function's id is 500 plus its place here, and the tests and the check for
// 503 rely on it. A name added here also needs the two limits in ExternalObject raised.
const wchar_t* const kExternalNames[] = {L"g_FunMouseMove",   L"g_FunMin",          L"g_FunClose",
                                         L"g_FunIsAutoLogin", L"g_FunSetAutoLogin", L"g_FunJumpToIE",
                                         L"g_FunJumpToGameCenter", L"g_FunCloseRegWnd", L"g_FunRegSuccess",
                                         L"g_FunClockTip"};

}  // namespace

// The page-facing part of the host: IDocHostUIHandler, the event sink and window.external. The
// control's client site is the toolkit's ActiveX host, which hands this out when asked.
class BrowserTestHost::UiHandler : public IDocHostUIHandler {
public:
    explicit UiHandler(BrowserTestHost* host) : m_host(host), m_events(this), m_external(this) {}
    virtual ~UiHandler() = default;
    void Detach() { m_host = nullptr; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IDocHostUIHandler) *ppv = static_cast<IDocHostUIHandler*>(this);
        else return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG n = --m_refs;
        if (!n) delete this;
        return n;
    }

    // IDocHostUIHandler
    STDMETHODIMP ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override {
        if (m_host) ++m_host->contextMenuCalls;
        return S_OK;
    }
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override {
        if (!m_host || !info) return E_NOTIMPL;
        ++m_host->getHostInfoCalls;
        info->dwFlags |= m_host->hostInfoFlags;
        return S_OK;
    }
    STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                        IOleInPlaceUIWindow*) override {
        return S_FALSE;
    }
    STDMETHODIMP HideUI() override { return S_OK; }
    STDMETHODIMP UpdateUI() override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG msg, const GUID*, DWORD) override {
        if (!m_host || !msg) return S_FALSE;
        m_host->translatedKeys.push_back(*msg);
        return m_host->acceleratorAnswer;
    }
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD) override {
        if (key) *key = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetExternal(IDispatch** out) override {
        if (!out) return E_POINTER;
        if (m_host) ++m_host->getExternalCalls;
        *out = &m_external;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR* out) override {
        if (out) *out = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP FilterDataObject(IDataObject*, IDataObject** out) override {
        if (out) *out = nullptr;
        return S_FALSE;
    }

    IDispatch* Events() { return &m_events; }

private:
    // A dispatch object that lives as long as the handler holding it; besides IDispatch it
    // answers to one more interface id (the event interface for the sink).
    class HandlerDispatch : public IDispatch {
    public:
        HandlerDispatch(UiHandler* handler, const IID& alsoAnswers) : m_handler(handler), m_alsoAnswers(alsoAnswers) {}
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
            if (!ppv) return E_POINTER;
            if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_alsoAnswers) {
                *ppv = static_cast<IDispatch*>(this);
                AddRef();
                return S_OK;
            }
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        STDMETHODIMP_(ULONG) AddRef() override { return m_handler->AddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return m_handler->Release(); }
        STDMETHODIMP GetTypeInfoCount(UINT* n) override {
            *n = 0;
            return S_OK;
        }
        STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

    protected:
        UiHandler* m_handler;

    private:
        IID m_alsoAnswers;
    };

    // The DWebBrowserEvents2 sink.
    class EventSink : public HandlerDispatch {
    public:
        explicit EventSink(UiHandler* handler) : HandlerDispatch(handler, DIID_DWebBrowserEvents2) {}
        STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
        STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
            BrowserTestHost* host = m_handler->m_host;
            if (!host || !p) return S_OK;
            RecordedEvent e;
            e.id = id;
            for (UINT i = 0; i < p->cArgs; ++i) e.types.push_back(p->rgvarg[i].vt);
            switch (id) {
            case DISPID_BEFORENAVIGATE2:
                if (p->cArgs == 7) {
                    e.url = VariantString(Arg(p, 1));
                    e.pDispIsBrowser = Arg(p, 0)->vt == VT_DISPATCH && Arg(p, 0)->pdispVal;
                    if (host->cancelNavigation && host->cancelNavigation(e.url) && Arg(p, 6)->vt == (VT_BYREF | VT_BOOL))
                        *Arg(p, 6)->pboolVal = VARIANT_TRUE;
                }
                break;
            case DISPID_NAVIGATECOMPLETE2:
            case DISPID_DOCUMENTCOMPLETE:
                if (p->cArgs == 2) {
                    e.url = VariantString(Arg(p, 1));
                    e.pDispIsBrowser = Arg(p, 0)->vt == VT_DISPATCH && Arg(p, 0)->pdispVal;
                }
                break;
            case DISPID_NAVIGATEERROR:
                if (p->cArgs == 5) {
                    e.url = VariantString(Arg(p, 1));
                    e.status = _wtoi(VariantString(Arg(p, 3)).c_str());
                }
                break;
            case DISPID_NEWWINDOW3:
                if (p->cArgs == 5) {
                    e.url = VariantString(Arg(p, 4));
                    e.context = VariantString(Arg(p, 3));
                    if (host->cancelNewWindow && host->cancelNewWindow(e.url) && Arg(p, 1)->vt == (VT_BYREF | VT_BOOL))
                        *Arg(p, 1)->pboolVal = VARIANT_TRUE;
                }
                break;
            }
            host->events.push_back(e);
            return S_OK;
        }
    };

    // window.external: the ten page functions by name.
    class ExternalObject : public HandlerDispatch {
    public:
        explicit ExternalObject(UiHandler* handler) : HandlerDispatch(handler, IID_IDispatch) {}
        STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
            for (int i = 0; i < 10; ++i) {
                if (wcscmp(names[0], kExternalNames[i]) == 0) {
                    ids[0] = 500 + i;
                    return S_OK;
                }
            }
            ids[0] = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* result, EXCEPINFO*,
                            UINT*) override {
            BrowserTestHost* host = m_handler->m_host;
            if (id < 500 || id > 509) return DISP_E_MEMBERNOTFOUND;
            if (!host) return S_OK;
            ExternalCall call;
            call.id = id;
            call.name = kExternalNames[id - 500];
            for (UINT i = 0; p && i < p->cArgs; ++i) call.args.push_back(VariantString(Arg(p, i)));
            host->externalCalls.push_back(call);
            if (id == 503 && result) {
                VariantInit(result);
                result->vt = VT_BOOL;
                result->boolVal = host->autoLogin ? VARIANT_TRUE : VARIANT_FALSE;
            }
            return S_OK;
        }
    };

    std::atomic<ULONG> m_refs{1};
    BrowserTestHost* m_host;
    EventSink m_events;
    ExternalObject m_external;
};

BrowserTestHost::BrowserTestHost() : m_control(this) { m_handler.Attach(new UiHandler(this)); }

HRESULT BrowserTestHost::QueryHostInterface(REFIID riid, void** ppv) {
    if (riid == IID_IDocHostUIHandler) return m_handler->QueryInterface(riid, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
}

BrowserTestHost::~BrowserTestHost() {
    if (m_browser && m_cookie) {
        ComPtr<IConnectionPointContainer> cpc;
        ComPtr<IConnectionPoint> cp;
        if (SUCCEEDED(m_browser.As(&cpc)) && SUCCEEDED(cpc->FindConnectionPoint(DIID_DWebBrowserEvents2, &cp)))
            cp->Unadvise(m_cookie);
    }
    m_browser.Reset();
    m_control.Destroy();
    m_handler->Detach();
    m_handler.Reset();
    Pump(50);
}

namespace {
// One window serves all hosts of the program in turn; a host neither destroys it nor owns it, and
// just places its control in it.
HWND g_sharedWindow = nullptr;
}


LRESULT CALLBACK BrowserTestHost::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool BrowserTestHost::Create(int width, int height) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BrowserTestHostWnd";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        RegisterClassW(&wc);
        registered = true;
    }
    if (!g_sharedWindow)
        g_sharedWindow = CreateWindowExW(0, L"BrowserTestHostWnd", L"浏览器测试",
                                         WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, width, height,
                                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    m_window = g_sharedWindow;
    if (!m_window) return false;
    SetWindowPos(m_window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    RECT rc;
    GetClientRect(m_window, &rc);
    if (FAILED(m_control.Create(CLSID_WebBrowser, m_window, rc, true))) return false;
    if (FAILED(m_control.QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(m_browser.GetAddressOf()))))
        return false;
    ComPtr<IConnectionPointContainer> cpc;
    ComPtr<IConnectionPoint> cp;
    return SUCCEEDED(m_browser.As(&cpc)) && SUCCEEDED(cpc->FindConnectionPoint(DIID_DWebBrowserEvents2, &cp)) &&
           SUCCEEDED(cp->Advise(m_handler->Events(), &m_cookie));
}

HWND BrowserTestHost::PageWindow() const {
    ComPtr<IOleWindow> w;
    HWND hwnd = nullptr;
    if (SUCCEEDED(m_control.QueryControl(IID_IOleWindow, reinterpret_cast<void**>(w.GetAddressOf()))))
        w->GetWindow(&hwnd);
    return hwnd;
}

// Success means only that the navigation was accepted; whether the page loaded is learnt from the
// events. Needs a successful Create, since the browser pointer is not tested.
bool BrowserTestHost::Navigate(const std::wstring& url) {
    BSTR b = SysAllocString(url.c_str());
    HRESULT hr = m_browser->Navigate(b, nullptr, nullptr, nullptr, nullptr);
    SysFreeString(b);
    return SUCCEEDED(hr);
}

void BrowserTestHost::Pump(DWORD ms) {
    // The signed difference keeps this right when the tick count wraps. With an end of 0x10 and a
    // current count of 0xFFFFFFF8 it is -24, so the wait goes on. The extra second is just an
    // upper limit for PumpUntil.
    DWORD end = GetTickCount() + ms;
    PumpUntil([&]() { return static_cast<LONG>(GetTickCount() - end) >= 0; }, ms + 1000);
}

bool BrowserTestHost::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    TestSupport::PumpOptions options;
    options.sliceMs = 10;
    options.preTranslate = [this](MSG& msg) {
        return hostLoopTranslates && msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST &&
               m_control.TranslateAccelerator(&msg) == S_OK;
    };
    return TestSupport::PumpUntil(done, timeoutMs, options);
}

// Matches any part of the URL and counts events recorded before the call, so clear the list first
// when the same page is loaded again.
bool BrowserTestHost::WaitForDocument(const std::wstring& urlPart, DWORD timeoutMs) {
    return PumpUntil(
        [&]() {
            for (const auto& e : events) {
                if (e.id == DISPID_DOCUMENTCOMPLETE && e.url.find(urlPart) != std::wstring::npos) return true;
            }
            return false;
        },
        timeoutMs);
}

size_t BrowserTestHost::CountEvents(DISPID id) const {
    size_t n = 0;
    for (const auto& e : events) n += e.id == id;
    return n;
}

// Searches from the newest event back; null when there is none. The pointer leads into the event
// list, so do not keep it across a clear or further pumping.
const RecordedEvent* BrowserTestHost::LastEvent(DISPID id) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->id == id) return &*it;
    }
    return nullptr;
}

ComPtr<IAccessible> BrowserTestHost::PageAccessible() const { return TestSupport::AccessibleOf(PageWindow()); }

long BrowserTestHost::ChildById(IAccessible* acc, const std::wstring& id) const {
    return TestSupport::ChildNamed(acc, id);
}

// Reads an element's value through accessibility. A missing element gives a readable marker
// instead of an empty string, so a failed comparison shows which id was not found; a value that
// cannot be read gives an empty string.
std::wstring BrowserTestHost::ValueOf(const std::wstring& id) const {
    ComPtr<IAccessible> acc = PageAccessible();
    long child = ChildById(acc.Get(), id);
    if (!child) return L"<no element " + id + L">";
    BSTR value = nullptr;
    std::wstring out;
    if (SUCCEEDED(acc->get_accValue(TestSupport::ChildVariant(child), &value)) && value)
        out.assign(value, SysStringLen(value));
    SysFreeString(value);
    return out;
}
