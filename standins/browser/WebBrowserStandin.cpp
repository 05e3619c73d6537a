/*
 * Implements a COM object that stands in for IE's WebBrowser control: a host embeds it through
 * OLE, drives it through IWebBrowser2 and hears from it through a DWebBrowserEvents2 connection
 * point. A navigation takes a serial number, fires its opening events and finishes later from the
 * message loop, where Complete and LoadDocument turn the bytes into a page, hand it to the view
 * and run its scripts. A message-only window carries posted work, fetch results and script timers
 * to the thread that created the object. Hosts and scripts can call back in during an event, so
 * the navigation steps compare m_serial and m_page with their earlier values before they go on.
 */
#include "WebBrowserStandin.h"

#include <exdispid.h>

#include <algorithm>

#include "ComBase.h"
#include "PageFetcher.h"
#include "PageText.h"
#include "PageView.h"
#include "ScriptObjects.h"

namespace {

const wchar_t kNotifyClass[] = L"KelvoBrowserNotify";
// NotifyProc reads neither wParam nor lParam of these two messages. They only wake the object; the
// work itself waits in m_posted or in the fetch channel.
constexpr UINT kMsgPosted = WM_APP + 1;
constexpr UINT kMsgFetched = WM_APP + 2;
// New-window flags of NewWindow3 (shobjidl's NWMF values).
constexpr long kNwmfUserInited = 0x2;
constexpr long kNwmfUserRequested = 0x80;
// {0002DF05-0000-0000-C000-000000000046}: the service id hosts use to reach the browser.
const GUID kSidWebBrowserApp = {0x0002df05, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The command group IE passes with TranslateAccelerator.
const GUID kCgidMshtml = {0xde4ba900, 0x59ca, 0x11cf, {0x95, 0x92, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

std::wstring LowerText(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(towlower(c));
    return s;
}

// Only s is lowered, so the prefix has to be given in lower case: "HTTP:" in s matches L"http:",
// while a prefix of L"HTTP:" could not match anything.
bool StartsWithNoCase(const std::wstring& s, const wchar_t* prefix) {
    size_t n = wcslen(prefix);
    return s.size() >= n && LowerText(s.substr(0, n)) == prefix;
}

// The address goes into markup, hence the escaping. The status is printed as a signed decimal, so
// an HTTP 404 reads 404 but the failure code 0x800C0005 reads -2146697211.
std::wstring ErrorPage(const std::wstring& url, long status) {
    wchar_t code[32];
    swprintf(code, 32, L"%ld", status);
    return L"<html><head><title>无法显示该网页</title></head><body><h2>无法显示该网页</h2><p>" + EscapeHtml(url) +
           L"</p><p>" + code + L"</p></body></html>";
}

// A VARIANT holding a SAFEARRAY of bytes, as BeforeNavigate2 passes post data.
void MakePostDataVariant(const std::string& body, VARIANT* out) {
    VariantInit(out);
    // An empty body leaves the VARIANT as VT_EMPTY, which is how a host sees that the navigation
    // carries no post data. A failed array allocation ends the same way.
    if (body.empty()) return;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(body.size()));
    if (!array) return;
    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
        memcpy(data, body.data(), body.size());
        SafeArrayUnaccessData(array);
    }
    // The VARIANT owns the array from here on, so VariantClear on it frees the bytes.
    out->vt = VT_ARRAY | VT_UI1;
    out->parray = array;
}

// The reverse of MakePostDataVariant: copies the bytes out and leaves the caller's array
// untouched. One level of VT_BYREF | VT_VARIANT is unwrapped, and any type other than a byte array
// counts as no post data.
std::string PostDataBytes(const VARIANT* postData) {
    if (!postData) return std::string();
    const VARIANT* v = postData;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
    if (v->vt != (VT_ARRAY | VT_UI1) || !v->parray) return std::string();
    // The starting values describe an empty array, so a bound that cannot be read leads to an
    // empty result. The upper bound is inclusive: bounds 0 and 4 give 4 - 0 + 1 = 5 bytes.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(v->parray, 1, &lower);
    SafeArrayGetUBound(v->parray, 1, &upper);
    if (upper < lower) return std::string();
    void* data = nullptr;
    std::string out;
    if (SUCCEEDED(SafeArrayAccessData(v->parray, &data))) {
        out.assign(static_cast<const char*>(data), static_cast<size_t>(upper - lower + 1));
        SafeArrayUnaccessData(v->parray);
    }
    return out;
}

// The class itself uses DefWindowProcW; the constructor puts NotifyProc on its own window
// afterwards. The static flag makes later browsers reuse the class.
void RegisterNotifyClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = StandinModule();
    wc.lpszClassName = kNotifyClass;
    RegisterClassExW(&wc);
    registered = true;
}

// The arguments of one event, added in the order the event declares them (DISPPARAMS holds them
// last first). It keeps only the pointers and values given: what they point to must outlive the
// call.
class EventArgs {
public:
    EventArgs& Dispatch(IDispatch* value) { Add(VT_DISPATCH).pdispVal = value; return *this; }
    EventArgs& DispatchRef(IDispatch** value) { Add(VT_BYREF | VT_DISPATCH).ppdispVal = value; return *this; }
    EventArgs& VariantRef(VARIANT* value) { Add(VT_BYREF | VT_VARIANT).pvarVal = value; return *this; }
    EventArgs& BoolRef(VARIANT_BOOL* value) { Add(VT_BYREF | VT_BOOL).pboolVal = value; return *this; }
    EventArgs& Long(LONG value) { Add(VT_I4).lVal = value; return *this; }
    EventArgs& Bstr(BSTR value) { Add(VT_BSTR).bstrVal = value; return *this; }
    // The result points into m_args and m_params, so it has to be taken after the last argument is
    // added and used while this object lives. A temporary EventArgs inside a FireEvent call is
    // enough, since it lasts until that call returns.
    DISPPARAMS* Params() {
        m_params = {m_args.data(), nullptr, static_cast<UINT>(m_args.size()), 0};
        return &m_params;
    }

private:
    // Inserting at the front gives the reversed order without a later pass: for BeforeNavigate2
    // the browser is added first and ends at index 6, while the cancel flag is added last and ends
    // at index 0. The returned reference holds only until the next Add, which may move the
    // vector's storage.
    VARIANTARG& Add(VARTYPE vt) {
        VARIANTARG arg;
        VariantInit(&arg);
        arg.vt = vt;
        m_args.insert(m_args.begin(), arg);
        return m_args.front();
    }
    std::vector<VARIANTARG> m_args;
    DISPPARAMS m_params = {nullptr, nullptr, 0, 0};
};

}  // namespace

// For a page that went through DropPage this is a second Close on the same engine.
PageState::~PageState() {
    if (script) script->Close();
}

// The Release gives up the creating reference. After a successful QueryInterface the caller's
// reference is the one left; after a failed one the object deletes itself here. Both depend on the
// count starting at 1.
HRESULT CreateWebBrowserStandin(REFIID riid, void** ppv) {
    auto* browser = new CWebBrowserStandin();
    HRESULT hr = browser->QueryInterface(riid, ppv);
    browser->Release();
    return hr;
}

CWebBrowserStandin::CWebBrowserStandin() : m_link(std::make_shared<BrowserLink>()) {
    ++g_liveObjects;
    // The link is shared with the script engines and can outlive the browser. The destructor sets
    // this pointer to null, so a holder of the link can tell that the browser has gone.
    m_link->browser = this;
    RegisterNotifyClass();
    m_notify = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, StandinModule(), nullptr);
    // Until the next line stores the pointer, the user data is 0 and NotifyProc passes messages on
    // to DefWindowProcW.
    SetWindowLongPtrW(m_notify, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NotifyProc));
    SetWindowLongPtrW(m_notify, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_fetch = std::make_shared<FetchChannel>(m_notify, kMsgFetched);
    m_view = std::make_unique<CPageView>(this);
    CreateOleAdviseHolder(m_adviseHolder.GetAddressOf());
}

// The order matters. The link is cut first, so script objects cannot reach a browser that is being
// torn down; the fetch channel closes while the window it was given still exists; DropPage needs
// that window to kill the timers. The user data is cleared before DestroyWindow so that the last
// messages do not reach this object.
CWebBrowserStandin::~CWebBrowserStandin() {
    m_link->browser = nullptr;
    m_fetch->Close();
    DropPage();
    m_view.reset();
    if (m_notify) {
        SetWindowLongPtrW(m_notify, GWLP_USERDATA, 0);
        DestroyWindow(m_notify);
    }
    --g_liveObjects;
}

// ---- IUnknown

