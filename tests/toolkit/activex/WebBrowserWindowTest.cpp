// The browser control in a real toolkit window, with the WebBrowser control registered in the
// test prefix: made while the skin is attached (or later when delayed), active in place in a
// child window over the control's rectangle, following position and visibility, sending its
// navigations to the window's handler, whose Cancel keeps the page from being fetched (checked in
// the service stand-in's request log), answering the browser's host questions through the
// handler, and letting go of the browser completely when it goes. Where the browser registered
// in the prefix is the project's stand-in (which loads and runs pages, unlike Wine's own control
// here) a few more tests follow pages end to end: window.external, window.open, Refresh.
#include <windows.h>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "FakeControl.h"
#include "OleForTests.h"
#include "WindowSearch.h"
#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "ToolkitForTests.h"
#include "activex/UIWebBrowser.h"
#include "tools/ScopedHandle.h"
#include "ui/WindowImplBase.h"

// A single log shared by the tests that register the fake control. They read its window, its count
// of live controls and the keys offered to it, and one of them sets askHostOnClose here. It stands
// outside the unnamed namespace, so it has external linkage.
FakeControlLog g_fake;

namespace {

// Initialising this variable registers the environment before the tests run. GoogleTest takes
// ownership of the object, so nothing here deletes it.
const auto* const g_oleEnvironment = ::testing::AddGlobalTestEnvironment(new TestSupport::OleForTests);

// Widens one char at a time without decoding, which is right for ASCII such as the addresses built
// here but not for UTF-8 text.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A path of this run only, so neither the stand-in's log nor the browser's cache mixes runs.
std::string UniquePath(const char* name) {
    // The process id separates runs, and the counter separates calls within one clock tick. The
    // prefix "/activex/" is 9 characters long, which the tests that call substr(9) rely on to cut
    // it off.
    static unsigned counter = 0;
    return "/activex/" + std::string(name) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount()) + "-" + std::to_string(++counter);
}

using TestSupport::LoggedCount;

// The toolkit's loop: windows of the toolkit get their keys through its pre-translation.
void PumpMessages(DWORD ms) { TestSupport::Pump(ms, TestSupport::ToolkitPumpOptions()); }

// Waits with the message loop running, because the browser needs its messages to make progress.
// Callers check the result, so a condition that is not met in time fails the test.
bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
    return TestSupport::PumpUntil(done, ms, TestSupport::ToolkitPumpOptions());
}

using TestSupport::RectInParent;

::testing::AssertionResult SameRect(const RECT& a, const RECT& b) {
    if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "{" << a.left << "," << a.top << "," << a.right << "," << a.bottom
                                         << "} is not {" << b.left << "," << b.top << "," << b.right << ","
                                         << b.bottom << "}";
}

