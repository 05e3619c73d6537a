// CActiveXHost: embeds one ActiveX control, made from its class id, in-place in a native window
// at a rectangle of that window, and takes it down again (deactivate, close, unhook the site,
// release) in the order controls expect. It owns the OLE client site the control talks to; the
// site outlives the host only as long as the control still holds it and then answers nothing.
// It supports windowed controls (the control makes its own child window); windowless controls
// are refused. Use it on the thread that created it, with OLE initialised there.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <wrl/client.h>

class CActiveXSite;

class CActiveXHost {
public:
    // What the embedding side adds to the site: further interfaces the control may ask the site
    // for (a browser asks for IDocHostUIHandler, IServiceProvider, IOleCommandTarget), and focus
    // news. Called only while the host is alive.
    class Owner {
    public:
        virtual HRESULT QueryHostInterface(REFIID riid, void** ppv) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        virtual void OnControlFocus(bool gotFocus) {}

    protected:
        ~Owner() = default;
    };

    explicit CActiveXHost(Owner* owner = nullptr);
    ~CActiveXHost();
    CActiveXHost(const CActiveXHost&) = delete;
    CActiveXHost& operator=(const CActiveXHost&) = delete;

    // Creates the control and activates it in place in hostWindow at rc (client coordinates of
    // hostWindow). On failure nothing stays created.
    HRESULT Create(REFCLSID clsid, HWND hostWindow, const RECT& rc, bool visible);
    // Deactivates, closes and releases the control; safe to call at any time, also twice.
    void Destroy();

    bool IsCreated() const { return m_object != nullptr; }
    bool IsInPlaceActive() const { return m_inPlaceActive; }
    HWND GetHostWindow() const { return m_hostWindow; }
    // The control's own window while it is active in place, else null.
    HWND GetControlWindow() const;
    const RECT& GetRect() const { return m_rect; }

    // Any interface of the control (AddRef'd into *ppv); E_NOINTERFACE while nothing is created.
    HRESULT QueryControl(REFIID riid, void** ppv) const;

    void SetRect(const RECT& rc);
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    // Makes the control UI-active and gives its window the keyboard focus.
    void SetFocus();
    // Lets the control's active object translate a key message meant for its windows; S_OK means
    // the control took it.
    HRESULT TranslateAccelerator(MSG* msg);

    // Sites of this process not yet released by their controls (leak checks in tests).
    static LONG LiveSiteCountForTesting();

private:
    friend class CActiveXSite;
    void OnSiteInPlaceActivate();
    void OnSiteInPlaceDeactivate();
    void OnSiteSetActiveObject(IOleInPlaceActiveObject* active);
    void ApplyWindowVisibility();

    Owner* m_owner;
    Microsoft::WRL::ComPtr<CActiveXSite> m_site;
    Microsoft::WRL::ComPtr<IOleObject> m_object;
    Microsoft::WRL::ComPtr<IOleInPlaceObject> m_inPlaceObject;
    Microsoft::WRL::ComPtr<IOleInPlaceActiveObject> m_activeObject;
    HWND m_hostWindow = nullptr;
    RECT m_rect = {0, 0, 0, 0};
    bool m_visible = true;
    bool m_inPlaceActive = false;
};
