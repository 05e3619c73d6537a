/*
 * Hosts one ActiveX control in place in a native window. Create makes the COM object, gives it a
 * CActiveXSite and activates it. During activation the control calls the site, which passes the
 * news to the host's OnSite methods, and these keep the in-place interfaces that the sizing, focus
 * and keyboard methods use later. Host and site point at each other, but only the host's pointer
 * is counted, so the site must be detached before the host goes. Destroy does this, and it also
 * serves failed and repeated creation and the destructor.
 */
#include "activex/ActiveXHost.h"

#include <ocidl.h>

using Microsoft::WRL::ComPtr;

namespace {
// Raised in the site's constructor and lowered in its destructor, both through Interlocked calls.
LONG g_liveSites = 0;
}  // namespace

// The client site, in-place site and frame of one hosted control. It is a COM object of its own
// because the control may hold it a little longer than the host lives; Detach() cuts it off from
// the host so late calls find nothing to act on.
class CActiveXSite final : public IOleClientSite,
                           public IOleInPlaceSiteEx,
                           public IOleInPlaceFrame,
                           public IOleControlSite {
public:
    explicit CActiveXSite(CActiveXHost* host) : m_host(host) { InterlockedIncrement(&g_liveSites); }
    void Detach() { m_host = nullptr; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // Each base class has its own IUnknown, so a request for IUnknown must lead to the same
        // base each time; COM compares objects by that pointer.
        if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
            *ppv = static_cast<IOleClientSite*>(this);
        } else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite || riid == IID_IOleInPlaceSiteEx) {
            *ppv = static_cast<IOleInPlaceSiteEx*>(this);
        } else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame) {
            *ppv = static_cast<IOleInPlaceFrame*>(this);
        } else if (riid == IID_IOleControlSite) {
            *ppv = static_cast<IOleControlSite*>(this);
        } else if (m_host && m_host->m_owner) {
            // Returns before the AddRef below, which counts only the site, so the owner has to add
            // the reference to whatever it hands out.
            return m_host->m_owner->QueryHostInterface(riid, ppv);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_refs); }
    STDMETHODIMP_(ULONG) Release() override {
        // Kept in a local because m_refs is gone after the delete.
        LONG left = InterlockedDecrement(&m_refs);
        if (left == 0) delete this;
        return left;
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** ppmk) override {
        if (ppmk) *ppmk = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** ppContainer) override {
        if (ppContainer) *ppContainer = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (shared by the in-place site and the frame: both answer the host window)
    STDMETHODIMP GetWindow(HWND* phwnd) override {
        if (!phwnd) return E_POINTER;
        *phwnd = m_host ? m_host->m_hostWindow : nullptr;
        return *phwnd ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return m_host ? S_OK : S_FALSE; }
    STDMETHODIMP OnInPlaceActivate() override {
        if (!m_host) return E_UNEXPECTED;
        m_host->OnSiteInPlaceActivate();
        return S_OK;
    }
    STDMETHODIMP OnUIActivate() override { return m_host ? S_OK : E_UNEXPECTED; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                  LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override {
        // Cleared before any check, so a failed call leaves no stale pointer with the control.
        if (ppFrame) *ppFrame = nullptr;
        // Stays null on success too, which in OLE means that the document window is the frame
        // window.
        if (ppDoc) *ppDoc = nullptr;
        if (!m_host) return E_UNEXPECTED;
        if (!ppFrame || !ppDoc || !lprcPosRect || !lprcClipRect) return E_POINTER;
        *ppFrame = static_cast<IOleInPlaceFrame*>(this);
        // The frame is this same object, so the control receives a counted reference that it has
        // to release.
        AddRef();
        *lprcPosRect = m_host->m_rect;
        *lprcClipRect = m_host->m_rect;
        if (lpFrameInfo) {
            lpFrameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
            lpFrameInfo->fMDIApp = FALSE;
            // The top-level window above the host window, which may itself be a child.
            lpFrameInfo->hwndFrame = GetAncestor(m_host->m_hostWindow, GA_ROOT);
            lpFrameInfo->haccel = nullptr;
            lpFrameInfo->cAccelEntries = 0;
        }
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override {
        if (m_host) m_host->OnSiteInPlaceDeactivate();
        return S_OK;
    }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    // The host decides where the control sits: a control asking for another rectangle is put
    // back at the host's.
    STDMETHODIMP OnPosRectChange(LPCRECT) override {
        if (!m_host) return E_UNEXPECTED;
        if (m_host->m_inPlaceObject) m_host->m_inPlaceObject->SetObjectRects(&m_host->m_rect, &m_host->m_rect);
        return S_OK;
    }

    // IOleInPlaceSiteEx
    STDMETHODIMP OnInPlaceActivateEx(BOOL* pfNoRedraw, DWORD dwFlags) override {
        if (pfNoRedraw) *pfNoRedraw = FALSE;
        if (!m_host) return E_UNEXPECTED;
        // m_inPlaceActive stays false here, so Create fails unless the control then activates with
        // a window.
        if (dwFlags & ACTIVATE_WINDOWLESS) return E_NOTIMPL;
        m_host->OnSiteInPlaceActivate();
        return S_OK;
    }
    STDMETHODIMP OnInPlaceDeactivateEx(BOOL) override { return OnInPlaceDeactivate(); }
    STDMETHODIMP RequestUIActivate() override { return m_host ? S_OK : S_FALSE; }

    // IOleInPlaceUIWindow / IOleInPlaceFrame: no tool space, no menus.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR) override {
        if (m_host) m_host->OnSiteSetActiveObject(pActiveObject);
        return S_OK;
    }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IOleControlSite
    STDMETHODIMP OnControlInfoChanged() override { return S_OK; }
    STDMETHODIMP LockInPlaceActive(BOOL) override { return S_OK; }
    STDMETHODIMP GetExtendedControl(IDispatch** ppDisp) override {
        if (ppDisp) *ppDisp = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
    STDMETHODIMP OnFocus(BOOL fGotFocus) override {
        if (m_host && m_host->m_owner) m_host->m_owner->OnControlFocus(fGotFocus != FALSE);
        return S_OK;
    }
    STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }

private:
    // Private, so a site can end only through Release.
    ~CActiveXSite() { InterlockedDecrement(&g_liveSites); }

    // Starts at 0; the ComPtr that takes the new site in Create adds the first reference.
    LONG m_refs = 0;
    // Not owned, and null after Detach, so test it before each use.
    CActiveXHost* m_host;
};

// Exchanging 0 for 0 never changes the count, so this is just an atomic read.
LONG CActiveXHost::LiveSiteCountForTesting() { return InterlockedCompareExchange(&g_liveSites, 0, 0); }

CActiveXHost::CActiveXHost(Owner* owner) : m_owner(owner) {}

CActiveXHost::~CActiveXHost() { Destroy(); }

HRESULT CActiveXHost::Create(REFCLSID clsid, HWND hostWindow, const RECT& rc, bool visible) {
    // A second Create replaces the earlier control, and that one is gone even if the new call
    // fails.
    Destroy();
    if (!IsWindow(hostWindow)) return E_INVALIDARG;
    m_hostWindow = hostWindow;
    m_rect = rc;
    m_visible = visible;

    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                  reinterpret_cast<void**>(m_object.GetAddressOf()));
    // Success without an object counts as failure too. There is no site yet, so the window is all
    // that has to be undone.
    if (FAILED(hr) || !m_object) {
        m_object.Reset();
        m_hostWindow = nullptr;
        return FAILED(hr) ? hr : E_NOINTERFACE;
    }
    m_site = new CActiveXSite(this);

    DWORD misc = 0;
    m_object->GetMiscStatus(DVASPECT_CONTENT, &misc);
    // Controls with OLEMISC_SETCLIENTSITEFIRST need their site while they initialise, so they get
    // it before InitNew and the others after it. If the early call fails, siteSet stays false and
    // the call is tried again below.
    bool siteSet = false;
    if (misc & OLEMISC_SETCLIENTSITEFIRST) {
        hr = m_object->SetClientSite(static_cast<IOleClientSite*>(m_site.Get()));
        siteSet = SUCCEEDED(hr);
    }
    ComPtr<IPersistStreamInit> persist;
    // Puts a control without saved state into its default state. Its result is not checked, and a
    // control without this interface simply goes on.
    if (SUCCEEDED(m_object.As(&persist)) && persist) persist->InitNew();
    if (!siteSet) hr = m_object->SetClientSite(static_cast<IOleClientSite*>(m_site.Get()));
    if (SUCCEEDED(hr)) {
        RECT pos = m_rect;
        // While this call runs, the control reports its activation to the site, which sets
        // m_inPlaceActive and fetches m_inPlaceObject. The checks below depend on that.
        hr = m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_site.Get()), 0,
                              m_hostWindow, &pos);
    }
    if (SUCCEEDED(hr) && !m_inPlaceActive) hr = E_FAIL;  // a windowless control, or one that ignored us
    if (FAILED(hr)) {
        Destroy();
        return hr;
    }
    if (m_inPlaceObject) m_inPlaceObject->SetObjectRects(&m_rect, &m_rect);
    // The flag was stored before the control had a window, so it takes effect only now.
    ApplyWindowVisibility();
    return S_OK;
}