// Reads the window's own style bit. IsWindowVisible also asks about the parents, and would say no
// for every child here because the test window stays hidden.
bool IsShown(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

// Collects the addresses of each event in order of arrival, and cancels nothing unless a test asks
// for it. The control is given a plain pointer to it, so the tests declare the handler before the
// window and it outlives the window object.
class RecordingHandler : public CWebBrowserEventHandler {
public:
    void NavigateComplete2(IDispatch*, VARIANT* url) override { completed.push_back(V_BSTR(url)); }
    void NewWindow3(IDispatch**, VARIANT_BOOL* cancel, DWORD, BSTR, BSTR url) override {
        newWindows.push_back(url);
        if (cancelNewWindows) *cancel = VARIANT_TRUE;
    }
    void BeforeNavigate2(IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                         VARIANT_BOOL* cancel) override {
        std::wstring text = V_BSTR(url);
        // Recorded before the decision to cancel, so Saw also finds navigations that were
        // cancelled.
        urls.push_back(text);
        // The check for empty is needed because find with an empty string matches at position 0 of
        // any text and would cancel every navigation.
        if (!cancelContaining.empty() && text.find(cancelContaining) != std::wstring::npos) *cancel = VARIANT_TRUE;
    }
    HRESULT GetExternal(IDispatch** ppDispatch) override {
        ++externalCalls;
        *ppDispatch = external;
        // An interface handed out through an out parameter carries a reference that the caller
        // releases. The external pointer itself is borrowed, so the handler does not release it.
        if (external) external->AddRef();
        return external ? S_OK : E_NOTIMPL;
    }
    HRESULT GetHostInfo(DOCHOSTUIINFO* pInfo) override {
        // The flags are added with OR, so whatever the caller had already set in dwFlags is kept.
        if (pInfo) pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_NO3DOUTERBORDER;
        return S_OK;
    }
    bool Saw(const std::wstring& part) const {
        for (const std::wstring& u : urls)
            if (u.find(part) != std::wstring::npos) return true;
        return false;
    }

    std::vector<std::wstring> urls, completed, newWindows;
    std::wstring cancelContaining;
    bool cancelNewWindows = false;
    IDispatch* external = nullptr;
    int externalCalls = 0;
};

// The page object a control hands out as window.external in the client's own derived control.
class ExternalObject : public IDispatch {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        *ppv = (riid == IID_IUnknown || riid == IID_IDispatch) ? this : nullptr;
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    // Counts but does not delete: the object is a local variable of its test, and refs starts at 1
    // for that owner.
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        // A page's call comes in two steps: the name is turned into kPing here, then Invoke
        // receives kPing with the arguments. Only a request for this single name succeeds;
        // otherwise each id is set to DISPID_UNKNOWN.
        if (count == 1 && names && names[0] && wcscmp(names[0], L"g_FunPing") == 0) {
            ids[0] = kPing;
            return S_OK;
        }
        for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        if (id != kPing) return DISP_E_MEMBERNOTFOUND;
        // A call with other arguments still succeeds but leaves no entry, so a test notices it by
        // what is missing from pinged.
        if (params && params->cArgs == 1 && V_VT(&params->rgvarg[0]) == VT_BSTR && V_BSTR(&params->rgvarg[0])) {
            pinged.push_back(V_BSTR(&params->rgvarg[0]));
        }
        return S_OK;
    }
    static const DISPID kPing = 777;
    ULONG refs = 1;
    std::vector<std::wstring> pinged;
};

// A browser control derived as the client's is, with tests' access to the release step.
class TestBrowserUI : public CWebBrowserUI {
public:
    using CWebBrowserUI::ReleaseControl;
    // Answers with the control itself and does not consult the handler. The AddRef is the caller's
    // reference, and it counts towards the total that has to fall to zero when the browser is
    // released.
    STDMETHODIMP GetExternal(IDispatch** ppDispatch) override {
        *ppDispatch = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
};

// A toolkit window whose skin text comes from the test. InitWindow looks up the element named
// "web" and notes whether its browser already exists at that moment. The pointers kept here are
// borrowed from the control tree and must not be used after the window object is gone.
class BrowserWindow : public WindowImplBase {
public:
    explicit BrowserWindow(std::wstring skin) : m_skin(std::move(skin)) {}

    CControlUI* control = nullptr;
    CWebBrowserUI* browser = nullptr;
    bool createdAtInit = false;
    IWebBrowser2* browserAtInit = nullptr;

protected:
    CDuiString GetSkinFileName() override { return CDuiString(m_skin.c_str()); }
    LPCTSTR GetWindowClassName() const override { return L"ActiveXTestWnd"; }
    void InitWindow() override {
        control = m_PaintManager.FindControl(L"web");
        // For a plain ActiveX element GetInterface gives null here, so browser stays null while
        // control is set.
        browser = control ? static_cast<CWebBrowserUI*>(control->GetInterface(L"WebBrowser")) : nullptr;
        if (browser) {
            createdAtInit = browser->IsCreated();
            // Asked for only when the browser already exists, because GetWebBrowser2 makes a
            // delayed one at once and would spoil the test of delayed creation.
            if (createdAtInit) browserAtInit = browser->GetWebBrowser2();
        }
    }
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        // Lets a skin choose the derived control by writing TestBrowser as the element name; for
        // other names it returns null.
        if (wcscmp(pstrClass, L"TestBrowser") == 0) return new TestBrowserUI;
        return nullptr;
    }
    // Does nothing, since the window object is a local variable of its test and goes with its
    // scope.
    void OnFinalMessage(HWND) override {}

private:
    std::wstring m_skin;
};

