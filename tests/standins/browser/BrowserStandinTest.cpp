/*
 * Runs the browser control in a real host window and checks it from three sides: the events and
 * callbacks the host recorded, the requests the service logged, and the element values read
 * through accessibility. A test sets the host's answers first, loads a page, acts on it, and pumps
 * messages until the expected event arrives. Each test uses its own case name in the URL, because
 * the request counts are looked up by path. Where nothing may happen, the test pumps for a fixed
 * time before it looks at the log.
 */
#include <windows.h>
#include <exdispid.h>

#include <gtest/gtest.h>

#include "Accessibility.h"
#include "BrowserTestHost.h"
#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "WindowSearch.h"
#include "tools/ScopedHandle.h"

namespace {

// Widens byte by byte, which is right for ASCII only; URLs with other characters are passed
// percent-encoded.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Full URL of a test page; case names keep tests' requests apart in the service log.
std::wstring PageUrl(const std::string& testCase, const std::string& page) {
    return Wide(TestEnv::ServiceUrl("/browser-test/" + testCase + "/" + page));
}

std::string PagePath(const std::string& testCase, const std::string& page) {
    return "/browser-test/" + testCase + "/" + page;
}

// Also serves as the cancelNavigation callback: it picks out the hand-over URL and lets the
// ordinary pages load.
bool HasUidAndToken(const std::wstring& url) {
    return url.find(L"uid=") != std::wstring::npos && url.find(L"token=") != std::wstring::npos;
}

class BrowserStandin : public ::testing::Test {
protected:

    // OLE must be up on this thread before the host creates and activates the control. A failed
    // assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        host = std::make_unique<BrowserTestHost>();
        ASSERT_TRUE(host->Create()) << "no control registered for the WebBrowser class id";
    }
    void TearDown() override {
        // The host holds COM pointers, so it goes before OLE is shut down.
        host.reset();
        OleUninitialize();
    }

    void Load(const std::wstring& url) {
        // Old events are dropped first; otherwise a DocumentComplete from an earlier load of the
        // same URL would end the wait at once. The assertions leave only this helper, so a test
        // goes on after a failed load.
        host->events.clear();
        ASSERT_TRUE(host->Navigate(url));
        ASSERT_TRUE(host->WaitForDocument(url)) << "page did not load: " << url;
    }

    // Looks through all events since the last clear, so one that arrived before the call counts
    // too. The URL matches on any part of it.
    bool WaitForEvent(DISPID id, const std::wstring& urlPart, DWORD ms = 10000) {
        return host->PumpUntil(
            [&]() {
                for (const auto& e : host->events) {
                    if (e.id == id && e.url.find(urlPart) != std::wstring::npos) return true;
                }
                return false;
            },
            ms);
    }

    void Click(const std::wstring& id) {
        ASSERT_TRUE(TestSupport::HasChildNamed(host->PageWindow(), id)) << "no element " << id;
        ASSERT_TRUE(TestSupport::ClickByName(host->PageWindow(), id));
    }

    void Fill(const std::wstring& id, const std::wstring& value) {
        ASSERT_TRUE(TestSupport::HasChildNamed(host->PageWindow(), id)) << "no element " << id;
        EXPECT_TRUE(TestSupport::FillByName(host->PageWindow(), id, value));
    }

    std::unique_ptr<BrowserTestHost> host;
};

TEST_F(BrowserStandin, Registration_WebBrowserClassIdLoadsTheStandinDll) {
    EXPECT_NE(GetModuleHandleW(L"BrowserStandin.dll"), nullptr);
    // The control has to have asked for the host's UI settings while it was being created.
    EXPECT_GE(host->getHostInfoCalls, 1);
    ASSERT_NE(host->PageWindow(), nullptr);
    EXPECT_TRUE(IsChild(host->Window(), host->PageWindow()));
}

