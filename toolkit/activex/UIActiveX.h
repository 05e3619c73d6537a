// CActiveXUI: a skin control that shows an ActiveX control, made from its class id, in place in
// the control's rectangle of the toolkit window (inside its border). The control's window follows
// the toolkit control's position, visibility and focus, and is closed and released when the
// toolkit control goes. Only windowed ActiveX controls are hosted.
//
// Skin attributes: clsid ("{...}"), delaycreate ("true": the object is made once the window's
// message loop runs, or earlier when code asks for it; "false": while the skin is attached to the
// window), plus every attribute of CControlUI (bordersize insets the hosted window).
#pragma once

#include <ole2.h>

#include "activex/ActiveXHost.h"
#include "ui/UIControl.h"

class CActiveXUI : public CControlUI, protected CActiveXHost::Owner {
public:
    CActiveXUI();
    ~CActiveXUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    // Sets the class id and, when the control already sits in a window and creation is not
    // delayed, makes the object now. The text form is "{xxxxxxxx-...}".
    bool CreateControl(const CLSID& clsid);
    bool CreateControl(LPCTSTR pstrCLSID);
    const CLSID& GetClisd() const { return m_clsid; }
    bool IsCreated() const { return m_host.IsCreated(); }

    bool IsDelayCreate() const { return m_bDelayCreate; }
    void SetDelayCreate(bool bDelayCreate = true);

    // Any interface of the hosted object, AddRef'd into *ppRet. A pending delayed creation
    // happens first.
    HRESULT GetControl(const IID& iid, LPVOID* ppRet);
    // The window that hosts the object (the toolkit window) and the object's own window.
    HWND GetHostWindow() const;
    HWND GetControlWindow() const;

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetFocus() override;
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    // Called once the object is active in place (derived controls hook up events here) and just
    // before it is taken down (they unhook here). The base versions do nothing.
    virtual void OnControlCreated() {}
    virtual void OnControlReleasing() {}
    // Closes and releases the object; derived controls with COM interfaces of their own call it
    // from their destructor so the object never calls into a half-destroyed control.
    void ReleaseControl();
    // Makes the object when creation is pending (delayed, or waiting for a window).
    bool EnsureCreated();
    // Hands on a key message for the object's windows to its active object (true: translated).
    bool TranslateControlAccelerator(MSG* pMsg);

    CActiveXHost m_host;

private:
    bool DoCreateControl();
    RECT HostedRect() const;
    void SyncVisibility();

    CLSID m_clsid = CLSID_NULL;
    bool m_bDelayCreate = true;
    bool m_bCreatePending = false;
    bool m_bCreating = false;
    bool m_bInited = false;
};