// Builds a 400 x 300 skin with an empty strip of 30 on top, so the tested element gets {0, 30,
// 400, 300}. The attributes are pasted in as they are and must already be valid XML. The default
// class id is that of the WebBrowser control; tests of the fake control pass another.
std::wstring Skin(const wchar_t* element, const wchar_t* attributes,
                  const wchar_t* clsid = L"{8856F961-340A-11D0-A96B-00C04FD705A2}") {
    return std::wstring(L"<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"400,300\">"
                        L"<VerticalLayout><HorizontalLayout height=\"30\" />"
                        L"<") +
           element + L" name=\"web\" clsid=\"" + clsid + L"\" " + attributes + L" /></VerticalLayout></Window>";
}

// about:blank lets the browser navigate at creation without a request to the service, so the
// request log holds just what a test asks for. With delaycreate off, the browser exists by the
// time InitWindow runs.
const wchar_t kUsualAttributes[] = L"homepage=\"about:blank\" autonavi=\"true\" delaycreate=\"false\" bordersize=\"0\"";

class WebBrowserWindowTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without OLE.
    void SetUp() override { ASSERT_TRUE(TestSupport::OleForTests::Ready()); }

    // Creates the (hidden) window and lays its skin out at 400 x 300.
    void Open(BrowserWindow& window) {
        // ASSERT_TRUE leaves this helper only, not the test that called it, which is why the tests
        // check window.browser again after Open.
        ASSERT_TRUE(window.Create(nullptr, L"activex test", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 400, 300));
        LayOut(window);
    }
    // The window stays hidden (showing one costs seconds under Xvfb without a window manager),
    // so it is laid out and painted into a memory DC instead of on screen.
    static void LayOut(BrowserWindow& window) {
        // Marks the layout as out of date, so that the WM_PRINTCLIENT below lays the controls out
        // as well as painting them.
        window.GetPaintManager()->NeedUpdate();
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        CScopedGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen, 400, 300));
        HGDIOBJ old = SelectObject(dc, bitmap.Get());
        SendMessageW(window.GetHWND(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first, then the bitmap is reset, and then the DC is deleted.
        SelectObject(dc, old);
        bitmap.Reset();
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        // Gives messages posted during creation and layout a chance to run before the test looks
        // at the result.
        PumpMessages(30);
    }
};

}  // namespace

TEST_F(WebBrowserWindowTest, BrowserIsMadeWithTheSkinAndActiveInPlaceOverTheControl) {
    BrowserWindow window(Skin(L"WebBrowser", kUsualAttributes));
    Open(window);
    ASSERT_NE(window.browser, nullptr);
    EXPECT_TRUE(window.createdAtInit);
    EXPECT_NE(window.browserAtInit, nullptr);
    EXPECT_STREQ(window.browser->GetClass(), L"WebBrowserUI");
    EXPECT_EQ(window.browser->GetInterface(L"WebBrowser"), window.browser);
    // The cast matters: GetInterface returns an untyped pointer, and the base part of an object
    // may lie at another address than the object itself.
    EXPECT_EQ(window.browser->GetInterface(L"ActiveX"), static_cast<CActiveXUI*>(window.browser));

    HWND child = window.browser->GetControlWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), window.GetHWND());
    EXPECT_TRUE(IsShown(child));
    const RECT expected = {0, 30, 400, 300};
    EXPECT_TRUE(SameRect(window.browser->GetPos(), expected));
    // With a border of 0 the child window covers exactly the control's rectangle: the strip takes
    // 0 to 30, and the rest runs from 30 to 300.
    EXPECT_TRUE(SameRect(RectInParent(child), expected));
    DestroyWindow(window.GetHWND());
}

TEST_F(WebBrowserWindowTest, BrowserWindowFollowsPositionBorderAndVisibility) {
    BrowserWindow window(Skin(L"WebBrowser", L"delaycreate=\"false\" bordersize=\"3\""));
    Open(window);
    ASSERT_NE(window.browser, nullptr);
    HWND child = window.browser->GetControlWindow();
    ASSERT_NE(child, nullptr);
    // The border is taken off each side: {0, 30, 400, 300} with 3 becomes {3, 33, 397, 297}.
    EXPECT_TRUE(SameRect(RectInParent(child), RECT{3, 33, 397, 297}));

    // No messages are pumped between the move and the check, so the child window has to follow
    // within SetPos: {10, 40, 210, 140} less 3 on each side is {13, 43, 207, 137}.
    window.browser->SetPos(RECT{10, 40, 210, 140});
    EXPECT_TRUE(SameRect(RectInParent(child), RECT{13, 43, 207, 137}));

    window.browser->SetVisible(false);
    EXPECT_FALSE(IsShown(child));
    window.browser->SetVisible(true);
    EXPECT_TRUE(IsShown(child));
    // The control was made visible again just before, so this hiding is the work of the second
    // visibility switch alone.
    window.browser->SetInternVisible(false);
    EXPECT_FALSE(IsShown(child));
    DestroyWindow(window.GetHWND());
}

