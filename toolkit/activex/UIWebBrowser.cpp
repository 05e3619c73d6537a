/*
 * Connects a browser object and the toolkit in both directions. Outward, OnControlCreated fetches
 * the browser's interface and subscribes to its events, and navigation goes through
 * GetWebBrowser2, which first makes a browser that is still pending. Inward, the browser calls
 * this object as document host and event sink; events and some host questions pass to the event
 * handler, while the rest get fixed answers. Key messages arrive from the paint manager registered
 * in DoInit. The destructor clears the handler first, then releases the browser, then leaves the
 * paint manager.
 */
#include "activex/UIWebBrowser.h"

#include "activex/WebBrowserEvents.h"
#include "ui/UIManager.h"

using Microsoft::WRL::ComPtr;

namespace {

// A VARIANT that frees what it holds.
class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&m_value); }
    explicit ScopedVariant(LPCTSTR text) {
        // The VARIANT owns a copy of the text, which the destructor frees; null text becomes an
        // empty BSTR.
        VariantInit(&m_value);
        V_VT(&m_value) = VT_BSTR;
        V_BSTR(&m_value) = SysAllocString(text ? text : L"");
    }
    ~ScopedVariant() { VariantClear(&m_value); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT* Get() { return &m_value; }

private:
    VARIANT m_value;
};

}  // namespace

// DoInit has not run yet, so this only records the class id and marks creation as pending; a clsid
// attribute can still replace it.
CWebBrowserUI::CWebBrowserUI() { CActiveXUI::CreateControl(CLSID_WebBrowser); }

CWebBrowserUI::~CWebBrowserUI() {
    // The browser must be gone before this object's interfaces are: it may call them while it
    // shuts down. Those late calls reach no handler: the usual handler is the window object,
    // whose handler part is already destroyed when its control tree goes.
    m_pWebBrowserEventHandler = nullptr;
    // Inside this destructor the virtual OnControlReleasing still reaches this class, so the event
    // connection is closed. From the base destructor only the empty base version would run.
    ReleaseControl();
    UnregisterAccelerator();
}

LPCTSTR CWebBrowserUI::GetClass() const { return L"WebBrowserUI"; }

LPVOID CWebBrowserUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, L"WebBrowser") == 0) return static_cast<CWebBrowserUI*>(this);
    return CActiveXUI::GetInterface(pstrName);
}

void CWebBrowserUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (wcscmp(pstrName, L"homepage") == 0) {
        SetHomePage(pstrValue);
    } else if (wcscmp(pstrName, L"autonavi") == 0) {
        SetAutoNavigation(wcscmp(pstrValue, L"true") == 0);
    } else {
        CActiveXUI::SetAttribute(pstrName, pstrValue);
    }
}

void CWebBrowserUI::DoInit() {
    RegisterAccelerator();
    CActiveXUI::DoInit();
}

void CWebBrowserUI::SetHomePage(LPCTSTR lpszUrl) { m_sHomePage = lpszUrl ? lpszUrl : L""; }

LPCTSTR CWebBrowserUI::GetHomePage() const { return m_sHomePage; }

void CWebBrowserUI::SetAutoNavigation(bool bAuto) { m_bAutoNavi = bAuto; }

bool CWebBrowserUI::IsAutoNavigation() const { return m_bAutoNavi; }

void CWebBrowserUI::SetWebBrowserEventHandler(CWebBrowserEventHandler* pEventHandler) {
    m_pWebBrowserEventHandler = pEventHandler;
}

IWebBrowser2* CWebBrowserUI::GetWebBrowser2() {
    // The result can be ignored: m_pWebBrowser2 stays null when creation fails, and also until
    // OnControlCreated has stored it.
    EnsureCreated();
    return m_pWebBrowser2.Get();
}

void CWebBrowserUI::Navigate2(LPCTSTR lpszUrl) {
    if (!lpszUrl) return;
    IWebBrowser2* browser = GetWebBrowser2();
    if (!browser) return;
    ScopedVariant url(lpszUrl);
    // VT_EMPTY marks these optional arguments as not given.
    ScopedVariant flags, target, postData, headers;
    browser->Navigate2(url.Get(), flags.Get(), target.Get(), postData.Get(), headers.Get());
}

void CWebBrowserUI::Refresh() {
    if (IWebBrowser2* browser = GetWebBrowser2()) browser->Refresh();
}

void CWebBrowserUI::NavigateHomePage() {
    if (!m_sHomePage.IsEmpty()) Navigate2(m_sHomePage);
}

