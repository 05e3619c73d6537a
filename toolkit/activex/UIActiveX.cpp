/*
 * Turns a class id into a hosted object as soon as the toolkit control can carry one. A request
 * made before DoInit, or with delay on, only leaves a pending mark; DoInit, the timer or the first
 * EnsureCreated then leads to DoCreateControl, which alone calls m_host.Create. From then on
 * position, visibility and focus go first to CControlUI and then to m_host. While no object exists
 * these updates are skipped, because creation reads the current rectangle and visibility itself.
 */
#include "activex/UIActiveX.h"

#include <algorithm>

#include "ui/UIManager.h"

namespace {
// Timer of a delayed creation: it fires from the window's message loop, after the window and
// its skin are complete.
const UINT kDelayedCreateTimer = 0x4158;  // "AX"
}  // namespace

CActiveXUI::CActiveXUI() : m_host(this) {}

CActiveXUI::~CActiveXUI() { ReleaseControl(); }

LPCTSTR CActiveXUI::GetClass() const { return L"ActiveXUI"; }

LPVOID CActiveXUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, L"ActiveX") == 0) return static_cast<CActiveXUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

bool CActiveXUI::CreateControl(LPCTSTR pstrCLSID) {
    CLSID clsid = CLSID_NULL;
    if (!pstrCLSID || FAILED(CLSIDFromString(const_cast<LPOLESTR>(pstrCLSID), &clsid))) return false;
    return CreateControl(clsid);
}

bool CActiveXUI::CreateControl(const CLSID& clsid) {
    // The old object goes before the class id changes, so CLSID_NULL removes it and returns false.
    if (IsCreated()) ReleaseControl();
    m_clsid = clsid;
    if (m_clsid == CLSID_NULL) return false;
    // A true result here or in the delayed branch means the request was accepted; IsCreated tells
    // whether an object exists.
    if (!m_bInited || !m_pManager || !m_pManager->GetPaintWindow()) {
        m_bCreatePending = true;  // made in DoInit, once the control sits in a window
        return true;
    }
    if (m_bDelayCreate) {
        m_bCreatePending = true;
        m_pManager->SetTimer(this, kDelayedCreateTimer, 1);
        return true;
    }
    return DoCreateControl();
}

void CActiveXUI::SetDelayCreate(bool bDelayCreate) { m_bDelayCreate = bDelayCreate; }

void CActiveXUI::DoInit() {
    CControlUI::DoInit();
    m_bInited = true;
    if (m_clsid == CLSID_NULL || IsCreated()) return;
    m_bCreatePending = true;
    if (m_bDelayCreate && m_pManager && m_pManager->GetPaintWindow()) {
        m_pManager->SetTimer(this, kDelayedCreateTimer, 1);
    } else {
        // Without a window this returns false before clearing the pending mark, so a later
        // EnsureCreated can still make the object.
        DoCreateControl();
    }
}

void CActiveXUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kDelayedCreateTimer) {
        if (m_pManager) m_pManager->KillTimer(this, kDelayedCreateTimer);
        EnsureCreated();
        return;
    }
    CControlUI::DoEvent(event);
}

bool CActiveXUI::EnsureCreated() {
    if (IsCreated()) return true;
    // An attempt clears the mark, so a failed creation is not repeated on every call;
    // CreateControl or DoInit must set it again.
    if (!m_bCreatePending) return false;
    return DoCreateControl();
}

bool CActiveXUI::DoCreateControl() {
    // Creation can call back into this control; a nested call gets the present state instead of
    // starting a second object.
    if (m_bCreating || IsCreated()) return IsCreated();
    if (!m_pManager || !m_pManager->GetPaintWindow() || m_clsid == CLSID_NULL) return false;
    m_bCreating = true;
    m_bCreatePending = false;
    m_pManager->KillTimer(this, kDelayedCreateTimer);
    bool created = SUCCEEDED(m_host.Create(m_clsid, m_pManager->GetPaintWindow(), HostedRect(), IsVisible()));
    if (created) OnControlCreated();
    m_bCreating = false;
    // IsCreated is asked again because OnControlCreated may have released the object.
    return created && IsCreated();
}

void CActiveXUI::ReleaseControl() {
    m_bCreatePending = false;
    if (!m_host.IsCreated()) return;
    // The hook runs while the object is still alive, so derived controls can still call it to
    // disconnect.
    OnControlReleasing();
    m_host.Destroy();
}

HRESULT CActiveXUI::GetControl(const IID& iid, LPVOID* ppRet) {
    if (!ppRet) return E_POINTER;
    *ppRet = nullptr;
    if (!EnsureCreated()) return E_NOINTERFACE;
    return m_host.QueryControl(iid, ppRet);
}

HWND CActiveXUI::GetHostWindow() const { return m_pManager ? m_pManager->GetPaintWindow() : nullptr; }

HWND CActiveXUI::GetControlWindow() const { return m_host.GetControlWindow(); }

// With a border of 2, an item from 10 to 110 gives 12 to 108. An item from 10 to 13 gives left 12
// and right max(12, 11) = 12: an empty width, never a negative one.
RECT CActiveXUI::HostedRect() const {
    RECT rc = m_rcItem;
    int border = std::max(0, m_nBorderSize);
    rc.left += border;
    rc.top += border;
    rc.right = std::max(rc.left, rc.right - border);
    rc.bottom = std::max(rc.top, rc.bottom - border);
    return rc;
}

void CActiveXUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    if (IsCreated()) m_host.SetRect(HostedRect());
}

void CActiveXUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    SyncVisibility();
}

void CActiveXUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    SyncVisibility();
}

// Reads IsVisible afresh, since the flag just set by the caller need not decide the result alone.
void CActiveXUI::SyncVisibility() {
    if (IsCreated()) m_host.SetVisible(IsVisible());
}

void CActiveXUI::SetFocus() {
    CControlUI::SetFocus();
    if (IsCreated()) m_host.SetFocus();
}

bool CActiveXUI::TranslateControlAccelerator(MSG* pMsg) {
    if (!pMsg || !IsCreated()) return false;
    HWND window = GetControlWindow();
    // IsChild also accepts deeper descendants, so keys typed into nested windows of the object
    // count.
    if (!window || (pMsg->hwnd != window && !IsChild(window, pMsg->hwnd))) return false;
    return m_host.TranslateAccelerator(pMsg) == S_OK;
}

void CActiveXUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (wcscmp(pstrName, L"clsid") == 0) {
        CreateControl(pstrValue);
    } else if (wcscmp(pstrName, L"delaycreate") == 0) {
        SetDelayCreate(wcscmp(pstrValue, L"true") == 0);
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}