TEST_F(WebBrowserWindowTest, DelayedBrowserIsMadeOnceTheLoopRunsOrWhenAskedFor) {
    BrowserWindow window(Skin(L"WebBrowser", L"delaycreate=\"true\""));
    Open(window);
    ASSERT_NE(window.browser, nullptr);
    EXPECT_FALSE(window.createdAtInit);
    EXPECT_TRUE(PumpUntil([&] { return window.browser->IsCreated(); }, 3000));
    EXPECT_NE(window.browser->GetControlWindow(), nullptr);
    DestroyWindow(window.GetHWND());

    BrowserWindow asked(Skin(L"WebBrowser", L"delaycreate=\"true\""));
    // Create is called directly because Open also pumps messages, and the running loop could make
    // the delayed browser before the test asks for it.
    ASSERT_TRUE(asked.Create(nullptr, L"activex test", WS_POPUP, 0, 0, 0, 400, 300));
    ASSERT_NE(asked.browser, nullptr);
    EXPECT_FALSE(asked.browser->IsCreated());
    EXPECT_NE(asked.browser->GetWebBrowser2(), nullptr);  // asking makes it at once
    EXPECT_TRUE(asked.browser->IsCreated());
    DestroyWindow(asked.GetHWND());
}

TEST_F(WebBrowserWindowTest, NavigationReachesTheHandlerAndCancelKeepsThePageFromBeingFetched) {
    // LoggedCount below zero means the service gave no answer. Checking this first matters, since
    // the test later takes a count of 0 as proof that a page was not fetched.
    ASSERT_GE(LoggedCount("/activex/probe"), 0) << "the service stand-in does not answer at "
                                                   << TestEnv::ServiceBase();
    RecordingHandler handler;
    BrowserWindow window(Skin(L"WebBrowser", kUsualAttributes));
    Open(window);
    ASSERT_NE(window.browser, nullptr);
    // UniquePath("cancelled") begins with this text and UniquePath("allowed") does not, so just
    // the first navigation is stopped.
    handler.cancelContaining = L"/activex/cancelled";
    window.browser->SetWebBrowserEventHandler(&handler);

    const std::string cancelled = UniquePath("cancelled");
    const std::string allowed = UniquePath("allowed");
    window.browser->Navigate2(Widen(TestEnv::ServiceUrl(cancelled)).c_str());
    EXPECT_TRUE(PumpUntil([&] { return handler.Saw(Widen(cancelled)); }, 5000));
    // A later navigation that is let through is fetched; by then a fetch of the cancelled one
    // would have shown up too.
    window.browser->Navigate2(Widen(TestEnv::ServiceUrl(allowed)).c_str());
    EXPECT_TRUE(PumpUntil([&] { return handler.Saw(Widen(allowed)); }, 5000));
    // The event comes before the request, so having seen the address is not enough and the log has
    // to be awaited. The extra 300 ms after it give a second or unwanted request time to show up
    // before the exact counts are checked.
    EXPECT_TRUE(PumpUntil([&] { return LoggedCount(allowed) > 0; }, 10000));
    PumpMessages(300);

    EXPECT_EQ(LoggedCount(cancelled), 0);
    EXPECT_EQ(LoggedCount(allowed), 1);
    ASSERT_FALSE(handler.urls.empty());
    // The handler was attached after the window had opened, and the first address it records has
    // to be the cancelled one, complete and unchanged.
    EXPECT_EQ(handler.urls.front(), Widen(TestEnv::ServiceUrl(cancelled)));
    // Detached before the window closes, so nothing that happens during shutdown adds to the
    // records.
    window.browser->SetWebBrowserEventHandler(nullptr);
    DestroyWindow(window.GetHWND());
}

