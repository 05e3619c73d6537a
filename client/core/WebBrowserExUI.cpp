#include "client/core/WebBrowserExUI.h"

#include "client/core/controls/ClientControls.h"
#include "client/core/login/LoginWnd.h"
#include "client/core/PageTargets.h"

namespace {

// The login functions act on the most recently built login window; those that touch the window
// do nothing once it has no window.
class CProductExternalTargets : public IExternalTargets {
public:
    void MouseMove(int x0, int y0, int x1, int y1) override {
        if (g_loginWnd) g_loginWnd->ExternalMouseMove(x0, y0, x1, y1);
    }
    void Minimize() override {
        if (g_loginWnd && ::IsWindow(g_loginWnd->GetHWND()))
            ::SendMessageW(g_loginWnd->GetHWND(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    }
    void Close() override {
        // Posted, where Minimize sends: the request comes from a page's script, and closing waits
        // for the message loop instead of running inside that call.
        if (g_loginWnd && ::IsWindow(g_loginWnd->GetHWND())) ::PostMessageW(g_loginWnd->GetHWND(), WM_CLOSE, 0, 0);
    }
    bool IsAutoLogin() override { return g_loginWnd ? g_loginWnd->ExternalIsAutoLogin() : false; }
    void SetAutoLogin(int value) override {
        if (g_loginWnd) g_loginWnd->ExternalSetAutoLogin(value);
    }
    void JumpToIE(const std::string& url) override { ExternalJumpToIE(url); }
    void JumpToGameCenter() override { ExternalJumpToGameCenter(); }
    void CloseRegWnd() override { ExternalCloseRegWnd(); }
    void RegSuccess(const std::string& user, const std::string& password) override {
        ExternalRegSuccess(user, password);
    }
    void ClockTip(const std::string& gid, const std::string& sid, int time) override {
        ExternalClockTip(gid, sid, time);
    }
};

// Not owned: whoever sets an override keeps the object alive until it is replaced.
IExternalTargets* g_externalTargetsOverride = nullptr;

}  // namespace

IExternalTargets& ProductExternalTargets() {
    // Built at first use and without state of its own; it reads g_loginWnd at each call, so a new
    // login window needs no registration.
    static CProductExternalTargets targets;
    return targets;
}

namespace lantrel {

CWebBrowserExUI::~CWebBrowserExUI() = default;

LPCTSTR CWebBrowserExUI::GetClass() const { return L"WebBrowserExUI"; }

LPVOID CWebBrowserExUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && CDuiString(pstrName).CompareNoCase(L"WebBrowserEx") == 0) return this;
    return CWebBrowserUI::GetInterface(pstrName);
}

STDMETHODIMP CWebBrowserExUI::GetExternal(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = static_cast<IDispatch*>(this);
    // By COM's rules a returned interface carries a reference, which the caller releases.
    AddRef();
    return S_OK;
}

STDMETHODIMP CWebBrowserExUI::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
    if (!rgDispId) return E_POINTER;
    if (cNames == 0 || !rgszNames) return DISP_E_UNKNOWNNAME;
    rgDispId[0] = ExternalDispIdOfName(rgszNames[0]);
    return rgDispId[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
}

STDMETHODIMP CWebBrowserExUI::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                     UINT* puArgErr) {
    // The browser's events arrive through this same IDispatch, so ids outside the page functions
    // have to reach the base class unchanged or its event handling would stop.
    if (!IsExternalDispId(dispIdMember))
        return CWebBrowserUI::Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
    // Starts the result as VT_EMPTY, so a function without a return value still leaves a valid
    // VARIANT.
    if (pVarResult) VariantInit(pVarResult);
    IExternalTargets& targets = g_externalTargetsOverride ? *g_externalTargetsOverride : ProductExternalTargets();
    return InvokeExternalFunction(dispIdMember, pDispParams, pVarResult, puArgErr, targets);
}

// Handing the returned pointer back later restores the earlier state, which lets overrides nest.
IExternalTargets* CWebBrowserExUI::SetExternalTargetsForTesting(IExternalTargets* targets) {
    IExternalTargets* previous = g_externalTargetsOverride;
    g_externalTargetsOverride = targets;
    return previous;
}

}  // namespace lantrel

CControlUI* CreateClientWindowControl(LPCTSTR elementName) {
    if (elementName && CDuiString(elementName).CompareNoCase(L"WebBrowserEx") == 0) return new lantrel::CWebBrowserExUI;
    return CreateClientControl(elementName);
}
