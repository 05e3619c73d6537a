// A small windowed ActiveX control of the tests' own, registered in the test process only, that
// records what its host does to it: the order of the embedding and tear-down calls, the
// rectangles it is given, the keys offered to its active object, and its reference count.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <ole2.h>
#include <mshtmhst.h>

#include <string>
#include <vector>

// {5E1C7A93-2B4D-4C6E-8F01-3A9B7C5D1E24}
const CLSID CLSID_FakeControl = {0x5e1c7a93, 0x2b4d, 0x4c6e, {0x8f, 0x01, 0x3a, 0x9b, 0x7c, 0x5d, 0x1e, 0x24}};

// Carries information both ways: tests set the switches, and the control fills in the rest.
// Switches are read at the moment of the call they affect, so most must be set before Create,
// while askHostOnClose only has to be set before the tear-down.
struct FakeControlLog {
    // Holds the embedding, activation and tear-down calls in order. Queries such as GetMiscStatus
    // and GetWindow, and SetObjectRects, are not entered here.
    std::vector<std::string> calls;
    std::vector<RECT> rects;  // every SetObjectRects position
    int keysOffered = 0;
    // Goes up in the constructor and down when the last reference is released, so a value above
    // zero after tear-down means somebody still holds a reference.
    LONG liveControls = 0;
    bool windowless = false;        // asks to be activated without a window
    // Reported through GetMiscStatus as OLEMISC_SETCLIENTSITEFIRST.
    bool setClientSiteFirst = false;
    bool askForOtherRect = false;   // asks its site for another rectangle once active
    bool askHostOnClose = false;    // asks its document host for window.external while closing
    int hostAnswersOnClose = 0;     // how many of those questions were answered
    UINT keyTaken = VK_F5;          // the key its active object translates
    // Set on activation and not cleared on deactivation, so it names a live window only while the
    // control is active.
    HWND window = nullptr;
};

extern FakeControlLog g_fake;