TEST_F(WebBrowserWindowTest, HomePageIsOpenedWhenTheBrowserIsMadeOnlyWithAutoNavi) {
    ASSERT_GE(LoggedCount("/activex/probe"), 0) << "the service stand-in does not answer";
    const std::string withAuto = UniquePath("home-auto");
    const std::string withoutAuto = UniquePath("home-manual");
    // The joined text is a temporary that lives to the end of this declaration, long enough
    // because Skin copies it into the string it returns.
    BrowserWindow manual(Skin(L"WebBrowser", (L"delaycreate=\"false\" autonavi=\"false\" homepage=\"" +
                                              Widen(TestEnv::ServiceUrl(withoutAuto)) + L"\"").c_str()));
    // Opened before the automatic one, so by the time that page is in the log this browser has had
    // at least as long to fetch its own, and a count of 0 means something.
    Open(manual);
    BrowserWindow automatic(Skin(L"WebBrowser", (L"delaycreate=\"false\" autonavi=\"true\" homepage=\"" +
                                                 Widen(TestEnv::ServiceUrl(withAuto)) + L"\"").c_str()));
    Open(automatic);
    ASSERT_NE(automatic.browser, nullptr);
    EXPECT_TRUE(automatic.browser->IsAutoNavigation());
    EXPECT_EQ(std::wstring(automatic.browser->GetHomePage()), Widen(TestEnv::ServiceUrl(withAuto)));
    EXPECT_TRUE(PumpUntil([&] { return LoggedCount(withAuto) > 0; }, 10000));
    PumpMessages(200);
    EXPECT_EQ(LoggedCount(withoutAuto), 0);
    DestroyWindow(manual.GetHWND());
    DestroyWindow(automatic.GetHWND());
}

// The browser reaches its document host through the client site it was given, as every
// WebBrowser does before it asks for window.external or the host information.
TEST_F(WebBrowserWindowTest, BrowsersHostQuestionsReachTheHandlerThroughTheClientSite) {
    RecordingHandler handler;
    ExternalObject external;
    BrowserWindow window(Skin(L"WebBrowser", kUsualAttributes));
    Open(window);
    ASSERT_NE(window.browser, nullptr);
    handler.external = &external;
    window.browser->SetWebBrowserEventHandler(&handler);

    IOleObject* object = nullptr;
    // Takes the path a browser takes: from the control to the client site it was given, and from
    // there by QueryInterface to the document host. Each step returns a counted reference that the
    // end of the test gives back.
    ASSERT_EQ(window.browser->GetControl(IID_IOleObject, reinterpret_cast<void**>(&object)), S_OK);
    IOleClientSite* site = nullptr;
    ASSERT_EQ(object->GetClientSite(&site), S_OK);
    ASSERT_NE(site, nullptr);
    IDocHostUIHandler* docHost = nullptr;
    ASSERT_EQ(site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&docHost)), S_OK);

    IDispatch* got = nullptr;
    EXPECT_EQ(docHost->GetExternal(&got), S_OK);
    EXPECT_EQ(got, &external);
    EXPECT_EQ(handler.externalCalls, 1);
    // Gives back the reference that the handler's GetExternal added for its caller.
    if (got) got->Release();

    DOCHOSTUIINFO info = {};
    info.cbSize = sizeof(info);
    EXPECT_EQ(docHost->GetHostInfo(&info), S_OK);
    // The sum of the handler's three flags: 0x4 for no 3D border, 0x8 for no scroll bars and
    // 0x200000 for no outer 3D border.
    EXPECT_EQ(info.dwFlags, 0x20000Cu);

    window.browser->SetWebBrowserEventHandler(nullptr);
    // A pointer that is neither null nor valid shows that GetExternal resets its out parameter
    // even when it fails for want of a handler.
    got = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(docHost->GetExternal(&got), E_NOTIMPL);
    EXPECT_EQ(got, nullptr);

    IServiceProvider* services = nullptr;
    EXPECT_EQ(site->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&services)), S_OK);
    if (services) services->Release();
    IOleCommandTarget* commands = nullptr;
    EXPECT_EQ(site->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&commands)), S_OK);
    if (commands) commands->Release();

    // Given back before the window closes, because an open reference could keep the site or the
    // control alive beyond it.
    docHost->Release();
    site->Release();
    object->Release();
    DestroyWindow(window.GetHWND());
}