void CWebBrowserUI::OnControlCreated() {
    // ReleaseAndGetAddressOf drops any earlier pointer before the new one is written. If the
    // object does not offer IWebBrowser2, the pointer stays null and the navigation methods do
    // nothing.
    m_host.QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(m_pWebBrowser2.ReleaseAndGetAddressOf()));
    ComPtr<IConnectionPointContainer> container;
    // Events are optional: if any step fails, the browser still works but reports nothing to the
    // handler.
    if (SUCCEEDED(m_host.QueryControl(IID_IConnectionPointContainer,
                                      reinterpret_cast<void**>(container.GetAddressOf()))) &&
        container &&
        SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, m_pEventsConnection.GetAddressOf())) &&
        m_pEventsConnection) {
        // The cast picks one of several IUnknown bases, as a plain this would be ambiguous. The
        // connection point holds a reference to the sink until Unadvise is called with this
        // cookie.
        if (FAILED(m_pEventsConnection->Advise(static_cast<IDispatch*>(this), &m_dwEventsCookie))) {
            m_dwEventsCookie = 0;
            m_pEventsConnection.Reset();
        }
    }
    // Comes last, so the sink is already connected when the first navigation raises its events.
    if (m_bAutoNavi) NavigateHomePage();
}

void CWebBrowserUI::OnControlReleasing() {
    // Events are cut before Stop, so nothing that Stop sets off reaches the handler. Both
    // interfaces are given up here, before ReleaseControl destroys the host's object.
    if (m_pEventsConnection) {
        if (m_dwEventsCookie) m_pEventsConnection->Unadvise(m_dwEventsCookie);
        m_dwEventsCookie = 0;
        m_pEventsConnection.Reset();
    }
    if (m_pWebBrowser2) {
        m_pWebBrowser2->Stop();
        m_pWebBrowser2.Reset();
    }
}

HRESULT CWebBrowserUI::QueryHostInterface(REFIID riid, void** ppv) {
    // Narrower than QueryInterface: IUnknown and IDispatch are refused here, and the event sink
    // reaches the browser through Advise instead.
    if (riid == IID_IDocHostUIHandler || riid == IID_IServiceProvider || riid == IID_IOleCommandTarget) {
        return QueryInterface(riid, ppv);
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

void CWebBrowserUI::RegisterAccelerator() {
    // Also covers the case where both are null. When the manager has changed, the control leaves
    // the old one before joining the new, so at most one manager holds it.
    if (m_pAcceleratorManager == m_pManager) return;
    UnregisterAccelerator();
    if (m_pManager) {
        m_pManager->AddTranslateAccelerator(this);
        m_pAcceleratorManager = m_pManager;
    }
}

void CWebBrowserUI::UnregisterAccelerator() {
    // Uses the remembered manager, because m_pManager may by now point to a different one or to
    // none.
    if (m_pAcceleratorManager) m_pAcceleratorManager->RemoveTranslateAccelerator(this);
    m_pAcceleratorManager = nullptr;
}

LRESULT CWebBrowserUI::TranslateAccelerator(MSG* pMsg) {
    // Rejects other messages before any window is checked: WM_KEYDOWN (0x0100) passes,
    // WM_MOUSEMOVE (0x0200) gets S_FALSE.
    if (!pMsg || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return S_FALSE;
    return TranslateControlAccelerator(pMsg) ? S_OK : S_FALSE;
}

// IUnknown

STDMETHODIMP CWebBrowserUI::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    // COM compares objects by their IUnknown pointer, so that query must give the same base each
    // time. Each interface has its own vtable, so every branch needs its own cast.
    if (riid == IID_IUnknown || riid == IID_IDocHostUIHandler) {
        *ppvObject = static_cast<IDocHostUIHandler*>(this);
    } else if (riid == IID_IDispatch || riid == DIID_DWebBrowserEvents2) {
        *ppvObject = static_cast<IDispatch*>(this);
    } else if (riid == IID_IServiceProvider) {
        *ppvObject = static_cast<IServiceProvider*>(this);
    } else if (riid == IID_IOleCommandTarget) {
        *ppvObject = static_cast<IOleCommandTarget*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CWebBrowserUI::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_dwRef)); }

// The count starts at 0, so AddRef then Release return 1 and 0. Reaching 0 frees nothing, and a
// negative count is reported as 0 because the result is unsigned.
STDMETHODIMP_(ULONG) CWebBrowserUI::Release() {
    LONG left = InterlockedDecrement(&m_dwRef);
    return static_cast<ULONG>(left > 0 ? left : 0);
}

// IDispatch

STDMETHODIMP CWebBrowserUI::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP CWebBrowserUI::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID, DISPID* rgDispId) {
    if (!rgDispId) return E_POINTER;
    // Every slot is filled, so the caller never reads an unset id; event calls arrive by number
    // and need no names.
    for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP CWebBrowserUI::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO*, UINT*) {
    // VariantInit, not VariantClear: the caller's result may be uninitialised memory, and clearing
    // could free a garbage pointer.
    if (pVarResult) VariantInit(pVarResult);
    return DispatchWebBrowserEvent(m_pWebBrowserEventHandler, dispIdMember, pDispParams);
}