STDMETHODIMP CWebBrowserStandin::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // COM identity requires the same IUnknown pointer for each request. The class has several
    // bases that contain an IUnknown, so the IWebBrowser2 one is fixed as the identity, and
    // IDispatch shares it because IWebBrowser2 derives from it.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IWebBrowser || riid == IID_IWebBrowserApp ||
        riid == IID_IWebBrowser2)
        *ppv = static_cast<IWebBrowser2*>(this);
    else if (riid == IID_IOleObject)
        *ppv = static_cast<IOleObject*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject)
        *ppv = static_cast<IOleInPlaceObject*>(this);
    else if (riid == IID_IOleInPlaceActiveObject)
        *ppv = static_cast<IOleInPlaceActiveObject*>(this);
    else if (riid == IID_IViewObject || riid == IID_IViewObject2)
        *ppv = static_cast<IViewObject2*>(this);
    else if (riid == IID_IPersist || riid == IID_IPersistStreamInit)
        *ppv = static_cast<IPersistStreamInit*>(this);
    else if (riid == IID_IOleControl)
        *ppv = static_cast<IOleControl*>(this);
    else if (riid == IID_IProvideClassInfo || riid == IID_IProvideClassInfo2)
        *ppv = static_cast<IProvideClassInfo2*>(this);
    else if (riid == IID_IConnectionPointContainer)
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else if (riid == IID_IServiceProvider)
        *ppv = static_cast<IServiceProvider*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CWebBrowserStandin::AddRef() { return ++m_refs; }

// The count is copied first because the object, and m_refs with it, is gone after the delete.
STDMETHODIMP_(ULONG) CWebBrowserStandin::Release() {
    ULONG n = --m_refs;
    if (n == 0) delete this;  // COM ownership
    return n;
}

// ---- IDispatch

ITypeInfo* CWebBrowserStandin::BrowserTypeInfo() {
    // The registered SHDocVw library is looked up once and a failure is remembered too, so a
    // system without it does not repeat the search on each call. The returned pointer is borrowed:
    // GetTypeInfo adds a reference before handing it out.
    if (!m_typeInfoTried) {
        m_typeInfoTried = true;
        ComPtr<ITypeLib> lib;
        if (SUCCEEDED(LoadRegTypeLib(LIBID_SHDocVw, 1, 1, LOCALE_NEUTRAL, lib.GetAddressOf())))
            lib->GetTypeInfoOfGuid(IID_IWebBrowser2, m_typeInfo.GetAddressOf());
    }
    return m_typeInfo.Get();
}

STDMETHODIMP CWebBrowserStandin::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = BrowserTypeInfo() ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CWebBrowserStandin::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0 || !BrowserTypeInfo()) return DISP_E_BADINDEX;
    *info = m_typeInfo.Get();
    (*info)->AddRef();
    return S_OK;
}

STDMETHODIMP CWebBrowserStandin::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    // Without type information late binding is off: names are unknown here and Invoke reports that
    // the member is not found. Calls through the interface's own methods still work.
    if (!BrowserTypeInfo()) return DISP_E_UNKNOWNNAME;
    return DispGetIDsOfNames(m_typeInfo.Get(), names, count, ids);
}

STDMETHODIMP CWebBrowserStandin::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                        EXCEPINFO* excep, UINT* argErr) {
    if (!BrowserTypeInfo()) return DISP_E_MEMBERNOTFOUND;
    // DispInvoke calls through the vtable that the type information describes, so the pointer must
    // be the IWebBrowser2 one and not that of another base.
    return DispInvoke(static_cast<IWebBrowser2*>(this), m_typeInfo.Get(), id, flags, params, result, excep, argErr);
}

// ---- navigation

STDMETHODIMP CWebBrowserStandin::Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT* postData, VARIANT* headers) {
    // The flags and the target frame name are ignored. The text is taken by its BSTR length, as in
    // PutProperty and GetProperty, and not up to the first null character.
    if (!url) return E_INVALIDARG;
    std::wstring target(url, SysStringLen(url));
    std::wstring extra = headers ? VariantTextOr(*headers) : std::wstring();
    return StartNavigation(target, PostDataBytes(postData), extra, true);
}

STDMETHODIMP CWebBrowserStandin::Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* postData,
                                           VARIANT* headers) {
    std::wstring text;
    if (!url || !VariantText(*url, text)) return E_INVALIDARG;
    std::wstring extra = headers ? VariantTextOr(*headers) : std::wstring();
    return StartNavigation(text, PostDataBytes(postData), extra, true);
}

// All navigations come through here, whether from the host, a link, a form or a reload. The page
// is never completed before this returns: the about: and unsupported cases post their result and
// the others go to the fetcher, so the caller gets its answer first.
HRESULT CWebBrowserStandin::StartNavigation(const std::wstring& urlIn, const std::string& postBody,
                                            const std::wstring& headers, bool fireBefore) {
    ComPtr<CWebBrowserStandin> hold(this);  // a host may let go of us inside an event
    std::wstring url = urlIn;
    if (!HasUrlScheme(url) && !url.empty() && url[0] != L'/') url = L"http://" + url;
    if (url.empty()) url = L"about:blank";
    // Script addresses run in the page that is already shown. They fire no navigation events and
    // leave the serial alone, so a load in progress carries on.
    if (StartsWithNoCase(url, L"javascript:")) {
        RunScriptUrl(url);
        return S_OK;
    }
    if (fireBefore) {
        VARIANT_BOOL cancel = VARIANT_FALSE;
        FireBeforeNavigate2(url, postBody, headers, &cancel);
        // The serial has not moved yet, so a navigation the host refuses does not disturb an
        // earlier one that is still loading.
        if (cancel != VARIANT_FALSE || !m_link->browser) return S_OK;
    }
    // Taking a new serial is what abandons the previous navigation. If number 4 is still being
    // fetched when number 5 starts, the result marked 4 no longer equals m_serial and OnFetchDone
    // drops it.
    unsigned serial = ++m_serial;
    m_pendingIsReload = false;
    m_busy = true;
    m_readyState = READYSTATE_LOADING;
    m_pendingUrl = url;
    m_pendingPost = postBody;
    m_pendingHeaders = headers;
    FireEvent(DISPID_DOWNLOADBEGIN, nullptr);
    // The host may have called Navigate or Stop inside DownloadBegin. Either one moves the serial,
    // and this older navigation then ends without fetching anything.
    if (serial != m_serial) return S_OK;
    if (StartsWithNoCase(url, L"about:")) {
        // Posted rather than completed on the spot, so that the host's Navigate call returns
        // before the completion events arrive. The serial is checked again because another
        // navigation may start in between. The result has no body, so an about: address loads as
        // an empty document.
        Post([this, serial, url]() {
            if (serial != m_serial) return;
            FetchResult r;
            r.serial = serial;
            r.transferred = true;
            r.status = 200;
            r.finalUrl = url;
            Complete(r);
        });
        return S_OK;
    }
    FetchRequest request;
    request.serial = serial;
    request.url = url;
    request.body = postBody;
    request.method = postBody.empty() ? "GET" : "POST";
    request.headers = headers;
    // Applies when there is a body and the caller's headers do not name a content type. The search
    // runs on lowered text because header names ignore case.
    if (!postBody.empty() && LowerText(headers).find(L"content-type:") == std::wstring::npos)
        request.headers += L"Content-Type: application/x-www-form-urlencoded\r\n";
    // There is no fetcher for other schemes such as file:. They go through Complete as a failed
    // load, so the host gets NavigateError just as it does for a network failure.
    if (!StartsWithNoCase(url, L"http:") && !StartsWithNoCase(url, L"https:")) {
        Post([this, serial, url]() {
            if (serial != m_serial) return;
            FetchResult r;
            r.serial = serial;
            r.status = 0x800C0005;  // INET_E_RESOURCE_NOT_FOUND
            r.finalUrl = url;
            Complete(r);
        });
        return S_OK;
    }
    if (!StartPageFetch(m_fetch, request)) return E_OUTOFMEMORY;
    return S_OK;
}

// One message may stand for several finished fetches, so the channel is emptied. Each result is
// compared with the serial as it is at that moment, since completing one page can start another
// navigation; after Stop neither condition holds.
void CWebBrowserStandin::OnFetchDone() {
    FetchResult result;
    while (m_fetch->Take(result)) {
        if (result.serial == m_serial && m_busy) Complete(result);
    }
}

// Turns a fetch result into a page. DownloadComplete comes first, then NavigateError if the load
// failed, and unless the host cancels there, LoadDocument shows either the received page or an
// error page.
void CWebBrowserStandin::Complete(const FetchResult& result) {
    ComPtr<CWebBrowserStandin> hold(this);
    unsigned serial = m_serial;
    // The reload mark is read and cleared before the first event, because a handler may start a
    // navigation that needs the mark for itself.
    bool reload = m_pendingIsReload;
    m_pendingIsReload = false;
    FireEvent(DISPID_DOWNLOADCOMPLETE, nullptr);
    if (serial != m_serial || !m_link->browser) return;
    // After a redirect the final address becomes the page's address, and with it the base for the
    // relative links and form actions in the page.
    std::wstring url = result.finalUrl.empty() ? m_pendingUrl : result.finalUrl;
    std::wstring html;
    // A failure is either a transfer that broke off or an HTTP status of 400 and above. A 404 that
    // came with a body shows the server's own page; one without a body, or a failed transfer,
    // shows ErrorPage.
    if (!result.transferred || result.status >= 400) {
        long status = result.transferred ? static_cast<long>(result.status) : static_cast<long>(result.status);
        VARIANT_BOOL cancel = VARIANT_FALSE;
        FireNavigateError(m_pendingUrl, status, &cancel);
        if (serial != m_serial) return;
        // The host handles the error itself: the page shown before stays, and the browser returns
        // to idle without NavigateComplete2 or DocumentComplete.
        if (cancel != VARIANT_FALSE) {
            m_busy = false;
            m_readyState = READYSTATE_COMPLETE;
            return;
        }
        html = result.transferred && !result.body.empty() ? DecodePageBytes(result.body, result.contentType)
                                                          : ErrorPage(m_pendingUrl, status);
        // A failed transfer has no reliable final address, so the requested one stays and a
        // refresh tries that again.
        if (!result.transferred) url = m_pendingUrl;
    } else {
        html = DecodePageBytes(result.body, result.contentType);
    }
    LoadDocument(url, html, reload);
}