void CActiveXHost::Destroy() {
    // Work on local references: the control calls back into the site while it shuts down, and
    // those calls must find the host already half-empty rather than freed interfaces.
    ComPtr<IOleObject> object;
    // With m_object empty, IsCreated answers false during the callbacks, and a nested Destroy
    // finds no object to close a second time.
    object.Swap(m_object);
    // A counted copy, because InPlaceDeactivate leads back to OnSiteInPlaceDeactivate, which
    // resets m_inPlaceObject while the call on that interface is still running.
    ComPtr<IOleInPlaceObject> inPlace = m_inPlaceObject;
    if (inPlace) {
        inPlace->UIDeactivate();
        inPlace->InPlaceDeactivate();
    }
    if (object) {
        // The site is still attached here, so the control can report to it while closing. The null
        // site then asks the control to give up its reference.
        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(nullptr);
    }
    // A control that reported its deactivation has emptied these already; the resets cover one
    // that did not.
    m_activeObject.Reset();
    m_inPlaceObject.Reset();
    inPlace.Reset();
    m_inPlaceActive = false;
    object.Reset();
    if (m_site) {
        // Has to come before the Reset, which gives up the host's only pointer to the site.
        m_site->Detach();
        m_site.Reset();
    }
    m_hostWindow = nullptr;
}