// Whether the browser registered in the test prefix is the project's stand-in, which runs page
// scripts (Wine's own control here has no HTML engine and runs none).
bool BrowserRunsPageScripts() {
    wchar_t value[MAX_PATH] = {};
    // RegQueryValueW counts in bytes, not characters: 260 characters of 2 bytes make 520.
    LONG size = sizeof(value);
    if (RegQueryValueW(HKEY_CLASSES_ROOT, L"CLSID\\{8856F961-340A-11D0-A96B-00C04FD705A2}\\InprocServer32", value,
                       &size) != ERROR_SUCCESS) {
        return false;
    }
    return wcsstr(value, L"BrowserStandin") != nullptr;
}

TEST_F(WebBrowserWindowTest, PageCallsReachTheExternalObjectTheHandlerHandsOut) {
    if (!BrowserRunsPageScripts()) GTEST_SKIP() << "the registered WebBrowser runs no page scripts";
    RecordingHandler handler;
    ExternalObject external;
    handler.external = &external;
    BrowserWindow window(Skin(L"WebBrowser", kUsualAttributes));
    Open(window);
    ASSERT_NE(window.browser, nullptr);
    window.browser->SetWebBrowserEventHandler(&handler);
    // substr(9) drops "/activex/" from the unique path, so the result has the form
    // "/activex/external-call/page-..." and is still new for each run.
    const std::string path = "/activex/external-call/" + UniquePath("page").substr(9);
    window.browser->Navigate2(Widen(TestEnv::ServiceUrl(path)).c_str());
    EXPECT_TRUE(PumpUntil([&] { return !external.pinged.empty(); }, 10000));
    // How often the browser asks for the external object is its own affair, so at least once is
    // enough; the call from the page, however, must arrive exactly once.
    EXPECT_GE(handler.externalCalls, 1);
    EXPECT_EQ(external.pinged, std::vector<std::wstring>{L"from page"});
    window.browser->SetWebBrowserEventHandler(nullptr);
    DestroyWindow(window.GetHWND());
}

TEST_F(WebBrowserWindowTest, PagesNewWindowReachesTheHandlerAndItsCancelOpensNothing) {
    if (!BrowserRunsPageScripts()) GTEST_SKIP() << "the registered WebBrowser runs no page scripts";
    RecordingHandler handler;
    handler.cancelNewWindows = true;
    BrowserWindow window(Skin(L"WebBrowser", kUsualAttributes));
    Open(window);
    ASSERT_NE(window.browser, nullptr);
    window.browser->SetWebBrowserEventHandler(&handler);
    // The page and its popup share this tail, so the popup's address is known in advance and can
    // be looked for in both the event and the request log.
    const std::string rest = UniquePath("w").substr(9);
    const std::string page = "/activex/open-window/" + rest;
    const std::string popup = "/activex/popup/" + rest;
    window.browser->Navigate2(Widen(TestEnv::ServiceUrl(page)).c_str());
    EXPECT_TRUE(PumpUntil([&] { return !handler.newWindows.empty(); }, 10000));
    // NewWindow3 and NavigateComplete2 are awaited separately, so the test does not depend on
    // which comes first. The pause after them leaves time for a second event or a stray popup
    // request.
    EXPECT_TRUE(PumpUntil([&] { return !handler.completed.empty(); }, 5000));
    PumpMessages(300);
    ASSERT_EQ(handler.newWindows.size(), 1u);
    EXPECT_NE(handler.newWindows[0].find(Widen(popup)), std::wstring::npos) << std::string(
        handler.newWindows[0].begin(), handler.newWindows[0].end());
    ASSERT_FALSE(handler.completed.empty());
    EXPECT_EQ(handler.completed[0], Widen(TestEnv::ServiceUrl(page)));
    EXPECT_EQ(LoggedCount(page), 1);
    // The page was fetched once and the popup not at all, so the handler's Cancel stopped the
    // request as well as the window.
    EXPECT_EQ(LoggedCount(popup), 0);
    window.browser->SetWebBrowserEventHandler(nullptr);
    DestroyWindow(window.GetHWND());
}