// A reload fires neither NavigateComplete2 nor DocumentComplete, as with IE's Refresh.
void CWebBrowserStandin::LoadDocument(const std::wstring& url, const std::wstring& html, bool reload) {
    ComPtr<CWebBrowserStandin> hold(this);
    unsigned serial = m_serial;
    // The old page's timers and script engine stop before the new page becomes current, so none of
    // its code can run against the new document.
    DropPage();
    auto page = std::make_shared<PageState>();
    page->url = url;
    page->doc = ParseHtml(html);
    m_page = page;
    if (!m_hostInfoAsked) AskHostInfo();
    m_view->SetPage(page);
    if (!reload) FireUrlEvent(DISPID_NAVIGATECOMPLETE2, url);
    // The handler may have navigated, stopped or closed the browser. The serial shows a newer or
    // stopped navigation and the pointer shows a replaced page; in either case the remaining steps
    // must not touch the new state. The same test follows each later step that runs host or script
    // code.
    if (serial != m_serial || m_page != page) return;
    if (!page->doc.title.empty()) {
        ScopedVariant title;
        SetVariantText(&title.v, page->doc.title);
        DISPPARAMS params = {&title.v, nullptr, 1, 0};
        FireEvent(DISPID_TITLECHANGE, &params);
        if (serial != m_serial || m_page != page) return;
    }
    // Scripts run in the interactive state and before DocumentComplete, so a host that reads the
    // document in that event sees what the scripts made of it.
    m_readyState = READYSTATE_INTERACTIVE;
    RunPageScripts(page);
    if (serial != m_serial || m_page != page) return;
    // The state is settled before the event fires, because a DocumentComplete handler may read
    // Busy or ReadyState, or start the next navigation at once.
    m_busy = false;
    m_readyState = READYSTATE_COMPLETE;
    if (!reload) FireUrlEvent(DISPID_DOCUMENTCOMPLETE, url);
}

// Starts an engine only if the page can use one: a script block, a click handler, one of three
// event attributes or a javascript: link. Plain pages go without, and RunScriptUrl, ClickElement,
// SubmitForm and get_Document create the engine later on demand.
void CWebBrowserStandin::RunPageScripts(const std::shared_ptr<PageState>& page) {
    if (page->doc.scripts.empty() && page->clickHandlers.empty()) {
        bool needed = false;
        ForEachNode(*page->doc.root, [&](HtmlNode& n) {
            if (!needed && n.kind == HtmlNode::Kind::Element &&
                (n.Attribute(L"onclick") || n.Attribute(L"onsubmit") || n.Attribute(L"onload") ||
                 StartsWithNoCase(n.AttributeOr(L"href"), L"javascript:")))
                needed = true;
        });
        if (!needed) return;
    }
    // The engine is stored in the page before it starts, so that code reached from a script finds
    // it there. It takes the page as a weak pointer, which keeps page and engine from holding each
    // other alive.
    page->script = std::make_unique<CScriptEngine>(m_link, page);
    if (!page->script->Start()) return;
    // The loop runs over a copy, so a script that alters the page's list cannot invalidate it. The
    // test inside the loop stops the remaining blocks when one of them has caused the page to be
    // dropped.
    std::vector<std::wstring> scripts = page->doc.scripts;
    for (const auto& code : scripts) {
        if (m_page != page || !page->script) return;
        page->script->Run(code);
    }
    HtmlNode* body = nullptr;
    ForEachNode(*page->doc.root, [&](HtmlNode& n) {
        if (!body && n.IsElement(L"body")) body = &n;
    });
    // The onload code runs after all script blocks, so it can use the functions they define. Only
    // the first body element counts.
    if (body && body->Attribute(L"onload") && m_page == page && page->script)
        page->script->RunHandler(body->AttributeOr(L"onload"));
}

// Runs the address in the current page, and does nothing if no page is loaded. The local shared
// pointer keeps the page alive even if the script causes it to be replaced.
void CWebBrowserStandin::RunScriptUrl(const std::wstring& url) {
    std::shared_ptr<PageState> page = m_page;
    if (!page) return;
    if (!page->script) {
        page->script = std::make_unique<CScriptEngine>(m_link, page);
        if (!page->script->Start()) return;
    }
    // The prefix javascript: is 11 characters long, so javascript:go() runs go().
    page->script->Run(url.substr(11));
}

// Ends the current page but not its display: the view keeps its own pointer to the page until
// SetPage gives it another one.
void CWebBrowserStandin::DropPage() {
    for (auto& t : m_timers) KillTimer(m_notify, t.first);
    m_timers.clear();
    if (m_page) {
        // The page is taken out of m_page before its engine closes, so a call back into the
        // browser during Close finds no current page. The handlers and the host's external object
        // are released by hand because others may still hold the PageState, and waiting for its
        // destructor would keep those COM objects alive.
        std::shared_ptr<PageState> old = std::move(m_page);
        m_page.reset();
        if (old->script) old->script->Close();
        old->clickHandlers.clear();
        old->external.Reset();
    }
}

// Navigation asked for by the page itself waits in the queue. The script or control message that
// caused it can then finish before the host gets BeforeNavigate2 and before the page can be
// replaced.
void CWebBrowserStandin::NavigateLater(const std::wstring& url, const std::string& postBody,
                                       const std::wstring& headers) {
    Post([this, url, postBody, headers]() { StartNavigation(url, postBody, headers, true); });
}

void CWebBrowserStandin::ReloadLater() {
    Post([this]() { Refresh(); });
}

// Whether the user caused the request is noted now, because ClickElement has lowered m_userAction
// again by the time the posted work runs. The count is raised around OpenWindowNow so that
// NewWindow3 still reports flags 0x2 | 0x80 = 0x82 for a click and 0 for a request made by a
// script alone.
void CWebBrowserStandin::OpenWindowLater(const std::wstring& url) {
    bool user = m_userAction > 0;
    Post([this, url, user]() {
        if (user) ++m_userAction;
        OpenWindowNow(url);
        if (user) --m_userAction;
    });
}

// The page asks for a new window: NewWindow2, then NewWindow3. A host that supplies a browser
// through ppDisp gets the navigation there; a window neither cancelled nor supplied is not
// opened (the stand-in has no top-level browser windows of its own).
void CWebBrowserStandin::OpenWindowNow(const std::wstring& url) {
    ComPtr<CWebBrowserStandin> hold(this);
    IDispatch* supplied = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    FireEvent(DISPID_NEWWINDOW2, EventArgs().DispatchRef(&supplied).BoolRef(&cancel).Params());
    // NewWindow3 is asked only when NewWindow2 neither cancelled nor supplied a browser. A host
    // that answers both events is therefore not asked for two windows.
    if (cancel == VARIANT_FALSE && !supplied) {
        std::wstring context = m_page ? m_page->url : std::wstring();
        ScopedBstr bstrUrl(url), bstrContext(context);
        EventArgs args;
        args.DispatchRef(&supplied)
            .BoolRef(&cancel)
            .Long(m_userAction > 0 ? (kNwmfUserInited | kNwmfUserRequested) : 0)
            .Bstr(bstrContext.Get())
            .Bstr(bstrUrl.Get());
        FireEvent(DISPID_NEWWINDOW3, args.Params());
    }
    ComPtr<IDispatch> target;
    // The host hands over a reference with the pointer it writes. Attach takes it without adding
    // another, and it is released on each way out, including a cancelled one.
    target.Attach(supplied);
    if (cancel != VARIANT_FALSE || !target) return;
    ComPtr<IWebBrowser2> other;
    if (SUCCEEDED(target.As(&other))) {
        ScopedVariant v;
        SetVariantText(&v.v, url);
        other->Navigate2(&v.v, nullptr, nullptr, nullptr, nullptr);
    }
}

STDMETHODIMP CWebBrowserStandin::Refresh() {
    VARIANT level;
    level.vt = VT_I4;
    level.lVal = REFRESH_NORMAL;
    return Refresh2(&level);
}