TEST_F(BrowserStandin, LocationAssign_FiresBeforeNavigate2AndACancelledTargetIsNeverFetched) {
    struct Case {
        const char* name;
        bool cancel;
        int expectedFetches;
    } cases[] = {{"assign-cancel", true, 0}, {"assign-go", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->events.clear();
        bool cancel = c.cancel;
        // The flag is captured by value because the callback stays in the host after this round's
        // local is gone. The start page has no uid or token, so it loads in both rounds.
        host->cancelNavigation = [cancel](const std::wstring& url) { return cancel && HasUidAndToken(url); };
        Load(PageUrl(c.name, "assign"));
        std::wstring target = PageUrl(c.name, "target?uid=7&token=abc");
        ASSERT_TRUE(WaitForEvent(DISPID_BEFORENAVIGATE2, target));
        // A fetch that should not happen can only be ruled out after some time, hence 800 ms. In
        // the other round the wait for the document does that work.
        host->Pump(c.cancel ? 800 : 0);
        if (!c.cancel) {
            ASSERT_TRUE(host->WaitForDocument(target));
        }
        EXPECT_EQ(TestSupport::LoggedCount(PagePath(c.name, "target")), c.expectedFetches);
        EXPECT_EQ(TestSupport::LoggedCount(PagePath(c.name, "assign")), 1);
        const RecordedEvent* before = host->LastEvent(DISPID_BEFORENAVIGATE2);
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(before->url, target);
        EXPECT_TRUE(before->pDispIsBrowser);
        // Types are recorded in the order of rgvarg, which is last parameter first: Cancel leads
        // and the browser's dispatch pointer ends the list.
        const std::vector<VARTYPE> layout = {VT_BYREF | VT_BOOL,    VT_BYREF | VT_VARIANT, VT_BYREF | VT_VARIANT,
                                             VT_BYREF | VT_VARIANT, VT_BYREF | VT_VARIANT, VT_BYREF | VT_VARIANT,
                                             VT_DISPATCH};
        EXPECT_EQ(before->types, layout);
        const RecordedEvent* complete = host->LastEvent(DISPID_NAVIGATECOMPLETE2);
        ASSERT_NE(complete, nullptr);
        // After a cancel, the last completed navigation is still that of the start page.
        EXPECT_EQ(complete->url == target, !c.cancel);
        std::wstring location;
        BSTR b = nullptr;
        host->Browser()->get_LocationURL(&b);
        if (b) location.assign(b, SysStringLen(b));
        SysFreeString(b);
        EXPECT_EQ(location, c.cancel ? PageUrl(c.name, "assign") : target);
    }
}

TEST_F(BrowserStandin, WindowOpen_FiresNewWindow3AndOpensNothingItself) {
    for (bool cancel : {true, false}) {
        std::string name = cancel ? "open-cancel" : "open-keep";
        SCOPED_TRACE(name);
        host->events.clear();
        host->cancelNewWindow = [cancel](const std::wstring&) { return cancel; };
        Load(PageUrl(name, "open"));
        std::wstring popup = PageUrl(name, "popup?from=open");
        ASSERT_TRUE(WaitForEvent(DISPID_NEWWINDOW3, popup));
        // Gives an unwanted popup request time to reach the log, whether or not the host
        // cancelled.
        host->Pump(500);
        const RecordedEvent* e = host->LastEvent(DISPID_NEWWINDOW3);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->url, popup);
        EXPECT_EQ(e->context, PageUrl(name, "open"));
        // Last parameter first again: URL, context URL, flags, Cancel, and the slot for a new
        // browser object.
        const std::vector<VARTYPE> layout = {VT_BSTR, VT_BSTR, VT_I4, VT_BYREF | VT_BOOL, VT_BYREF | VT_DISPATCH};
        EXPECT_EQ(e->types, layout);
        EXPECT_EQ(TestSupport::LoggedCount(PagePath(name, "popup")), 0);
        // The one navigation is the load of the opening page; the popup must not add another.
        EXPECT_EQ(host->CountEvents(DISPID_BEFORENAVIGATE2), 1u);
    }
}

TEST_F(BrowserStandin, External_PageCallsReachTheHostsDispatchByName) {
    // Set before the load, because the page asks for it while it loads.
    host->autoLogin = true;
    Load(PageUrl("external", "external"));
    // An id is 500 plus the function's place in the host's name table, so g_FunMin at place 1 has
    // 501. The arguments are compared as text, in the order the page passed them.
    ASSERT_EQ(host->externalCalls.size(), 4u);
    EXPECT_EQ(host->externalCalls[0].name, L"g_FunMin");
    EXPECT_EQ(host->externalCalls[0].id, 501);
    EXPECT_TRUE(host->externalCalls[0].args.empty());
    EXPECT_EQ(host->externalCalls[1].name, L"g_FunSetAutoLogin");
    EXPECT_EQ(host->externalCalls[1].args, std::vector<std::wstring>{L"1"});
    EXPECT_EQ(host->externalCalls[2].id, 503);
    EXPECT_EQ(host->externalCalls[3].name, L"g_FunClockTip");
    EXPECT_EQ(host->externalCalls[3].args, (std::vector<std::wstring>{L"12", L"34", L"600"}));
    EXPECT_EQ(host->ValueOf(L"auto"), L"true");
    EXPECT_EQ(host->ValueOf(L"wrongcase"), L"error");  // names are case-sensitive
    // One request for the external object has to serve all the calls of the page.
    EXPECT_EQ(host->getExternalCalls, 1);
}