TEST_F(WebBrowserWindowTest, RefreshLoadsTheCurrentPageAgain) {
    if (!BrowserRunsPageScripts()) GTEST_SKIP() << "the registered WebBrowser shows no pages";
    RecordingHandler handler;
    BrowserWindow window(Skin(L"WebBrowser", kUsualAttributes));
    Open(window);
    ASSERT_NE(window.browser, nullptr);
    window.browser->SetWebBrowserEventHandler(&handler);
    const std::string page = UniquePath("refresh");
    window.browser->Navigate2(Widen(TestEnv::ServiceUrl(page)).c_str());
    // Has to succeed before Refresh is called, since there must be a current page to load again.
    ASSERT_TRUE(PumpUntil([&] { return !handler.completed.empty(); }, 10000));
    window.browser->Refresh();
    // The first load accounts for one entry in the log, so a second one is the sign of the
    // refresh.
    EXPECT_TRUE(PumpUntil([&] { return LoggedCount(page) >= 2; }, 10000));
    window.browser->SetWebBrowserEventHandler(nullptr);
    DestroyWindow(window.GetHWND());
}

TEST_F(WebBrowserWindowTest, DerivedControlHandsThePageItsOwnExternalObject) {
    RecordingHandler handler;
    BrowserWindow window(Skin(L"TestBrowser", kUsualAttributes));
    Open(window);
    ASSERT_NE(window.browser, nullptr);
    window.browser->SetWebBrowserEventHandler(&handler);
    // The control is its own document host, so the call goes through the virtual function and
    // reaches the override in TestBrowserUI.
    IDocHostUIHandler* docHost = window.browser;
    IDispatch* got = nullptr;
    EXPECT_EQ(docHost->GetExternal(&got), S_OK);
    EXPECT_EQ(got, static_cast<IDispatch*>(window.browser));
    // The handler is attached but must not be asked, as the derived control's answer replaces the
    // one that goes through the handler.
    EXPECT_EQ(handler.externalCalls, 0);
    if (got) got->Release();
    DestroyWindow(window.GetHWND());
}

TEST_F(WebBrowserWindowTest, ReleasingTheBrowserDropsEveryReferenceAndItsWindow) {
    // Taken as a starting value, so the test compares with what was there before and does not
    // assume that no other site is alive.
    LONG sitesBefore = CActiveXHost::LiveSiteCountForTesting();
    BrowserWindow window(Skin(L"TestBrowser", kUsualAttributes));
    Open(window);
    // The cast holds because the skin names TestBrowser, for which CreateControl makes a
    // TestBrowserUI.
    auto* browser = static_cast<TestBrowserUI*>(window.browser);
    ASSERT_NE(browser, nullptr);
    HWND child = browser->GetControlWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_GT(browser->GetRefCountForTesting(), 0u);  // the browser holds its sink and host

    browser->ReleaseControl();
    PumpMessages(50);
    EXPECT_FALSE(browser->IsCreated());
    // A released browser is not made again on request, unlike a delayed one that has not been
    // created yet.
    EXPECT_EQ(browser->GetWebBrowser2(), nullptr);
    EXPECT_FALSE(IsWindow(child));
    // Zero means that the browser let go of both its event sink and its host; a reference left
    // over would show up here.
    EXPECT_EQ(browser->GetRefCountForTesting(), 0u);
    EXPECT_EQ(CActiveXHost::LiveSiteCountForTesting(), sitesBefore);
    DestroyWindow(window.GetHWND());
}

TEST_F(WebBrowserWindowTest, ClosingTheWindowTakesTheBrowserDown) {
    LONG sitesBefore = CActiveXHost::LiveSiteCountForTesting();
    {
        RecordingHandler handler;
        BrowserWindow window(Skin(L"WebBrowser", kUsualAttributes));
        Open(window);
        ASSERT_NE(window.browser, nullptr);
        window.browser->SetWebBrowserEventHandler(&handler);
        // The window is destroyed directly after this call with no pumping in between, so the
        // browser is taken down with a navigation just begun and the handler still attached.
        window.browser->Navigate2(Widen(TestEnv::ServiceUrl(UniquePath("closing"))).c_str());
        DestroyWindow(window.GetHWND());
        PumpMessages(100);
    }
    // Checked after the block, when the window object and its control tree are gone as well.
    EXPECT_EQ(CActiveXHost::LiveSiteCountForTesting(), sitesBefore);
}