// The control goes through two nested phases. SetClientSite gives it a site, which it keeps until
// the site is replaced. DoVerb then acquires the in-place site, the frame and the window together,
// and InPlaceDeactivate gives all three back.
class FakeControl final : public IOleObject, public IOleInPlaceObject, public IOleInPlaceActiveObject,
                    public IPersistStreamInit {
public:
    FakeControl() { ++g_fake.liveControls; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        *ppv = nullptr;
        // IUnknown is always answered with the IOleObject base, because COM identity requires the
        // same pointer each time. The cast must name a base, since this class inherits IUnknown
        // along several paths.
        if (riid == IID_IUnknown || riid == IID_IOleObject) *ppv = static_cast<IOleObject*>(this);
        else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject) *ppv = static_cast<IOleInPlaceObject*>(this);
        else if (riid == IID_IOleInPlaceActiveObject) *ppv = static_cast<IOleInPlaceActiveObject*>(this);
        else if (riid == IID_IPersistStreamInit) *ppv = static_cast<IPersistStreamInit*>(this);
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // A plain increment, not an interlocked one, so the count relies on all calls coming from one
    // thread.
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override {
        // The new count is copied to a local because m_refs no longer exists after the delete.
        ULONG left = --m_refs;
        if (left == 0) {
            --g_fake.liveControls;
            delete this;
        }
        return left;
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override {
        g_fake.calls.push_back(site ? "SetClientSite" : "SetClientSite(null)");
        // The new site is referenced before the old one is released. If both are the same object,
        // the reverse order could destroy it in between.
        if (site) site->AddRef();
        if (m_site) m_site->Release();
        m_site = site;
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override {
        *site = m_site;
        if (m_site) m_site->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override {
        g_fake.calls.push_back("Close");
        // The question is asked before anything is torn down, while the control still has its
        // site. Only an answer of exactly S_OK is counted.
        if (g_fake.askHostOnClose && m_site) {
            IDocHostUIHandler* host = nullptr;
            if (SUCCEEDED(m_site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&host)))) {
                IDispatch* external = nullptr;
                if (host->GetExternal(&external) == S_OK) ++g_fake.hostAnswersOnClose;
                if (external) external->Release();
                host->Release();
            }
        }
        // Covers a host that closes the control without deactivating it first. The log then reads
        // Close, InPlaceDeactivate.
        if (m_window) InPlaceDeactivate();
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT) override {
        if (verb == OLEIVERB_UIACTIVATE) {
            g_fake.calls.push_back("UIActivate");
            if (m_window) ::SetFocus(m_window);
            return S_OK;
        }
        // OLEOBJ_S_INVALIDVERB is a success code, so a host that tests only with FAILED does not
        // notice that the verb was not carried out.
        if (verb != OLEIVERB_INPLACEACTIVATE) return OLEOBJ_S_INVALIDVERB;
        // Logged before the checks, so a refused activation shows up in the list as well.
        g_fake.calls.push_back("InPlaceActivate");
        // A window means the control is already active. Going on would overwrite the site, frame
        // and window that InPlaceDeactivate has to release.
        if (!site || m_window) return E_UNEXPECTED;
        IOleInPlaceSiteEx* siteEx = nullptr;
        if (FAILED(site->QueryInterface(IID_IOleInPlaceSiteEx, reinterpret_cast<void**>(&siteEx)))) return E_FAIL;
        HRESULT hr = siteEx->CanInPlaceActivate();
        // Compared with S_OK because a site refuses in-place activation with S_FALSE, which
        // SUCCEEDED would accept.
        if (hr == S_OK) {
            BOOL noRedraw = FALSE;
            hr = siteEx->OnInPlaceActivateEx(&noRedraw, g_fake.windowless ? ACTIVATE_WINDOWLESS : 0);
        }
        if (hr != S_OK) {
            siteEx->Release();
            return E_FAIL;
        }
        // Takes over the reference from QueryInterface. InPlaceDeactivate releases it.
        m_inPlaceSite = siteEx;
        IOleInPlaceUIWindow* doc = nullptr;
        RECT pos = {}, clip = {};
        OLEINPLACEFRAMEINFO info = {};
        // The caller has to fill in the size before GetWindowContext, so that the site knows which
        // layout of the structure it was given.
        info.cb = sizeof(info);
        m_inPlaceSite->GetWindowContext(&m_frame, &doc, &pos, &clip, &info);
        if (doc) doc->Release();
        // The rectangle is in the parent's client coordinates and is turned into a size here: {5,
        // 6, 105, 56} gives a window of 100 by 50 at (5, 6).
        m_window = CreateWindowExW(0, L"STATIC", L"fake control", WS_CHILD | WS_VISIBLE, pos.left, pos.top,
                                   pos.right - pos.left, pos.bottom - pos.top, parent, nullptr, nullptr, nullptr);
        g_fake.window = m_window;
        // From here on the frame can offer keys to this object. InPlaceDeactivate withdraws it
        // again with a null pointer.
        if (m_frame) m_frame->SetActiveObject(this, L"fake");
        // Asked only once the window exists, so a SetObjectRects sent in reply moves a real window
        // as well as being logged.
        if (g_fake.askForOtherRect) {
            RECT other = {1, 2, 3, 4};
            m_inPlaceSite->OnPosRectChange(&other);
        }
        return S_OK;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override {
        *clsid = CLSID_FakeControl;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
        *status = g_fake.setClientSiteFirst ? OLEMISC_SETCLIENTSITEFIRST : 0;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* hwnd) override {
        *hwnd = m_window;
        return m_window ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceObject
    STDMETHODIMP InPlaceDeactivate() override {
        // Logged on every call, even when nothing is active. A second call adds an entry but finds
        // the members already cleared and does nothing more.
        g_fake.calls.push_back("InPlaceDeactivate");
        if (m_frame) {
            // The frame has to forget the active object before the control lets go of the frame,
            // since afterwards there is no pointer left to tell it through.
            m_frame->SetActiveObject(nullptr, nullptr);
            m_frame->Release();
            m_frame = nullptr;
        }
        if (m_window) DestroyWindow(m_window);
        m_window = nullptr;
        if (m_inPlaceSite) {
            // The member is cleared before calling out, so if the site calls InPlaceDeactivate
            // again from its notification, it is not notified or released twice.
            IOleInPlaceSiteEx* site = m_inPlaceSite;
            m_inPlaceSite = nullptr;
            site->OnInPlaceDeactivateEx(TRUE);
            site->Release();
        }
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override {
        g_fake.calls.push_back("UIDeactivate");
        return S_OK;
    }
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT) override {
        // Only the position is recorded and applied; the clipping rectangle is ignored.
        g_fake.rects.push_back(*pos);
        if (m_window) MoveWindow(m_window, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(LPMSG msg) override {
        // Counted before the key is looked at, so refused keys count too. With the default
        // keyTaken, WM_KEYDOWN for F5 returns S_OK, while WM_KEYUP for F5 or any other key returns
        // S_FALSE.
        ++g_fake.keysOffered;
        return msg && msg->message == WM_KEYDOWN && msg->wParam == g_fake.keyTaken ? S_OK : S_FALSE;
    }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID* clsid) override { return GetUserClassID(clsid); }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    // Loading from a stream is not supported, which leaves InitNew as the way to initialise the
    // control.
    STDMETHODIMP Load(LPSTREAM) override { return E_NOTIMPL; }
    STDMETHODIMP Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() override {
        g_fake.calls.push_back("InitNew");
        return S_OK;
    }

private:
    // Private, so the control can be destroyed only through Release. It lets go of a site that the
    // host never took back with SetClientSite(null).
    ~FakeControl() {
        if (m_site) m_site->Release();
    }

    // Starts at zero; the factory takes the first reference.
    ULONG m_refs = 0;
    IOleClientSite* m_site = nullptr;
    IOleInPlaceSiteEx* m_inPlaceSite = nullptr;
    IOleInPlaceFrame* m_frame = nullptr;
    // Non-null means active in place; DoVerb, Close, GetWindow and SetObjectRects all go by it.
    HWND m_window = nullptr;
};

class FakeControlFactory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        *ppv = (riid == IID_IUnknown || riid == IID_IClassFactory) ? this : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // The factory is a member of FakeControlRegistration and is never deleted through its count,
    // so AddRef and Release return fixed values and QueryInterface need not count.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        FakeControl* control = new FakeControl;
        // A temporary reference around QueryInterface. On success the count goes 1, 2, 1 and the
        // caller holds the last one. On failure it goes 1, 0, and Release deletes the control.
        control->AddRef();
        HRESULT hr = control->QueryInterface(riid, ppv);
        control->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

// Registers the fake control's class in this process for the lifetime of the object.
class FakeControlRegistration {
public:
    FakeControlRegistration() {
        // Clears what an earlier test left behind, switches and counts alike, before a new control
        // can be created.
        g_fake = FakeControlLog();
        // The result is judged by the cookie: it stays 0 if registration fails, and ok() reports
        // that.
        CoRegisterClassObject(CLSID_FakeControl, &m_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
    }
    ~FakeControlRegistration() {
        // The destructor body runs before the members are destroyed, so COM gives up its pointer
        // while m_factory still exists.
        if (m_cookie) CoRevokeClassObject(m_cookie);
    }
    bool ok() const { return m_cookie != 0; }

private:
    FakeControlFactory m_factory;
    DWORD m_cookie = 0;
};