// Reloads the current page as IE does: no BeforeNavigate2 and no NavigateComplete2.
STDMETHODIMP CWebBrowserStandin::Refresh2(VARIANT*) {
    // The address comes from the shown page, or from the last requested navigation if no page is
    // there. No body is passed, so a page that came from a POST is fetched again with GET. The
    // refresh level is ignored.
    std::wstring url = m_page ? m_page->url : m_pendingUrl;
    if (url.empty()) return S_OK;
    HRESULT hr = StartNavigation(url, std::string(), std::wstring(), false);
    // Set after the call because StartNavigation clears the mark. That is early enough, since
    // Complete runs later from the message loop and reads it there.
    m_pendingIsReload = true;
    return hr;
}

// Moving the serial makes a result still on its way stale. The page shown so far stays, no event
// fires, and an idle browser is left unchanged.
STDMETHODIMP CWebBrowserStandin::Stop() {
    if (m_busy) {
        ++m_serial;
        m_busy = false;
        m_readyState = READYSTATE_COMPLETE;
    }
    return S_OK;
}

// ---- events

void CWebBrowserStandin::AskHostInfo() {
    // The mark is set only when there is a handler to ask, so LoadDocument tries again on later
    // pages until one exists. The two strings in the answer are allocated by the host and freed
    // here; the structure starts zeroed, and CoTaskMemFree accepts null.
    if (!m_uiHandler) return;
    m_hostInfoAsked = true;
    DOCHOSTUIINFO info = {};
    info.cbSize = sizeof(info);
    if (SUCCEEDED(m_uiHandler->GetHostInfo(&info))) m_hostFlags = info.dwFlags;
    CoTaskMemFree(info.pchHostCss);
    CoTaskMemFree(info.pchHostNS);
}

// Calls the sinks one after another and returns when all have answered, so by-reference arguments
// are filled in by then. It works on a copy with its own references because a handler may connect
// or disconnect sinks; one removed during the event still receives this event. The sinks' return
// codes are ignored.
void CWebBrowserStandin::FireEvent(DISPID id, DISPPARAMS* params) {
    ComPtr<CWebBrowserStandin> hold(this);
    std::vector<ComPtr<IDispatch>> sinks;
    for (auto& s : m_sinks) sinks.push_back(s.second);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    for (auto& sink : sinks) {
        sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, params ? params : &none, nullptr, nullptr,
                     nullptr);
    }
}

// Fires synchronously and leaves the host's decision in *cancel, which all sinks share, so the
// last one to write it decides. Changes a host makes to the other by-reference values are lost
// with the local variants.
void CWebBrowserStandin::FireBeforeNavigate2(const std::wstring& url, const std::string& postBody,
                                             const std::wstring& headers, VARIANT_BOOL* cancel) {
    ScopedVariant vUrl, vFlags, vFrame, vPost, vHeaders;
    SetVariantText(&vUrl.v, url);
    SetVariantLong(&vFlags.v, 0);
    SetVariantText(&vFrame.v, L"");
    MakePostDataVariant(postBody, &vPost.v);
    SetVariantText(&vHeaders.v, headers);
    EventArgs args;
    args.Dispatch(static_cast<IWebBrowser2*>(this))
        .VariantRef(&vUrl.v)
        .VariantRef(&vFlags.v)
        .VariantRef(&vFrame.v)
        .VariantRef(&vPost.v)
        .VariantRef(&vHeaders.v)
        .BoolRef(cancel);
    FireEvent(DISPID_BEFORENAVIGATE2, args.Params());
}

// Serves both NavigateComplete2 and DocumentComplete, which take the same two arguments: the
// browser and the address.
void CWebBrowserStandin::FireUrlEvent(DISPID id, const std::wstring& url) {
    ScopedVariant vUrl;
    SetVariantText(&vUrl.v, url);
    FireEvent(id, EventArgs().Dispatch(static_cast<IWebBrowser2*>(this)).VariantRef(&vUrl.v).Params());
}

void CWebBrowserStandin::FireNavigateError(const std::wstring& url, long status, VARIANT_BOOL* cancel) {
    ScopedVariant vUrl, vFrame, vStatus;
    SetVariantText(&vUrl.v, url);
    SetVariantText(&vFrame.v, L"");
    SetVariantLong(&vStatus.v, status);
    EventArgs args;
    args.Dispatch(static_cast<IWebBrowser2*>(this))
        .VariantRef(&vUrl.v)
        .VariantRef(&vFrame.v)
        .VariantRef(&vStatus.v)
        .BoolRef(cancel);
    FireEvent(DISPID_NAVIGATEERROR, args.Params());
}

// ---- services for the page

void CWebBrowserStandin::Post(std::function<void()> fn) {
    // A single message wakes the window for any number of queued functions; m_postPending stays
    // set until RunPosted picks them up. The functions may capture a plain this, because the queue
    // belongs to the object and RunPosted holds a reference while it works.
    m_posted.push_back(std::move(fn));
    if (!m_postPending && m_notify) {
        m_postPending = true;
        PostMessageW(m_notify, kMsgPosted, 0, 0);
    }
}

void CWebBrowserStandin::RunPosted() {
    ComPtr<CWebBrowserStandin> hold(this);
    // The flag is cleared and the queue swapped out before anything runs. Work posted by one of
    // these functions therefore gets a message of its own and waits for the next round, so work
    // that keeps posting more cannot trap this loop.
    m_postPending = false;
    std::deque<std::function<void()>> work;
    work.swap(m_posted);
    while (!work.empty() && m_link->browser) {
        std::function<void()> fn = std::move(work.front());
        work.pop_front();
        fn();
    }
}

