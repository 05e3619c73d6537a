// CWebBrowserStandin: a development stand-in for the WebBrowser control, registered for its
// class id only inside the project's own Wine prefix. Toward its host it behaves as the real
// control does: OLE embedding and in-place activation through the client site, IWebBrowser2,
// the DWebBrowserEvents2 connection point with the real argument layout, and the host's
// IDocHostUIHandler (host info, context menu, key translation, window.external). Pages are
// fetched with WinINet, rendered plainly by CPageView and scripted with the system's JScript
// engine through a small DOM. It is not a web browser: no CSS, no frames, no history, no
// external scripts, and what a page asks to open in a new window that its host neither cancels
// nor supplies a browser for is not opened.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <ocidl.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <servprov.h>
#include <wrl/client.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HtmlDocument.h"

class CPageView;
class CScriptEngine;
class CWebBrowserStandin;
class FetchChannel;
struct FetchResult;

using Microsoft::WRL::ComPtr;

// Lets objects handed out to scripts and to accessibility clients outlive the browser safely:
// they reach the browser only while browser is set.
struct BrowserLink {
    CWebBrowserStandin* browser = nullptr;
};

// One loaded document. Script objects keep it weakly and act only while it is the current one.
struct PageState {
    std::wstring url;
    HtmlDocument doc;
    std::wstring charsetNote;
    std::unique_ptr<CScriptEngine> script;
    ComPtr<IDispatch> external;
    bool externalAsked = false;
    // onclick handlers set by scripts; the node is kept so its address names it.
    std::map<HtmlNode*, std::pair<std::shared_ptr<HtmlNode>, ComPtr<IDispatch>>> clickHandlers;
    ~PageState();
};