// IDocHostUIHandler

STDMETHODIMP CWebBrowserUI::ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                                            IDispatch* pDispatchObjectHit) {
    if (m_pWebBrowserEventHandler) {
        return m_pWebBrowserEventHandler->ShowContextMenu(dwID, pptPosition, pCommandTarget, pDispatchObjectHit);
    }
    // S_FALSE lets the browser show its own menu; S_OK from a handler means the host has dealt
    // with it.
    return S_FALSE;
}

STDMETHODIMP CWebBrowserUI::GetHostInfo(DOCHOSTUIINFO* pInfo) {
    if (m_pWebBrowserEventHandler) return m_pWebBrowserEventHandler->GetHostInfo(pInfo);
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                   IOleInPlaceUIWindow*) {
    // S_OK tells the browser that the host looks after menus and toolbars, so it adds none of its
    // own.
    return S_OK;
}

STDMETHODIMP CWebBrowserUI::HideUI() { return S_OK; }

STDMETHODIMP CWebBrowserUI::UpdateUI() { return S_OK; }

STDMETHODIMP CWebBrowserUI::EnableModeless(BOOL) { return S_OK; }

STDMETHODIMP CWebBrowserUI::OnDocWindowActivate(BOOL) { return S_OK; }

STDMETHODIMP CWebBrowserUI::OnFrameWindowActivate(BOOL) { return S_OK; }

STDMETHODIMP CWebBrowserUI::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }

// The browser asks this while it processes a key, often one handed to it by the one-argument
// overload. S_FALSE leaves the key to the browser; S_OK stops it there.
STDMETHODIMP CWebBrowserUI::TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) {
    if (m_pWebBrowserEventHandler) {
        return m_pWebBrowserEventHandler->TranslateAccelerator(lpMsg, pguidCmdGroup, nCmdID);
    }
    return S_FALSE;
}

STDMETHODIMP CWebBrowserUI::GetOptionKeyPath(LPOLESTR* pchKey, DWORD) {
    if (pchKey) *pchKey = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::GetDropTarget(IDropTarget*, IDropTarget** ppDropTarget) {
    if (ppDropTarget) *ppDropTarget = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::GetExternal(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    // The output is nulled first, so a handler that fails without writing to it still leaves the
    // caller a null pointer.
    if (m_pWebBrowserEventHandler) return m_pWebBrowserEventHandler->GetExternal(ppDispatch);
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::TranslateUrl(DWORD, LPWSTR, LPWSTR* ppchURLOut) {
    if (ppchURLOut) *ppchURLOut = nullptr;
    // S_FALSE with a null output means the URL is used unchanged.
    return S_FALSE;
}

STDMETHODIMP CWebBrowserUI::FilterDataObject(IDataObject*, IDataObject** ppDORet) {
    if (ppDORet) *ppDORet = nullptr;
    return S_FALSE;
}

// IServiceProvider

STDMETHODIMP CWebBrowserUI::QueryService(REFGUID, REFIID, void** ppvObject) {
    if (ppvObject) *ppvObject = nullptr;
    return E_NOINTERFACE;
}

// IOleCommandTarget

STDMETHODIMP CWebBrowserUI::QueryStatus(const GUID* pguidCmdGroup, ULONG, OLECMD[], OLECMDTEXT*) {
    // A null group stands for the standard OLE commands, which are reported as not supported; any
    // other group is reported as unknown. Exec must give the same answers, so that a command is
    // not refused in one place and offered in the other.
    return pguidCmdGroup ? OLECMDERR_E_UNKNOWNGROUP : OLECMDERR_E_NOTSUPPORTED;
}

STDMETHODIMP CWebBrowserUI::Exec(const GUID* pguidCmdGroup, DWORD, DWORD, VARIANT*, VARIANT*) {
    return pguidCmdGroup ? OLECMDERR_E_UNKNOWNGROUP : OLECMDERR_E_NOTSUPPORTED;
}
