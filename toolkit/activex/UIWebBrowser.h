// CWebBrowserUI: the WebBrowser ActiveX control (class id {8856F961-340A-11D0-A96B-00C04FD705A2}
// unless a clsid attribute names another) hosted as a skin control. The control is also the
// browser's document host (IDocHostUIHandler, IServiceProvider, IOleCommandTarget) and the sink
// of its DWebBrowserEvents2, and hands events and host questions to the window's
// CWebBrowserEventHandler. It keeps one reference count for all its interfaces; it is deleted
// with its window's control tree, never by a Release, and it drops its connection to the browser
// before it goes.
//
// Skin attributes besides those of CActiveXUI: homepage (URL), autonavi ("true": navigate to the
// home page once the browser is made).
#pragma once

#include <exdisp.h>
#include <mshtmhst.h>
#include <ocidl.h>

#include "activex/UIActiveX.h"
#include "activex/WebBrowserEventHandler.h"

class CWebBrowserUI : public CActiveXUI,
                      public IDocHostUIHandler,
                      public IServiceProvider,
                      public IOleCommandTarget,
                      public IDispatch,
                      public ITranslateAccelerator {
public:
    CWebBrowserUI();
    ~CWebBrowserUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void DoInit() override;

    void SetHomePage(LPCTSTR lpszUrl);
    LPCTSTR GetHomePage() const;
    void SetAutoNavigation(bool bAuto = true);
    bool IsAutoNavigation() const;

    void SetWebBrowserEventHandler(CWebBrowserEventHandler* pEventHandler);
    CWebBrowserEventHandler* GetWebBrowserEventHandler() const { return m_pWebBrowserEventHandler; }

    // Navigation; they do nothing while the browser cannot be made.
    void Navigate2(LPCTSTR lpszUrl);
    void Refresh();
    void NavigateHomePage();
    // The browser's automation interface, or null. Not AddRef'd: valid while the control lives.
    IWebBrowser2* GetWebBrowser2();

    // IUnknown (one count for the whole object; it never deletes the control).
    STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IDispatch: the event sink. GetIDsOfNames knows no names; Invoke serves BeforeNavigate2,
    // NavigateComplete2 and NewWindow3 and answers DISP_E_MEMBERNOTFOUND for anything else.
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                               DISPID* rgDispId) override;
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // IDocHostUIHandler: ShowContextMenu, GetHostInfo, TranslateAccelerator and GetExternal go to
    // the event handler (the handler's answer, or the browser's default without a handler).
    STDMETHODIMP ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                                 IDispatch* pDispatchObjectHit) override;
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* pInfo) override;
    STDMETHODIMP ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActiveObject, IOleCommandTarget* pCommandTarget,
                        IOleInPlaceFrame* pFrame, IOleInPlaceUIWindow* pDoc) override;
    STDMETHODIMP HideUI() override;
    STDMETHODIMP UpdateUI() override;
    STDMETHODIMP EnableModeless(BOOL fEnable) override;
    STDMETHODIMP OnDocWindowActivate(BOOL fActivate) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL fActivate) override;
    STDMETHODIMP ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow, BOOL fFrameWindow) override;
    STDMETHODIMP TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) override;
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* pchKey, DWORD dwReserved) override;
    STDMETHODIMP GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget) override;
    STDMETHODIMP GetExternal(IDispatch** ppDispatch) override;
    STDMETHODIMP TranslateUrl(DWORD dwTranslate, LPWSTR pchURLIn, LPWSTR* ppchURLOut) override;
    STDMETHODIMP FilterDataObject(IDataObject* pDO, IDataObject** ppDORet) override;

    // IServiceProvider: offers no services.
    STDMETHODIMP QueryService(REFGUID guidService, REFIID riid, void** ppvObject) override;

    // IOleCommandTarget: supports no commands, so the browser does its defaults.
    STDMETHODIMP QueryStatus(const GUID* pguidCmdGroup, ULONG cCmds, OLECMD prgCmds[],
                             OLECMDTEXT* pCmdText) override;
    STDMETHODIMP Exec(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD nCmdexecopt, VARIANT* pvaIn,
                      VARIANT* pvaOut) override;

    // ITranslateAccelerator (the window's message loop): key messages for the browser's windows
    // go to the browser's active object; S_OK when it took the key (the paint manager then does
    // not dispatch it), S_FALSE otherwise.
    LRESULT TranslateAccelerator(MSG* pMsg) override;

    ULONG GetRefCountForTesting() const { return static_cast<ULONG>(m_dwRef); }

protected:
    void OnControlCreated() override;
    void OnControlReleasing() override;
    HRESULT QueryHostInterface(REFIID riid, void** ppv) override;

    CWebBrowserEventHandler* m_pWebBrowserEventHandler = nullptr;

private:
    void RegisterAccelerator();
    void UnregisterAccelerator();

    LONG m_dwRef = 0;
    Microsoft::WRL::ComPtr<IWebBrowser2> m_pWebBrowser2;
    Microsoft::WRL::ComPtr<IConnectionPoint> m_pEventsConnection;
    DWORD m_dwEventsCookie = 0;
    CDuiString m_sHomePage;
    bool m_bAutoNavi = false;
    CPaintManagerUI* m_pAcceleratorManager = nullptr;
};