HWND CActiveXHost::GetControlWindow() const {
    HWND hwnd = nullptr;
    if (m_inPlaceObject && SUCCEEDED(m_inPlaceObject->GetWindow(&hwnd))) return hwnd;
    return nullptr;
}

HRESULT CActiveXHost::QueryControl(REFIID riid, void** ppv) const {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!m_object) return E_NOINTERFACE;
    return m_object->QueryInterface(riid, ppv);
}

void CActiveXHost::SetRect(const RECT& rc) {
    m_rect = rc;
    if (m_inPlaceObject) m_inPlaceObject->SetObjectRects(&m_rect, &m_rect);
}

void CActiveXHost::SetVisible(bool visible) {
    m_visible = visible;
    ApplyWindowVisibility();
}

void CActiveXHost::ApplyWindowVisibility() {
    HWND hwnd = GetControlWindow();
    // SW_SHOWNA shows the window without activating it, so a control that becomes visible does not
    // pull the user away from another window.
    if (hwnd) ::ShowWindow(hwnd, m_visible ? SW_SHOWNA : SW_HIDE);
}

void CActiveXHost::SetFocus() {
    if (!m_object) return;
    RECT pos = m_rect;
    m_object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, static_cast<IOleClientSite*>(m_site.Get()), 0, m_hostWindow,
                     &pos);
    HWND hwnd = GetControlWindow();
    // The verb may already have put the focus on the control's window or on a child of it. Setting
    // it again would take it from that inner window.
    if (hwnd && !IsChild(hwnd, ::GetFocus()) && ::GetFocus() != hwnd) ::SetFocus(hwnd);
}

HRESULT CActiveXHost::TranslateAccelerator(MSG* msg) {
    if (!msg || !m_activeObject) return S_FALSE;
    // Keep the active object alive even when translating the key closes the control.
    ComPtr<IOleInPlaceActiveObject> active = m_activeObject;
    return active->TranslateAccelerator(msg);
}

void CActiveXHost::OnSiteInPlaceActivate() {
    m_inPlaceActive = true;
    // A repeated notice keeps the interface already held. While Destroy runs, m_object is empty,
    // so a late activation fetches nothing.
    if (!m_inPlaceObject && m_object) m_object.As(&m_inPlaceObject);
}

void CActiveXHost::OnSiteInPlaceDeactivate() {
    // m_object stays, so the control still counts as created; only the interfaces that belong to
    // the active state go.
    m_inPlaceActive = false;
    m_activeObject.Reset();
    m_inPlaceObject.Reset();
}

// The ComPtr references the new object and releases the old one. Null just clears it, and
// TranslateAccelerator then answers S_FALSE.
void CActiveXHost::OnSiteSetActiveObject(IOleInPlaceActiveObject* active) { m_activeObject = active; }