// Gives a page control the keyboard focus; other test programs' windows on the same display may
// hold the activation, so the host window is brought forward first.
bool FocusControl(BrowserTestHost& host, HWND control) {
    return host.PumpUntil(
        [&]() {
            // Tested before anything is changed, so repeated polling does not disturb a focus that
            // is already right.
            if (GetFocus() == control) return true;
            SetForegroundWindow(host.Window());
            SetActiveWindow(host.Window());
            SetFocus(control);
            return GetFocus() == control;
        },
        3000);
}

HWND NthEdit(HWND page, int n) { return TestSupport::NthChild(page, L"Edit", n); }

TEST_F(BrowserStandin, Keys_AKeyInThePageReachesTheHostsTranslateAcceleratorOnce) {
    for (bool hostLoop : {false, true}) {
        SCOPED_TRACE(hostLoop ? "host loop translates" : "plain loop");
        host->hostLoopTranslates = hostLoop;
        host->events.clear();
        Load(PageUrl(hostLoop ? "keys-loop" : "keys-plain", "keys"));
        HWND first = NthEdit(host->PageWindow(), 0);
        ASSERT_NE(first, nullptr);
        // Cleared after the load so that just the two posted keys are counted.
        host->translatedKeys.clear();
        PostMessageW(first, WM_KEYDOWN, 'A', 0x001E0001);
        // Bit 29 of the last argument says that Alt is held, as Windows does for a system key.
        PostMessageW(first, WM_SYSKEYDOWN, 'X', 0x202D0001);  // Alt+X
        host->Pump(300);
        // Two keys, two entries: when the host's loop translates as well, a key must not be
        // reported a second time by the page window.
        ASSERT_EQ(host->translatedKeys.size(), 2u);
        EXPECT_EQ(host->translatedKeys[0].message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(host->translatedKeys[0].wParam, static_cast<WPARAM>('A'));
        EXPECT_EQ(host->translatedKeys[0].hwnd, first);
        EXPECT_EQ(host->translatedKeys[1].message, static_cast<UINT>(WM_SYSKEYDOWN));
    }
}

TEST_F(BrowserStandin, Keys_TabMovesFocusAndEnterPressesUnlessTheHostTakesTheKey) {
    for (HRESULT answer : {S_FALSE, S_OK}) {
        // S_FALSE tells the control that the host did not use the key, and S_OK that it did, so
        // Tab and Enter should work in the first round only.
        bool pageGetsKeys = answer == S_FALSE;
        SCOPED_TRACE(pageGetsKeys ? "host leaves keys to the page" : "host takes keys");
        host->acceleratorAnswer = answer;
        host->events.clear();
        Load(PageUrl(pageGetsKeys ? "tab-page" : "tab-host", "keys"));
        HWND first = NthEdit(host->PageWindow(), 0);
        HWND second = NthEdit(host->PageWindow(), 1);
        HWND button = FindWindowExW(host->PageWindow(), nullptr, L"Button", nullptr);
        ASSERT_TRUE(first && second && button);
        // Another test program's window may take the activation meanwhile (the focus then
        // leaves the page's fields): such a round tells nothing and is run again.
        HWND focused = nullptr;
        // Ends as soon as either field has the focus, since both are real answers: second means
        // Tab worked, first means it was held back. A round in which another window was in front
        // leaves null and is repeated, ten times at most.
        for (int round = 0; round < 10 && focused != first && focused != second; ++round) {
            ASSERT_TRUE(FocusControl(*host, first));
            PostMessageW(first, WM_KEYDOWN, VK_TAB, 0x000F0001);
            host->Pump(200);
            focused = GetForegroundWindow() == host->Window() ? GetFocus() : nullptr;
        }
        EXPECT_EQ(focused, pageGetsKeys ? second : first);
        PostMessageW(button, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        host->Pump(200);
        // The button's action writes "pressed" into the first field, so an empty field shows that
        // Enter did not get through.
        EXPECT_EQ(host->ValueOf(L"first"), pageGetsKeys ? L"pressed" : L"");
    }
}

TEST_F(BrowserStandin, Redirect_NavigateComplete2ReportsTheFinalUrl) {
    std::wstring start = PageUrl("redirect", "redirect");
    std::wstring landing = PageUrl("redirect", "landing?via=redirect");
    // Load is not used here, as it would wait for the start URL, while the document is expected
    // under the landing URL.
    ASSERT_TRUE(host->Navigate(start));
    ASSERT_TRUE(host->WaitForDocument(landing));
    const RecordedEvent* complete = host->LastEvent(DISPID_NAVIGATECOMPLETE2);
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->url, landing);
    EXPECT_TRUE(complete->pDispIsBrowser);
    // The redirect is followed inside one navigation, so the host is asked once.
    EXPECT_EQ(host->CountEvents(DISPID_BEFORENAVIGATE2), 1u);
    BSTR b = nullptr;
    host->Browser()->get_LocationURL(&b);
    EXPECT_EQ(std::wstring(b ? b : L""), landing);
    SysFreeString(b);
    READYSTATE state = READYSTATE_UNINITIALIZED;
    host->Browser()->get_ReadyState(&state);
    EXPECT_EQ(state, READYSTATE_COMPLETE);
}

TEST_F(BrowserStandin, LoginPage_FilledAndClickedByIdEndsInAHandOverUrl) {
    // Stops the hand-over URL, so the login page stays loaded for the link clicks further down.
    host->cancelNavigation = HasUidAndToken;
    Load(PageUrl("login", "login"));
    BSTR title = nullptr;
    host->Browser()->get_LocationName(&title);
    EXPECT_EQ(std::wstring(title ? title : L""), L"登录 Kelvo游戏盒子");
    SysFreeString(title);
    Fill(L"user", L"玩家01");
    Fill(L"password", L"secret");
    Click(L"loginbtn");
    // The name goes out as percent-encoded UTF-8 with the digits left as they are. The token
    // follows the password's length: "secret" gives t6 here, and "abc" gives t3 in the
    // cross-process test.
    std::wstring handOver = PageUrl("login", "done?uid=%E7%8E%A9%E5%AE%B601&token=t6");
    ASSERT_TRUE(WaitForEvent(DISPID_BEFORENAVIGATE2, handOver));
    EXPECT_EQ(host->LastEvent(DISPID_BEFORENAVIGATE2)->url, handOver);
    host->Pump(300);
    EXPECT_EQ(TestSupport::LoggedCount(PagePath("login", "done")), 0);

    Click(L"jslink");  // a javascript: link runs in the page
    // The result of the wait is ignored on purpose; the check below reports the value that was
    // really there.
    host->PumpUntil([&]() { return host->ValueOf(L"user") == L"从链接"; }, 2000);
    EXPECT_EQ(host->ValueOf(L"user"), L"从链接");

    Click(L"qqlink");  // target=_blank
    ASSERT_TRUE(WaitForEvent(DISPID_NEWWINDOW3, PageUrl("login", "tencent-login")));

    // This URL carries no uid or token, so the callback lets it pass and the page is replaced.
    Click(L"reglink");
    ASSERT_TRUE(host->WaitForDocument(PageUrl("login", "register")));
    EXPECT_EQ(TestSupport::LoggedCount(PagePath("login", "register")), 1);
}

TEST_F(BrowserStandin, Forms_SubmitTheirFieldsByGetAndPost) {
    Load(PageUrl("form", "form"));
    Click(L"go");
    // Form encoding: a space becomes a plus, the ampersand inside a value becomes %26, and the
    // pressed button adds its own pair, go=Go.
    std::wstring search = PageUrl("form", "search?q=%E4%B8%AD+%E6%96%87&h=x%26y&go=Go");
    ASSERT_TRUE(host->WaitForDocument(search));
    EXPECT_EQ(TestSupport::LoggedCount(PagePath("form", "search")), 1);

    // The first submit left the form page, so it is loaded again for the second form.
    Load(PageUrl("form", "form"));
    Click(L"pgo");
    ASSERT_TRUE(host->WaitForDocument(PageUrl("form", "post")));
    std::string entry = TestSupport::LastLogged(PagePath("form", "post"));
    EXPECT_NE(entry.find("\"POST\""), std::string::npos) << entry;
    EXPECT_NE(entry.find("pq=a+b"), std::string::npos) << entry;
}

TEST_F(BrowserStandin, NavigateError_ReportsTheServersStatus) {
    std::wstring url = Wide(TestEnv::ServiceUrl("/status/500/browser-test-error"));
    ASSERT_TRUE(host->Navigate(url));
    ASSERT_TRUE(WaitForEvent(DISPID_NAVIGATEERROR, url));
    EXPECT_EQ(host->LastEvent(DISPID_NAVIGATEERROR)->status, 500);
    EXPECT_TRUE(host->WaitForDocument(url));  // not cancelled: the error page is shown
}

TEST_F(BrowserStandin, Timers_SetTimeoutRunsItsFunction) {
    Load(PageUrl("timer", "timer"));
    // Nothing is clicked here; the second page can only come from the timer.
    EXPECT_TRUE(host->WaitForDocument(PageUrl("timer", "later"), 5000));
}

TEST_F(BrowserStandin, MalformedPage_LoadsAndKeepsItsElements) {
    Load(PageUrl("malformed", "malformed"));
    EXPECT_EQ(host->ValueOf(L"i"), L"ok");
    EXPECT_NE(host->ValueOf(L"after").find(L"after & 中"), std::wstring::npos);
}

TEST_F(BrowserStandin, ContextMenu_AsksTheHostFirst) {
    Load(PageUrl("context", "landing"));
    RECT r;
    GetWindowRect(host->PageWindow(), &r);
    // Sent rather than posted, so the handler has run by the time the count is read. The position
    // is in screen coordinates, as this message requires.
    SendMessageW(host->PageWindow(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(host->PageWindow()),
                 MAKELPARAM(r.left + 20, r.top + 20));
    EXPECT_EQ(host->contextMenuCalls, 1);
}

}  // namespace

namespace {

// Runs browser_acc_client against the page and pumps this thread's messages meanwhile (the
// client's calls are served here); its exit code, or -1 when it could not run.
int RunAccessibleClient(BrowserTestHost& host, const std::wstring& steps) {
    wchar_t handle[32];
    // Decimal, because the client reads the handle back with _wtoi64.
    swprintf(handle, 32, L"%lld", static_cast<long long>(reinterpret_cast<INT_PTR>(host.PageWindow())));
    std::wstring exe = TestEnv::ProgramFolder() + L"browser_acc_client.exe";
    // The quoted program path becomes the client's first argument. Steps are separated by blanks,
    // so a step with a blank in it would need its own quotes.
    std::wstring command = L"\"" + exe + L"\" " + handle + L" " + steps;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    CScopedKernelHandle process(pi.hProcess), thread(pi.hThread);
    // Pumping is essential: the client's calls are answered on this thread, so a plain wait would
    // leave both sides waiting for each other until the timeout.
    host.PumpUntil([&]() { return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0; }, 20000);
    DWORD code = static_cast<DWORD>(-1);
    // A client still running after 20 seconds is ended with code 1, so a hang does not look like
    // success.
    if (WaitForSingleObject(process.Get(), 0) != WAIT_OBJECT_0) TerminateProcess(process.Get(), 1);
    GetExitCodeProcess(process.Get(), &code);
    return static_cast<int>(code);
}

TEST_F(BrowserStandin, CrossProcess_AnotherProcessFillsAndClicksElementsById) {
    host->cancelNavigation = HasUidAndToken;
    Load(PageUrl("cross", "login"));
    // The expect step reads the value back in the client, so it shows that the fill reached the
    // page before the button is pressed.
    EXPECT_EQ(RunAccessibleClient(*host, L"fill:user=player7 fill:password=abc expect:user=player7 click:loginbtn"), 0);
    ASSERT_TRUE(WaitForEvent(DISPID_BEFORENAVIGATE2, PageUrl("cross", "done?uid=player7&token=t3")));
    EXPECT_NE(RunAccessibleClient(*host, L"click:nosuchelement"), 0);
}

}  // namespace