class CWebBrowserStandin : public IWebBrowser2,
                           public IOleObject,
                           public IOleInPlaceObject,
                           public IOleInPlaceActiveObject,
                           public IViewObject2,
                           public IPersistStreamInit,
                           public IOleControl,
                           public IProvideClassInfo2,
                           public IConnectionPointContainer,
                           public IServiceProvider {
public:
    CWebBrowserStandin();
    virtual ~CWebBrowserStandin();

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IDispatch (of IWebBrowser2), answered from the system's type library when it is there
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT* argErr) override;

    // IWebBrowser
    STDMETHODIMP GoBack() override;
    STDMETHODIMP GoForward() override;
    STDMETHODIMP GoHome() override;
    STDMETHODIMP GoSearch() override;
    STDMETHODIMP Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData, VARIANT* headers) override;
    STDMETHODIMP Refresh() override;
    STDMETHODIMP Refresh2(VARIANT* level) override;
    STDMETHODIMP Stop() override;
    STDMETHODIMP get_Application(IDispatch** value) override;
    STDMETHODIMP get_Parent(IDispatch** value) override;
    STDMETHODIMP get_Container(IDispatch** value) override;
    STDMETHODIMP get_Document(IDispatch** value) override;
    STDMETHODIMP get_TopLevelContainer(VARIANT_BOOL* value) override;
    STDMETHODIMP get_Type(BSTR* value) override;
    STDMETHODIMP get_Left(LONG* value) override;
    STDMETHODIMP put_Left(LONG value) override;
    STDMETHODIMP get_Top(LONG* value) override;
    STDMETHODIMP put_Top(LONG value) override;
    STDMETHODIMP get_Width(LONG* value) override;
    STDMETHODIMP put_Width(LONG value) override;
    STDMETHODIMP get_Height(LONG* value) override;
    STDMETHODIMP put_Height(LONG value) override;
    STDMETHODIMP get_LocationName(BSTR* value) override;
    STDMETHODIMP get_LocationURL(BSTR* value) override;
    STDMETHODIMP get_Busy(VARIANT_BOOL* value) override;
    // IWebBrowserApp
    STDMETHODIMP Quit() override;
    STDMETHODIMP ClientToWindow(int* cx, int* cy) override;
    STDMETHODIMP PutProperty(BSTR name, VARIANT value) override;
    STDMETHODIMP GetProperty(BSTR name, VARIANT* value) override;
    STDMETHODIMP get_Name(BSTR* value) override;
    STDMETHODIMP get_HWND(SHANDLE_PTR* value) override;
    STDMETHODIMP get_FullName(BSTR* value) override;
    STDMETHODIMP get_Path(BSTR* value) override;
    STDMETHODIMP get_Visible(VARIANT_BOOL* value) override;
    STDMETHODIMP put_Visible(VARIANT_BOOL value) override;
    STDMETHODIMP get_StatusBar(VARIANT_BOOL* value) override;
    STDMETHODIMP put_StatusBar(VARIANT_BOOL value) override;
    STDMETHODIMP get_StatusText(BSTR* value) override;
    STDMETHODIMP put_StatusText(BSTR value) override;
    STDMETHODIMP get_ToolBar(int* value) override;
    STDMETHODIMP put_ToolBar(int value) override;
    STDMETHODIMP get_MenuBar(VARIANT_BOOL* value) override;
    STDMETHODIMP put_MenuBar(VARIANT_BOOL value) override;
    STDMETHODIMP get_FullScreen(VARIANT_BOOL* value) override;
    STDMETHODIMP put_FullScreen(VARIANT_BOOL value) override;
    // IWebBrowser2
    STDMETHODIMP Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                           VARIANT* headers) override;
    STDMETHODIMP QueryStatusWB(OLECMDID cmd, OLECMDF* status) override;
    STDMETHODIMP ExecWB(OLECMDID cmd, OLECMDEXECOPT opt, VARIANT* in, VARIANT* out) override;
    STDMETHODIMP ShowBrowserBar(VARIANT* clsid, VARIANT* show, VARIANT* size) override;
    STDMETHODIMP get_ReadyState(READYSTATE* value) override;
    STDMETHODIMP get_Offline(VARIANT_BOOL* value) override;
    STDMETHODIMP put_Offline(VARIANT_BOOL value) override;
    STDMETHODIMP get_Silent(VARIANT_BOOL* value) override;
    STDMETHODIMP put_Silent(VARIANT_BOOL value) override;
    STDMETHODIMP get_RegisterAsBrowser(VARIANT_BOOL* value) override;
    STDMETHODIMP put_RegisterAsBrowser(VARIANT_BOOL value) override;
    STDMETHODIMP get_RegisterAsDropTarget(VARIANT_BOOL* value) override;
    STDMETHODIMP put_RegisterAsDropTarget(VARIANT_BOOL value) override;
    STDMETHODIMP get_TheaterMode(VARIANT_BOOL* value) override;
    STDMETHODIMP put_TheaterMode(VARIANT_BOOL value) override;
    STDMETHODIMP get_AddressBar(VARIANT_BOOL* value) override;
    STDMETHODIMP put_AddressBar(VARIANT_BOOL value) override;
    STDMETHODIMP get_Resizable(VARIANT_BOOL* value) override;
    STDMETHODIMP put_Resizable(VARIANT_BOOL value) override;

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP SetHostNames(LPCOLESTR app, LPCOLESTR obj) override;
    STDMETHODIMP Close(DWORD saveOption) override;
    STDMETHODIMP SetMoniker(DWORD which, IMoniker* mk) override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** mk) override;
    STDMETHODIMP InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
    STDMETHODIMP GetClipboardData(DWORD reserved, IDataObject** data) override;
    STDMETHODIMP DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent, LPCRECT rect) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override;
    STDMETHODIMP Update() override;
    STDMETHODIMP IsUpToDate() override;
    STDMETHODIMP GetUserClassID(CLSID* clsid) override;
    STDMETHODIMP GetUserType(DWORD form, LPOLESTR* type) override;
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** e) override;
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE* pal) override;

    // IOleWindow / IOleInPlaceObject / IOleInPlaceActiveObject
    STDMETHODIMP GetWindow(HWND* hwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override;
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT clip) override;
    STDMETHODIMP ReactivateAndUndo() override;
    STDMETHODIMP TranslateAccelerator(LPMSG msg) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
    STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
    STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frame) override;
    STDMETHODIMP EnableModeless(BOOL enable) override;

    // IViewObject2
    STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* td, HDC hdcTarget, HDC hdc,
                      LPCRECTL bounds, LPCRECTL wBounds, BOOL(STDMETHODCALLTYPE* cont)(ULONG_PTR),
                      ULONG_PTR contArg) override;
    STDMETHODIMP GetColorSet(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* td, HDC hdc,
                             LOGPALETTE** colors) override;
    STDMETHODIMP Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) override;
    STDMETHODIMP Unfreeze(DWORD freeze) override;
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* sink) override;
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* advf, IAdviseSink** sink) override;
    STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* td, LPSIZEL size) override;

    // IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID* clsid) override;
    STDMETHODIMP IsDirty() override;
    STDMETHODIMP Load(LPSTREAM stream) override;
    STDMETHODIMP Save(LPSTREAM stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
    STDMETHODIMP InitNew() override;

    // IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
    STDMETHODIMP OnMnemonic(MSG* msg) override;
    STDMETHODIMP OnAmbientPropertyChange(DISPID id) override;
    STDMETHODIMP FreezeEvents(BOOL freeze) override;

    // IProvideClassInfo2
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override;
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override;

    // IConnectionPointContainer (DWebBrowserEvents2 only)
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** e) override;
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** cp) override;

    // IServiceProvider
    STDMETHODIMP QueryService(REFGUID service, REFIID riid, void** ppv) override;

    // For the page view, the script objects and the accessibility object (browser thread only).
    std::shared_ptr<PageState> Page() const { return m_page; }
    std::shared_ptr<BrowserLink> Link() const { return m_link; }
    // A navigation asked for by the page: BeforeNavigate2 and the fetch run from the message
    // loop, never inside the script or window message that asked.
    void NavigateLater(const std::wstring& url, const std::string& postBody = std::string(),
                       const std::wstring& headers = std::wstring());
    void ReloadLater();
    void OpenWindowLater(const std::wstring& url);
    ComPtr<IDispatch> External();
    long StartTimer(IDispatch* callback, const std::wstring& code, UINT ms, bool repeat);
    void StopTimer(long id);
    void Alert(const std::wstring& text);
    void OnDomChanged();  // relayout soon
    // Runs the default action of an element (link, button, input) after its click handlers.
    void ClickElement(const std::shared_ptr<HtmlNode>& node);
    void SubmitForm(HtmlNode& form, HtmlNode* submitter);
    // The live value of a form element (its edit control's text when it has one).
    std::wstring ElementValue(HtmlNode& node);
    void SetElementValue(HtmlNode& node, const std::wstring& value);
    bool ElementChecked(HtmlNode& node);
    void SetElementChecked(HtmlNode& node, bool checked);
    void FocusElement(HtmlNode& node);
    // Gives a key message of the page to the host's TranslateAccelerator once; true when the
    // host took it.
    bool OfferKeyToHost(const MSG& msg);
    void ShowContextMenu(POINT screenPoint);
    void OnPageFocus(bool gotFocus);
    DWORD HostFlags() const { return m_hostFlags; }
    CPageView* View() const { return m_view.get(); }
    // Runs fn from the message loop (never nested in the current call).
    void Post(std::function<void()> fn);