LRESULT CALLBACK CWebBrowserStandin::NotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CWebBrowserStandin*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The pointer is null before the constructor has stored it and after the destructor has
    // cleared it. The handlers run under an extra reference, since a host may release the browser
    // from inside them.
    if (self) {
        if (msg == kMsgPosted) {
            self->RunPosted();
            return 0;
        }
        if (msg == kMsgFetched) {
            ComPtr<CWebBrowserStandin> hold(self);
            self->OnFetchDone();
            return 0;
        }
        if (msg == WM_TIMER) {
            ComPtr<CWebBrowserStandin> hold(self);
            self->OnTimer(wParam);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Returns the object the host offers to scripts, and asks for it at most once per page. The flag
// is set before the call, so neither a failed answer nor a nested call asks again. GetExternal
// returns a counted pointer, hence Attach.
ComPtr<IDispatch> CWebBrowserStandin::External() {
    std::shared_ptr<PageState> page = m_page;
    if (!page) return nullptr;
    if (!page->externalAsked && m_uiHandler) {
        page->externalAsked = true;
        ComPtr<IDocHostUIHandler> handler = m_uiHandler;
        IDispatch* external = nullptr;
        if (SUCCEEDED(handler->GetExternal(&external)) && external) page->external.Attach(external);
        else if (external) external->Release();
    }
    return page->external;
}

// Returns 0 when there is no window or page. Otherwise the number serves both as the Windows timer
// id and as the handle that StopTimer takes.
long CWebBrowserStandin::StartTimer(IDispatch* callback, const std::wstring& code, UINT ms, bool repeat) {
    if (!m_notify || !m_page) return 0;
    UINT_PTR id = m_nextTimer++;
    // Wrapping near the top of the signed range keeps each id positive when it is returned as a
    // long.
    if (m_nextTimer > 0x7FFFFFF0) m_nextTimer = 1000;
    Timer t;
    // The timer refers to its page weakly, so a waiting timer does not keep a dropped page alive,
    // and OnTimer can tell that the page has gone. The callback, in contrast, is held by a counted
    // reference.
    t.page = m_page;
    t.callback = callback;
    t.code = code;
    t.repeat = repeat;
    m_timers[id] = t;
    // Shorter delays are raised to the system minimum of 10 ms, so a delay of 0 fires after about
    // 10 ms.
    SetTimer(m_notify, id, std::max<UINT>(ms, USER_TIMER_MINIMUM), nullptr);
    return static_cast<long>(id);
}

void CWebBrowserStandin::StopTimer(long id) {
    auto it = m_timers.find(static_cast<UINT_PTR>(id));
    if (it == m_timers.end()) return;
    KillTimer(m_notify, it->first);
    m_timers.erase(it);
}

void CWebBrowserStandin::OnTimer(UINT_PTR id) {
    auto it = m_timers.find(id);
    // A WM_TIMER already queued can still arrive after its timer was stopped. With no entry there
    // is nothing to run.
    if (it == m_timers.end()) {
        KillTimer(m_notify, id);
        return;
    }
    // Works on a copy because the script may stop this timer or leave the page, and both erase the
    // map entry. A timer that does not repeat is removed before its code runs, so a message loop
    // inside the script cannot fire it twice.
    Timer t = it->second;
    if (!t.repeat) {
        KillTimer(m_notify, id);
        m_timers.erase(it);
    }
    std::shared_ptr<PageState> page = t.page.lock();
    if (!page || page != m_page || !page->script) return;
    if (t.callback) page->script->Call(t.callback.Get());
    else page->script->Run(t.code);
}

// Owned by the host's top-level window, which is disabled while the box is open. The box runs its
// own message loop, so timers and posted work of this browser can run before this returns.
void CWebBrowserStandin::Alert(const std::wstring& text) {
    HWND owner = m_view ? m_view->Handle() : nullptr;
    MessageBoxW(owner ? GetAncestor(owner, GA_ROOT) : nullptr, text.c_str(), L"来自网页的消息",
                MB_OK | MB_ICONWARNING);
}

// The layout waits until the script has returned to the message loop, so child controls are not
// rebuilt in the middle of the step that changed the tree.
void CWebBrowserStandin::OnDomChanged() {
    Post([this]() {
        if (m_view) m_view->Relayout();
    });
}

// Runs the click handler first and then the element's built-in action, unless the handler returned
// false. A function assigned by script takes precedence over the onclick attribute. A disabled
// element ignores the click altogether.
void CWebBrowserStandin::ClickElement(const std::shared_ptr<HtmlNode>& nodePtr) {
    ComPtr<CWebBrowserStandin> hold(this);
    std::shared_ptr<PageState> page = m_page;
    if (!page || !nodePtr) return;
    HtmlNode& node = *nodePtr;
    if (node.Attribute(L"disabled")) return;
    // A counter and not a flag, because clicks can nest when a script clicks another element. It
    // must be lowered again on the way out, so no return may be added between here and the
    // decrement at the end.
    ++m_userAction;
    bool proceed = true;
    auto handler = page->clickHandlers.find(&node);
    if (handler != page->clickHandlers.end() && page->script) {
        // Held separately because the handler may replace or remove its own map entry while it
        // runs.
        ComPtr<IDispatch> fn = handler->second.second;
        proceed = page->script->Call(fn.Get());
    } else if (node.Attribute(L"onclick")) {
        if (!page->script) {
            page->script = std::make_unique<CScriptEngine>(m_link, page);
            page->script->Start();
        }
        proceed = page->script->RunHandler(node.AttributeOr(L"onclick"));
    }
    // The built-in action needs the page that was clicked: its address is the base for the link.
    // If the handler led to another page, the action is dropped.
    if (proceed && m_page == page) {
        std::wstring type = LowerText(node.AttributeOr(L"type"));
        if (node.tag == L"a" && node.Attribute(L"href")) {
            std::wstring href = node.AttributeOr(L"href");
            std::wstring target = LowerText(node.AttributeOr(L"target"));
            if (StartsWithNoCase(href, L"javascript:")) {
                RunScriptUrl(href);
            } else if (!href.empty() && href[0] == L'#') {
                // a jump inside the page: nothing to load
            } else {
                std::wstring url = ResolveUrl(page->url, href);
                if (target == L"_blank" || target == L"_new") OpenWindowLater(url);
                else NavigateLater(url);
            }
        } else if ((node.tag == L"input" && type == L"submit") ||
                   (node.tag == L"button" && (type.empty() || type == L"submit"))) {
            // A button element without a type submits, as HTML defines it, whereas an input has to
            // say submit. Outside a form the click has no further effect.
            HtmlNode* form = FindAncestor(node, L"form");
            if (form) SubmitForm(*form, &node);
        }
    }
    --m_userAction;
}

// Collects the form's fields and starts the navigation through NavigateLater. The submitter is the
// button that was clicked; it may be null, and then no button adds its name and value.
void CWebBrowserStandin::SubmitForm(HtmlNode& form, HtmlNode* submitter) {
    std::shared_ptr<PageState> page = m_page;
    if (!page) return;
    // The onsubmit code can stop the submission by returning false. It can also replace the page,
    // and the form would then belong to a document that is no longer shown.
    if (form.Attribute(L"onsubmit")) {
        if (!page->script) {
            page->script = std::make_unique<CScriptEngine>(m_link, page);
            page->script->Start();
        }
        if (!page->script->RunHandler(form.AttributeOr(L"onsubmit")) || m_page != page) return;
    }
    std::string data;
    // Fields without a name are left out. Fields a with value 1 and b with value 2 become a=1&b=2,
    // in document order.
    auto add = [&](const std::wstring& name, const std::wstring& value) {
        if (name.empty()) return;
        if (!data.empty()) data += '&';
        data += FormUrlEncode(name) + "=" + FormUrlEncode(value);
    };
    ForEachNode(form, [&](HtmlNode& n) {
        if (n.kind != HtmlNode::Kind::Element || n.Attribute(L"disabled")) return;
        std::wstring name = n.AttributeOr(L"name");
        if (n.tag == L"textarea") {
            add(name, ElementValue(n));
        } else if (n.tag == L"input") {
            std::wstring type = LowerText(n.AttributeOr(L"type", L"text"));
            // Of the buttons, only the clicked one contributes, which lets a server tell two
            // submit buttons apart.
            if (type == L"submit" || type == L"button" || type == L"reset" || type == L"image" || type == L"file") {
                if (&n == submitter) add(name, n.AttributeOr(L"value"));
            } else if (type == L"checkbox" || type == L"radio") {
                // An unchecked box or radio button sends nothing at all. A checked one without a
                // value attribute sends on.
                if (ElementChecked(n)) add(name, n.AttributeOr(L"value", L"on"));
            } else {
                add(name, ElementValue(n));
            }
        } else if (n.tag == L"button" && &n == submitter) {
            add(name, n.AttributeOr(L"value"));
        }
    });
    std::wstring action = form.AttributeOr(L"action");
    std::wstring url = action.empty() ? page->url : ResolveUrl(page->url, action);
    if (LowerText(form.AttributeOr(L"method", L"get")) == L"post") {
        NavigateLater(url, data.empty() ? std::string("") : data,
                      L"Content-Type: application/x-www-form-urlencoded\r\n");
    } else {
        // For GET the fields replace whatever query or fragment the action had: list?x=1#top with
        // the data a=1 becomes list?a=1. Widening the data byte by byte is correct only because
        // URL-encoded text is plain ASCII.
        size_t cut = url.find_first_of(L"?#");
        if (cut != std::wstring::npos) url.resize(cut);
        NavigateLater(url + L"?" + std::wstring(data.begin(), data.end()));
    }
}

// An EDIT control's text comes first, since that is where the user types. Without one, for
// instance for a hidden field or before the view has a window, the value comes from the tree.
std::wstring CWebBrowserStandin::ElementValue(HtmlNode& node) {
    HWND control = m_view ? m_view->ControlOf(&node) : nullptr;
    if (control) {
        wchar_t cls[16] = {};
        GetClassNameW(control, cls, 16);
        if (_wcsicmp(cls, L"EDIT") == 0) {
            int n = GetWindowTextLengthW(control);
            // GetWindowTextW also writes a terminating null, so a text of 5 characters needs a
            // buffer of 6, which is then cut back to 5.
            std::wstring text(static_cast<size_t>(n) + 1, L'\0');
            GetWindowTextW(control, &text[0], n + 1);
            text.resize(static_cast<size_t>(n));
            return text;
        }
    }
    // A textarea starts with the text between its tags. Once SetElementValue has written a value
    // attribute, that attribute wins.
    if (node.tag == L"textarea" && !node.Attribute(L"value")) return NodeInnerText(node);
    return node.AttributeOr(L"value");
}

// The attribute is written even when there is no control, so the value is kept for ElementValue.
// For an input shown as something other than an EDIT control, the window text set here is its
// caption.
void CWebBrowserStandin::SetElementValue(HtmlNode& node, const std::wstring& value) {
    node.SetAttribute(L"value", value);
    HWND control = m_view ? m_view->ControlOf(&node) : nullptr;
    if (control) {
        wchar_t cls[16] = {};
        GetClassNameW(control, cls, 16);
        if (_wcsicmp(cls, L"EDIT") == 0 || node.tag == L"input") SetWindowTextW(control, value.c_str());
    }
}

bool CWebBrowserStandin::ElementChecked(HtmlNode& node) {
    HWND control = m_view ? m_view->ControlOf(&node) : nullptr;
    if (control) return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return node.Attribute(L"checked") != nullptr;
}

// Attribute and control are updated together, because ElementChecked reads the control if one
// exists and the attribute otherwise.
void CWebBrowserStandin::SetElementChecked(HtmlNode& node, bool checked) {
    if (checked) node.SetAttribute(L"checked", L"checked");
    else node.RemoveAttribute(L"checked");
    HWND control = m_view ? m_view->ControlOf(&node) : nullptr;
    if (control) SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CWebBrowserStandin::FocusElement(HtmlNode& node) {
    HWND control = m_view ? m_view->ControlOf(&node) : nullptr;
    if (control) SetFocus(control);
}

// Returns true when the host has used the key, and the page must then not act on it. It is reached
// from TranslateAccelerator and from the page's windows, so one key press can pass through twice;
// the remembered message keeps the host from being asked twice.
bool CWebBrowserStandin::OfferKeyToHost(const MSG& msg) {
    // The time is part of the comparison because a repeated key can match in the other four
    // fields. The record is cleared on a match, so it answers for one message only.
    if (m_lastOfferedKey.hwnd == msg.hwnd && m_lastOfferedKey.message == msg.message &&
        m_lastOfferedKey.wParam == msg.wParam && m_lastOfferedKey.lParam == msg.lParam &&
        m_lastOfferedKey.time == msg.time) {
        // The host's own loop already gave us this very message through TranslateAccelerator.
        m_lastOfferedKey = MSG{};
        return m_lastOfferedTaken;
    }
    if (!m_uiHandler) return false;
    ComPtr<IDocHostUIHandler> handler = m_uiHandler;
    ComPtr<CWebBrowserStandin> hold(this);
    MSG copy = msg;
    // The host gets a copy because it may write to the structure, while the original is still
    // needed for comparison. S_OK means taken; any other answer leaves the key to the page.
    return handler->TranslateAccelerator(&copy, &kCgidMshtml, 0) == S_OK;
}

void CWebBrowserStandin::ShowContextMenu(POINT screenPoint) {
    ComPtr<CWebBrowserStandin> hold(this);
    if (m_uiHandler) {
        ComPtr<IDocHostUIHandler> handler = m_uiHandler;
        // The document object exists only if the page already has a script engine. None is started
        // just for a menu, so the host may get null here.
        IDispatch* document = m_page && m_page->script ? m_page->script->Document() : nullptr;
        if (handler->ShowContextMenu(CONTEXT_MENU_DEFAULT, &screenPoint, nullptr, document) == S_OK) return;
    }
    if (!m_view || !m_view->Handle()) return;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"刷新(&R)");
    // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND to the page window, which
    // takes that message from its controls. The result is 0 when the menu is dismissed.
    int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0,
                                m_view->Handle(), nullptr);
    DestroyMenu(menu);
    if (chosen == 1) Refresh();
}

void CWebBrowserStandin::OnPageFocus(bool gotFocus) {
    // A click or Tab into the page makes the object UI-active without a call from the host. Before
    // in-place activation is finished the focus does not do this, and losing the focus does not
    // deactivate anything.
    if (gotFocus && !m_uiActive && m_inPlaceActive) UIActivate();
    if (m_site) {
        ComPtr<IOleControlSite> controlSite;
        if (SUCCEEDED(m_site.As(&controlSite))) controlSite->OnFocus(gotFocus ? TRUE : FALSE);
    }
}

// ---- simple IWebBrowser2 members

STDMETHODIMP CWebBrowserStandin::GoBack() { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserStandin::GoForward() { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserStandin::GoHome() { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserStandin::GoSearch() { return E_NOTIMPL; }

STDMETHODIMP CWebBrowserStandin::get_Application(IDispatch** value) {
    if (!value) return E_POINTER;
    return QueryInterface(IID_IDispatch, reinterpret_cast<void**>(value));
}
// The parent is the host's container if the site offers one. Without a site or container the
// answer is null with S_OK.
STDMETHODIMP CWebBrowserStandin::get_Parent(IDispatch** value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (m_site) {
        ComPtr<IOleContainer> container;
        if (SUCCEEDED(m_site->GetContainer(container.GetAddressOf())) && container)
            return container->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(value));
    }
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::get_Container(IDispatch** value) {
    if (value) *value = nullptr;
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::get_Document(IDispatch** value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (!m_page) return S_OK;
    // The document object is made by the script engine, so asking for it starts an engine even for
    // a page without scripts. The pointer is tested afterwards because there may be no document
    // object if the engine did not start.
    if (!m_page->script) {
        m_page->script = std::make_unique<CScriptEngine>(m_link, m_page);
        m_page->script->Start();
    }
    *value = m_page->script->Document();
    if (*value) (*value)->AddRef();
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::get_TopLevelContainer(VARIANT_BOOL* value) { return AnswerBool(value, false); }
STDMETHODIMP CWebBrowserStandin::get_Type(BSTR* value) { return AnswerText(value, L"HTML Document"); }
STDMETHODIMP CWebBrowserStandin::get_Left(LONG* value) { return AnswerProperty(value, m_rect.left); }
// Position and size belong to the host, which sets them through activation and SetObjectRects. The
// put calls for them succeed without moving anything, and the get calls answer from m_rect.
STDMETHODIMP CWebBrowserStandin::put_Left(LONG) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::get_Top(LONG* value) { return AnswerProperty(value, m_rect.top); }
STDMETHODIMP CWebBrowserStandin::put_Top(LONG) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::get_Width(LONG* value) { return AnswerProperty(value, m_rect.right - m_rect.left); }
STDMETHODIMP CWebBrowserStandin::put_Width(LONG) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::get_Height(LONG* value) { return AnswerProperty(value, m_rect.bottom - m_rect.top); }
STDMETHODIMP CWebBrowserStandin::put_Height(LONG) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::get_LocationName(BSTR* value) {
    if (!m_page) return AnswerText(value, std::wstring());
    return AnswerText(value, m_page->doc.title.empty() ? m_page->url : m_page->doc.title);
}
STDMETHODIMP CWebBrowserStandin::get_LocationURL(BSTR* value) {
    return AnswerText(value, m_page ? m_page->url : std::wstring());
}
STDMETHODIMP CWebBrowserStandin::get_Busy(VARIANT_BOOL* value) { return AnswerBool(value, m_busy); }
STDMETHODIMP CWebBrowserStandin::Quit() { return E_FAIL; }
STDMETHODIMP CWebBrowserStandin::ClientToWindow(int*, int*) { return E_NOTIMPL; }
// Keeps object values only. Another type is stored as null, which GetProperty then answers with
// VT_EMPTY, the same as for a name never set. IDispatch derives from IUnknown, so punkVal is valid
// for both object types.
STDMETHODIMP CWebBrowserStandin::PutProperty(BSTR name, VARIANT value) {
    if (!name) return E_INVALIDARG;
    std::wstring key(name, SysStringLen(name));
    ComPtr<IUnknown> holder;
    if (value.vt == VT_UNKNOWN || value.vt == VT_DISPATCH) holder = value.punkVal;
    m_properties[key] = holder;
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::GetProperty(BSTR name, VARIANT* value) {
    if (!name || !value) return E_INVALIDARG;
    VariantInit(value);
    auto it = m_properties.find(std::wstring(name, SysStringLen(name)));
    if (it != m_properties.end() && it->second) {
        value->vt = VT_UNKNOWN;
        value->punkVal = it->second.Get();
        value->punkVal->AddRef();
    }
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::get_Name(BSTR* value) { return AnswerText(value, L"Microsoft Web Browser Control"); }
STDMETHODIMP CWebBrowserStandin::get_HWND(SHANDLE_PTR* value) {
    if (!value) return E_POINTER;
    *value = reinterpret_cast<SHANDLE_PTR>(m_view ? m_view->Handle() : nullptr);
    return *value ? S_OK : E_FAIL;
}
STDMETHODIMP CWebBrowserStandin::get_FullName(BSTR* value) {
    if (value) *value = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP CWebBrowserStandin::get_Path(BSTR* value) {
    if (value) *value = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP CWebBrowserStandin::get_Visible(VARIANT_BOOL* value) { return AnswerBool(value, m_visible); }
STDMETHODIMP CWebBrowserStandin::put_Visible(VARIANT_BOOL value) {
    m_visible = value != VARIANT_FALSE;
    // SW_SHOWNA shows the window without activating it. Before activation there is no window; the
    // remembered flag is then passed to Create in ActivateInPlace.
    if (m_view && m_view->Handle()) ShowWindow(m_view->Handle(), m_visible ? SW_SHOWNA : SW_HIDE);
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::get_StatusBar(VARIANT_BOOL* value) { return AnswerBool(value, false); }
STDMETHODIMP CWebBrowserStandin::put_StatusBar(VARIANT_BOOL) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::get_StatusText(BSTR* value) { return AnswerText(value, m_statusText); }
STDMETHODIMP CWebBrowserStandin::put_StatusText(BSTR value) {
    m_statusText = value ? std::wstring(value, SysStringLen(value)) : std::wstring();
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::get_ToolBar(int* value) { return AnswerProperty(value, 0); }
STDMETHODIMP CWebBrowserStandin::put_ToolBar(int) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::get_MenuBar(VARIANT_BOOL* value) { return AnswerBool(value, false); }
STDMETHODIMP CWebBrowserStandin::put_MenuBar(VARIANT_BOOL) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::get_FullScreen(VARIANT_BOOL* value) { return AnswerBool(value, false); }
STDMETHODIMP CWebBrowserStandin::put_FullScreen(VARIANT_BOOL) { return S_OK; }
// The commands reported as enabled are the two that ExecWB carries out, so a command added to one
// of them has to be added to the other.
STDMETHODIMP CWebBrowserStandin::QueryStatusWB(OLECMDID cmd, OLECMDF* status) {
    if (!status) return E_POINTER;
    *status = (cmd == OLECMDID_REFRESH || cmd == OLECMDID_STOP)
                  ? static_cast<OLECMDF>(OLECMDF_SUPPORTED | OLECMDF_ENABLED)
                  : static_cast<OLECMDF>(0);
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::ExecWB(OLECMDID cmd, OLECMDEXECOPT, VARIANT*, VARIANT*) {
    if (cmd == OLECMDID_REFRESH) return Refresh();
    if (cmd == OLECMDID_STOP) return Stop();
    return OLECMDERR_E_NOTSUPPORTED;
}
STDMETHODIMP CWebBrowserStandin::ShowBrowserBar(VARIANT*, VARIANT*, VARIANT*) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserStandin::get_ReadyState(READYSTATE* value) { return AnswerProperty(value, m_readyState); }
// Each pair stores a flag and returns it; any nonzero value counts as true.
#define KELVO_BOOL_PROPERTY(Name, member)                                      \
    STDMETHODIMP CWebBrowserStandin::get_##Name(VARIANT_BOOL* value) {         \
        return AnswerBool(value, member);                                      \
    }                                                                          \
    STDMETHODIMP CWebBrowserStandin::put_##Name(VARIANT_BOOL value) {          \
        member = value != VARIANT_FALSE;                                       \
        return S_OK;                                                           \
    }
KELVO_BOOL_PROPERTY(Offline, m_offline)
KELVO_BOOL_PROPERTY(Silent, m_silent)
KELVO_BOOL_PROPERTY(RegisterAsBrowser, m_registerAsBrowser)
KELVO_BOOL_PROPERTY(RegisterAsDropTarget, m_registerAsDropTarget)
#undef KELVO_BOOL_PROPERTY
STDMETHODIMP CWebBrowserStandin::get_TheaterMode(VARIANT_BOOL* value) { return get_FullScreen(value); }
STDMETHODIMP CWebBrowserStandin::put_TheaterMode(VARIANT_BOOL) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::get_AddressBar(VARIANT_BOOL* value) { return get_StatusBar(value); }
STDMETHODIMP CWebBrowserStandin::put_AddressBar(VARIANT_BOOL) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::get_Resizable(VARIANT_BOOL* value) { return get_StatusBar(value); }
STDMETHODIMP CWebBrowserStandin::put_Resizable(VARIANT_BOOL) { return S_OK; }

// ---- IOleObject

STDMETHODIMP CWebBrowserStandin::SetClientSite(IOleClientSite* site) {
    // A null site means that the host is letting go. The deactivation comes first because it still
    // has to notify the old in-place site, which is cleared below.
    if (!site && m_inPlaceActive) InPlaceDeactivate();
    m_site = site;
    // Dropping these pointers releases the old host, and clearing the mark makes a new host answer
    // GetHostInfo for itself. Both interfaces are optional: a failed query leaves null, and the
    // callers test for that.
    m_inPlaceSite.Reset();
    m_uiHandler.Reset();
    m_hostInfoAsked = false;
    if (site) {
        site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(m_inPlaceSite.GetAddressOf()));
        site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(m_uiHandler.GetAddressOf()));
        AskHostInfo();
    }
    return S_OK;
}

STDMETHODIMP CWebBrowserStandin::GetClientSite(IOleClientSite** site) {
    if (!site) return E_POINTER;
    *site = m_site.Get();
    if (*site) (*site)->AddRef();
    return S_OK;
}

STDMETHODIMP CWebBrowserStandin::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

STDMETHODIMP CWebBrowserStandin::Close(DWORD) {
    // Loading is stopped first, so a fetch still on its way finds a newer serial. Posted work is
    // discarded, and the advise sinks are told last, when the page is already gone.
    ComPtr<CWebBrowserStandin> hold(this);
    Stop();
    if (m_inPlaceActive) InPlaceDeactivate();
    DropPage();
    m_posted.clear();
    if (m_adviseHolder) m_adviseHolder->SendOnClose();
    return S_OK;
}

STDMETHODIMP CWebBrowserStandin::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserStandin::GetMoniker(DWORD, DWORD, IMoniker** mk) {
    if (mk) *mk = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP CWebBrowserStandin::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserStandin::GetClipboardData(DWORD, IDataObject** data) {
    if (data) *data = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserStandin::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) {
    if (site && site != m_site.Get()) SetClientSite(site);
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE: return ActivateInPlace(true, parent, rect);
    case OLEIVERB_INPLACEACTIVATE: return ActivateInPlace(false, parent, rect);
    case OLEIVERB_HIDE:
        if (m_view && m_view->Handle()) ShowWindow(m_view->Handle(), SW_HIDE);
        return S_OK;
    // There is no separate window to open the object in, so OPEN activates it in place like SHOW.
    case OLEIVERB_OPEN: return ActivateInPlace(true, parent, rect);
    case OLEIVERB_DISCARDUNDOSTATE: return S_OK;
    }
    return OLEOBJ_E_NOVERBS;
}

// Follows the OLE order: ask the site, announce the activation, get parent window and rectangle,
// create the window, and then become UI-active if wanted. On an object that is already active only
// the last step runs.
HRESULT CWebBrowserStandin::ActivateInPlace(bool uiActivate, HWND parentHint, LPCRECT rectHint) {
    ComPtr<CWebBrowserStandin> hold(this);
    if (!m_inPlaceActive) {
        if (!m_inPlaceSite) return E_UNEXPECTED;
        if (m_inPlaceSite->CanInPlaceActivate() != S_OK) return E_FAIL;
        m_inPlaceSite->OnInPlaceActivate();
        HWND parent = nullptr;
        if (FAILED(m_inPlaceSite->GetWindow(&parent)) || !parent) parent = parentHint;
        RECT pos = {0, 0, 300, 200}, clip = {0, 0, 300, 200};
        OLEINPLACEFRAMEINFO frameInfo = {};
        frameInfo.cb = sizeof(frameInfo);
        m_frame.Reset();
        m_uiWindow.Reset();
        m_inPlaceSite->GetWindowContext(m_frame.GetAddressOf(), m_uiWindow.GetAddressOf(), &pos, &clip, &frameInfo);
        // The site's rectangle takes precedence; the caller's is used only if the site reported an
        // empty one. A site that fills in nothing leaves the default of 300 by 200.
        if (rectHint && IsRectEmpty(&pos)) pos = *rectHint;
        m_rect = pos;
        // The site has already been told of the activation, so a failure here has to be balanced
        // with OnInPlaceDeactivate. The active flag is set only once the window exists.
        if (!parent || !m_view->Create(parent, pos, m_visible)) {
            m_inPlaceSite->OnInPlaceDeactivate();
            return E_FAIL;
        }
        m_inPlaceActive = true;
    }
    if (uiActivate) UIActivate();
    return S_OK;
}

void CWebBrowserStandin::UIActivate() {
    if (m_uiActive || !m_inPlaceSite) return;
    // Set before the site is told, because the host may move the focus in that call and come back
    // through OnPageFocus. The frame and document windows get this object so that they can pass
    // key messages to its TranslateAccelerator.
    m_uiActive = true;
    m_inPlaceSite->OnUIActivate();
    if (m_frame) m_frame->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), L"");
    if (m_uiWindow) m_uiWindow->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), L"");
}

STDMETHODIMP CWebBrowserStandin::EnumVerbs(IEnumOLEVERB** verbs) {
    if (verbs) *verbs = nullptr;
    return OLEOBJ_E_NOVERBS;
}
STDMETHODIMP CWebBrowserStandin::Update() { return S_OK; }
STDMETHODIMP CWebBrowserStandin::IsUpToDate() { return S_OK; }
STDMETHODIMP CWebBrowserStandin::GetUserClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_WebBrowser;
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::GetUserType(DWORD, LPOLESTR* type) {
    if (type) *type = nullptr;
    return OLE_S_USEREG;
}
// The extent is only remembered and reported back. The window's size comes from the in-place
// rectangle.
STDMETHODIMP CWebBrowserStandin::SetExtent(DWORD aspect, SIZEL* size) {
    if (aspect != DVASPECT_CONTENT || !size) return E_INVALIDARG;
    m_extent = *size;
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::GetExtent(DWORD aspect, SIZEL* size) {
    if (aspect != DVASPECT_CONTENT || !size) return E_INVALIDARG;
    *size = m_extent;
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::Advise(IAdviseSink* sink, DWORD* cookie) {
    if (!m_adviseHolder) return E_OUTOFMEMORY;
    return m_adviseHolder->Advise(sink, cookie);
}
STDMETHODIMP CWebBrowserStandin::Unadvise(DWORD cookie) {
    if (!m_adviseHolder) return OLE_E_NOCONNECTION;
    return m_adviseHolder->Unadvise(cookie);
}
STDMETHODIMP CWebBrowserStandin::EnumAdvise(IEnumSTATDATA** e) {
    if (!m_adviseHolder) return E_FAIL;
    return m_adviseHolder->EnumAdvise(e);
}
STDMETHODIMP CWebBrowserStandin::GetMiscStatus(DWORD, DWORD* status) {
    if (!status) return E_POINTER;
    *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
              OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// ---- IOleInPlaceObject / IOleInPlaceActiveObject

STDMETHODIMP CWebBrowserStandin::GetWindow(HWND* hwnd) {
    if (!hwnd) return E_POINTER;
    *hwnd = m_view ? m_view->Handle() : nullptr;
    return *hwnd ? S_OK : E_FAIL;
}
STDMETHODIMP CWebBrowserStandin::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

STDMETHODIMP CWebBrowserStandin::InPlaceDeactivate() {
    ComPtr<CWebBrowserStandin> hold(this);
    if (!m_inPlaceActive) return S_OK;
    UIDeactivate();
    // Cleared before the old view goes, so focus changes while its window is destroyed cannot make
    // the object UI-active again. The new view has no window until the next activation but already
    // holds the page, which therefore reappears then.
    m_inPlaceActive = false;
    std::shared_ptr<PageState> page = m_page;
    m_view = std::make_unique<CPageView>(this);  // the old view's window goes with the old view
    m_view->SetPage(page);
    if (m_inPlaceSite) m_inPlaceSite->OnInPlaceDeactivate();
    m_frame.Reset();
    m_uiWindow.Reset();
    return S_OK;
}

// Undoes UIActivate: frame and document window let go of this object, and then the site is told. A
// second call does nothing.
STDMETHODIMP CWebBrowserStandin::UIDeactivate() {
    if (!m_uiActive) return S_OK;
    m_uiActive = false;
    if (m_frame) m_frame->SetActiveObject(nullptr, nullptr);
    if (m_uiWindow) m_uiWindow->SetActiveObject(nullptr, nullptr);
    if (m_inPlaceSite) m_inPlaceSite->OnUIDeactivate(FALSE);
    return S_OK;
}

STDMETHODIMP CWebBrowserStandin::SetObjectRects(LPCRECT pos, LPCRECT) {
    if (!pos) return E_INVALIDARG;
    // The rectangle is stored even without a window, since the position and size properties read
    // it. The clipping rectangle is not used.
    m_rect = *pos;
    if (m_view) m_view->SetRect(*pos);
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::ReactivateAndUndo() { return E_NOTIMPL; }

// The host's message loop hands us key messages; ones for the page go to the host's
// IDocHostUIHandler::TranslateAccelerator, and the page's own window procedure will not ask
// again for the same message.
STDMETHODIMP CWebBrowserStandin::TranslateAccelerator(LPMSG msg) {
    if (!msg || !m_view || !m_view->IsInPage(msg->hwnd)) return S_FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return S_FALSE;
    // An old record must go first, or OfferKeyToHost could take this message for one it has
    // already answered. Suppose the host refuses Tab: the record stays, the host dispatches the
    // message, and the page's own call then gets the stored refusal and can handle Tab itself. A
    // key that was taken leaves no record, because no second call follows.
    m_lastOfferedKey = MSG{};
    bool taken = OfferKeyToHost(*msg);
    m_lastOfferedKey = *msg;
    m_lastOfferedTaken = taken;
    if (taken) m_lastOfferedKey = MSG{};  // the host will not dispatch it
    return taken ? S_OK : S_FALSE;
}
STDMETHODIMP CWebBrowserStandin::OnFrameWindowActivate(BOOL) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::OnDocWindowActivate(BOOL) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::EnableModeless(BOOL) { return S_OK; }

// ---- IViewObject2: the page draws itself in its window; a host asking for a picture gets a
// white area.

STDMETHODIMP CWebBrowserStandin::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdc, LPCRECTL bounds,
                                      LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!hdc || !bounds) return E_INVALIDARG;
    RECT r = {bounds->left, bounds->top, bounds->right, bounds->bottom};
    FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colors) {
    if (colors) *colors = nullptr;
    return S_FALSE;
}
STDMETHODIMP CWebBrowserStandin::Freeze(DWORD, LONG, void*, DWORD*) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserStandin::Unfreeze(DWORD) { return E_NOTIMPL; }
// Holds one sink at a time: a new one replaces the old, and null disconnects it. The aspects and
// flags are not kept.
STDMETHODIMP CWebBrowserStandin::SetAdvise(DWORD, DWORD, IAdviseSink* sink) {
    m_viewSink = sink;
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::GetAdvise(DWORD* aspects, DWORD* advf, IAdviseSink** sink) {
    if (aspects) *aspects = DVASPECT_CONTENT;
    if (advf) *advf = 0;
    if (sink) {
        *sink = m_viewSink.Get();
        if (*sink) (*sink)->AddRef();
    }
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
    return GetExtent(aspect, size);
}

// ---- IPersistStreamInit

STDMETHODIMP CWebBrowserStandin::GetClassID(CLSID* clsid) { return GetUserClassID(clsid); }
STDMETHODIMP CWebBrowserStandin::IsDirty() { return S_FALSE; }
// The browser has no saved state. Loading and saving succeed without touching the stream, so a
// host that insists on initialising its controls this way can carry on.
STDMETHODIMP CWebBrowserStandin::Load(LPSTREAM) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::Save(LPSTREAM, BOOL) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    size->QuadPart = 0;
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::InitNew() { return S_OK; }

// ---- IOleControl

STDMETHODIMP CWebBrowserStandin::GetControlInfo(CONTROLINFO*) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserStandin::OnMnemonic(MSG*) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserStandin::OnAmbientPropertyChange(DISPID) { return S_OK; }
STDMETHODIMP CWebBrowserStandin::FreezeEvents(BOOL) { return S_OK; }

// ---- IProvideClassInfo2

STDMETHODIMP CWebBrowserStandin::GetClassInfo(ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    // Loaded separately because BrowserTypeInfo caches the description of the interface, while
    // this one describes the class with its event source.
    ComPtr<ITypeLib> lib;
    if (FAILED(LoadRegTypeLib(LIBID_SHDocVw, 1, 1, LOCALE_NEUTRAL, lib.GetAddressOf()))) return E_NOTIMPL;
    return lib->GetTypeInfoOfGuid(CLSID_WebBrowser, info);
}
STDMETHODIMP CWebBrowserStandin::GetGUID(DWORD kind, GUID* guid) {
    if (!guid) return E_POINTER;
    // Lets a host find out which events interface to ask for in FindConnectionPoint; other kinds
    // of GUID are refused.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *guid = DIID_DWebBrowserEvents2;
    return S_OK;
}

// ---- connection points

STDMETHODIMP CWebBrowserStandin::EnumConnectionPoints(IEnumConnectionPoints** e) {
    if (e) *e = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP CWebBrowserStandin::FindConnectionPoint(REFIID riid, IConnectionPoint** cp) {
    if (!cp) return E_POINTER;
    *cp = nullptr;
    if (riid != DIID_DWebBrowserEvents2) return CONNECT_E_NOCONNECTION;
    *cp = &m_eventPoint;
    // The connection point is a member of the browser and has no lifetime of its own, so the
    // reference handed out is counted on the browser.
    AddRef();
    return S_OK;
}

STDMETHODIMP CWebBrowserStandin::EventPoint::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}
STDMETHODIMP CWebBrowserStandin::EventPoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = DIID_DWebBrowserEvents2;
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::EventPoint::GetConnectionPointContainer(IConnectionPointContainer** cpc) {
    if (!cpc) return E_POINTER;
    *cpc = static_cast<IConnectionPointContainer*>(m_owner);
    // The pointer handed out is the browser's, but the count is raised through the connection
    // point. The two must therefore share one count, or the caller's Release would not balance
    // this.
    AddRef();
    return S_OK;
}
// Registers a sink for FireEvent, which reaches it through IDispatch::Invoke alone. For that
// reason a sink that does not know the events interface but offers plain IDispatch is accepted as
// well.
STDMETHODIMP CWebBrowserStandin::EventPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    ComPtr<IDispatch> dispatch;
    if (FAILED(sink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(dispatch.GetAddressOf()))) &&
        FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.GetAddressOf()))))
        return CONNECT_E_CANNOTCONNECT;
    DWORD id = m_owner->m_nextCookie++;
    m_owner->m_sinks[id] = dispatch;
    *cookie = id;
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::EventPoint::Unadvise(DWORD cookie) {
    auto it = m_owner->m_sinks.find(cookie);
    if (it == m_owner->m_sinks.end()) return CONNECT_E_NOCONNECTION;
    ComPtr<IDispatch> release = it->second;  // released after the map no longer holds it
    m_owner->m_sinks.erase(it);
    return S_OK;
}
STDMETHODIMP CWebBrowserStandin::EventPoint::EnumConnections(IEnumConnections** e) {
    if (e) *e = nullptr;
    return E_NOTIMPL;
}

// ---- IServiceProvider

STDMETHODIMP CWebBrowserStandin::QueryService(REFGUID service, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Any of the three service ids leads to the browser itself, so the service is then an ordinary
    // QueryInterface on this object.
    if (service == kSidWebBrowserApp || service == IID_IWebBrowserApp || service == IID_IWebBrowser2)
        return QueryInterface(riid, ppv);
    return E_NOINTERFACE;
}