TEST_F(WebBrowserWindowTest, ActiveXElementHostsAnyWindowedControlByClassId) {
    // Declared outside the block so that the registration lasts longer than the window that hosts
    // the control.
    FakeControlRegistration registration;
    ASSERT_TRUE(registration.ok());
    {
        BrowserWindow window(Skin(L"ActiveX", L"delaycreate=\"false\" bordersize=\"1\"",
                                  L"{5E1C7A93-2B4D-4C6E-8F01-3A9B7C5D1E24}"));
        Open(window);
        ASSERT_NE(window.control, nullptr);
        EXPECT_EQ(window.browser, nullptr);
        EXPECT_STREQ(window.control->GetClass(), L"ActiveXUI");
        auto* activeX = static_cast<CActiveXUI*>(window.control->GetInterface(L"ActiveX"));
        ASSERT_NE(activeX, nullptr);
        EXPECT_TRUE(activeX->IsCreated());
        EXPECT_TRUE(IsEqualCLSID(activeX->GetClisd(), CLSID_FakeControl));
        IOleInPlaceObject* inPlace = nullptr;
        EXPECT_EQ(activeX->GetControl(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)), S_OK);
        if (inPlace) inPlace->Release();
        EXPECT_EQ(activeX->GetControlWindow(), g_fake.window);
        EXPECT_EQ(activeX->GetHostWindow(), window.GetHWND());
        // The border of 1 turns {0, 30, 400, 300} into {1, 31, 399, 299}, the same rule as for the
        // browser element.
        EXPECT_TRUE(SameRect(RectInParent(g_fake.window), RECT{1, 31, 399, 299}));
        DestroyWindow(window.GetHWND());
    }
    EXPECT_EQ(g_fake.liveControls, 0);
}

TEST_F(WebBrowserWindowTest, BrowserShuttingDownWithItsWindowNoLongerCallsTheHandler) {
    FakeControlRegistration registration;
    ASSERT_TRUE(registration.ok());
    // Makes the fake control turn to its host while it is being closed, the moment at which a
    // handler must no longer be reached.
    g_fake.askHostOnClose = true;
    RecordingHandler handler;
    ExternalObject external;
    handler.external = &external;
    {
        // The class id puts the fake control inside a WebBrowser element, so the element's own
        // host code runs while the log shows what the control experienced.
        BrowserWindow window(
            Skin(L"WebBrowser", L"delaycreate=\"false\"", L"{5E1C7A93-2B4D-4C6E-8F01-3A9B7C5D1E24}"));
        Open(window);
        ASSERT_NE(window.browser, nullptr);
        window.browser->SetWebBrowserEventHandler(&handler);
        // The handler is left attached on purpose: the control itself has to stop using it during
        // shutdown.
        DestroyWindow(window.GetHWND());
    }
    EXPECT_EQ(g_fake.liveControls, 0);
    EXPECT_EQ(handler.externalCalls, 0);
    // The control's question on closing gets no answer from the host, which goes with the
    // handler's count of 0 above.
    EXPECT_EQ(g_fake.hostAnswersOnClose, 0);
}

TEST_F(WebBrowserWindowTest, KeysForTheBrowsersWindowsGoToItsActiveObjectFromTheMessageLoop) {
    FakeControlRegistration registration;
    ASSERT_TRUE(registration.ok());
    {
        BrowserWindow window(
            Skin(L"WebBrowser", L"delaycreate=\"false\"", L"{5E1C7A93-2B4D-4C6E-8F01-3A9B7C5D1E24}"));
        Open(window);
        ASSERT_NE(window.browser, nullptr);
        ASSERT_TRUE(window.browser->IsCreated());
        ASSERT_NE(g_fake.window, nullptr);

        // The fake control takes F5 and declines A, so the result of TranslateMessage shows
        // whether the control's answer is passed on to the loop.
        MSG taken = {g_fake.window, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
        MSG notTaken = {g_fake.window, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
        MSG notAKey = {g_fake.window, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
        MSG otherWindow = {window.GetHWND(), WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
        EXPECT_TRUE(CPaintManagerUI::TranslateMessage(&taken));
        EXPECT_FALSE(CPaintManagerUI::TranslateMessage(&notTaken));
        CPaintManagerUI::TranslateMessage(&notAKey);
        CPaintManagerUI::TranslateMessage(&otherWindow);
        // Of the four messages just two are offered: F5 and A for the control's window. The mouse
        // move is no key, and the last F5 belongs to the toolkit's own window. A declined key
        // still counts as offered.
        EXPECT_EQ(g_fake.keysOffered, 2);
        DestroyWindow(window.GetHWND());
    }
    // The control tree, and with it the hosted control, goes with the window object.
    EXPECT_EQ(g_fake.liveControls, 0);
}