private:
    static LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void RunPosted();
    void OnFetchDone();
    void OnTimer(UINT_PTR id);

    HRESULT StartNavigation(const std::wstring& url, const std::string& postBody, const std::wstring& headers,
                            bool fireBefore);
    void Complete(const FetchResult& result);
    void LoadDocument(const std::wstring& url, const std::wstring& html, bool reload);
    void RunPageScripts(const std::shared_ptr<PageState>& page);
    void RunScriptUrl(const std::wstring& url);
    void OpenWindowNow(const std::wstring& url);

    void FireEvent(DISPID id, DISPPARAMS* params);
    void FireBeforeNavigate2(const std::wstring& url, const std::string& postBody, const std::wstring& headers,
                             VARIANT_BOOL* cancel);
    void FireUrlEvent(DISPID id, const std::wstring& url);
    void FireNavigateError(const std::wstring& url, long status, VARIANT_BOOL* cancel);

    HRESULT ActivateInPlace(bool uiActivate, HWND parentHint, LPCRECT rect);
    void UIActivate();
    void DropPage();
    // Reads the host's flags from its IDocHostUIHandler, when it has one.
    void AskHostInfo();
    ITypeInfo* BrowserTypeInfo();

    // The event connection point: part of the browser object, sharing its reference count.
    class EventPoint : public IConnectionPoint {
    public:
        explicit EventPoint(CWebBrowserStandin* owner) : m_owner(owner) {}
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
        STDMETHODIMP_(ULONG) AddRef() override { return m_owner->AddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return m_owner->Release(); }
        STDMETHODIMP GetConnectionInterface(IID* iid) override;
        STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** cpc) override;
        STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
        STDMETHODIMP Unadvise(DWORD cookie) override;
        STDMETHODIMP EnumConnections(IEnumConnections** e) override;

    private:
        CWebBrowserStandin* m_owner;
    };
    friend class EventPoint;
    EventPoint m_eventPoint{this};

    std::atomic<ULONG> m_refs{1};
    std::shared_ptr<BrowserLink> m_link;
    HWND m_notify = nullptr;
    std::shared_ptr<FetchChannel> m_fetch;
    std::deque<std::function<void()>> m_posted;
    bool m_postPending = false;

    ComPtr<IOleClientSite> m_site;
    ComPtr<IOleInPlaceSite> m_inPlaceSite;
    ComPtr<IDocHostUIHandler> m_uiHandler;
    ComPtr<IOleInPlaceFrame> m_frame;
    ComPtr<IOleInPlaceUIWindow> m_uiWindow;
    ComPtr<IOleAdviseHolder> m_adviseHolder;
    ComPtr<IAdviseSink> m_viewSink;
    ComPtr<ITypeInfo> m_typeInfo;
    bool m_typeInfoTried = false;
    std::map<DWORD, ComPtr<IDispatch>> m_sinks;
    DWORD m_nextCookie = 1;
    bool m_inPlaceActive = false;
    bool m_uiActive = false;
    SIZEL m_extent = {5000, 3000};
    RECT m_rect = {0, 0, 0, 0};
    bool m_visible = true;
    bool m_silent = false;
    bool m_offline = false;
    bool m_registerAsBrowser = false;
    bool m_registerAsDropTarget = true;
    DWORD m_hostFlags = 0;
    bool m_hostInfoAsked = false;

    std::unique_ptr<CPageView> m_view;
    std::shared_ptr<PageState> m_page;
    unsigned m_serial = 0;
    bool m_busy = false;
    READYSTATE m_readyState = READYSTATE_UNINITIALIZED;
    std::wstring m_pendingUrl;
    std::string m_pendingPost;
    std::wstring m_pendingHeaders;
    bool m_pendingIsReload = false;
    std::wstring m_statusText;
    std::map<std::wstring, ComPtr<IUnknown>> m_properties;  // PutProperty/GetProperty

    struct Timer {
        std::weak_ptr<PageState> page;
        ComPtr<IDispatch> callback;
        std::wstring code;
        bool repeat = false;
    };
    std::map<UINT_PTR, Timer> m_timers;
    UINT_PTR m_nextTimer = 1000;
    int m_userAction = 0;  // > 0 while a click or key of the user is handled

    MSG m_lastOfferedKey = {};
    bool m_lastOfferedTaken = false;
};

HRESULT CreateWebBrowserStandin(REFIID riid, void** ppv);
HINSTANCE StandinModule();
