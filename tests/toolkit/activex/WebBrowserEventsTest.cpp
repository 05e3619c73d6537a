// The browser's event calls, built the way the WebBrowser control builds them, reach the handler
// with the right values, and what the handler writes into Cancel reaches the browser.
#include "activex/WebBrowserEvents.h"

#include <exdispid.h>

#include <string>

#include <gtest/gtest.h>

#include "activex/UIWebBrowser.h"

namespace {

// Holds the values of the latest event so that a test can compare them after Invoke has returned.
// Text is copied into strings, because the BSTRs belong to the call objects; the two dispatch
// pointers are kept without AddRef and serve for comparison only. The three overrides share calls,
// disp or url, so a later event overwrites an earlier one.
class RecordingHandler : public CWebBrowserEventHandler {
public:
    void BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* flags, VARIANT* frame, VARIANT* postData,
                         VARIANT* headers, VARIANT_BOOL* cancel) override {
        ++calls;
        disp = pDisp;
        // Read without a check of type or pointer: a std::wstring cannot be assigned from a null
        // pointer, so the sink has to deliver a VT_BSTR with non-null text even when the browser's
        // own BSTR is null. NullUrlsReachTheHandlerAsEmptyText depends on that.
        this->url = V_BSTR(url);
        urlType = V_VT(url);
        flagsType = V_VT(flags);
        // -1 marks flags that did not arrive as VT_I4, so a wrong type cannot pass for the
        // expected 0x40.
        flagsValue = V_VT(flags) == VT_I4 ? V_I4(flags) : -1;
        frameName = V_VT(frame) == VT_BSTR && V_BSTR(frame) ? V_BSTR(frame) : L"";
        postDataType = V_VT(postData);
        headerText = V_VT(headers) == VT_BSTR && V_BSTR(headers) ? V_BSTR(headers) : L"";
        // Taken before the write below, so it is the value that came in and not the handler's own
        // answer.
        cancelSeen = *cancel;
        // With cancelWith off, Cancel is left untouched, which differs from writing VARIANT_FALSE
        // into it.
        if (cancelWith) *cancel = cancelValue;
    }
    void NavigateComplete2(IDispatch* pDisp, VARIANT* url) override {
        ++calls;
        disp = pDisp;
        this->url = V_BSTR(url);
    }
    void NewWindow3(IDispatch** ppDisp, VARIANT_BOOL* cancel, DWORD dwFlags, BSTR context, BSTR bstrUrl) override {
        ++calls;
        // The address itself is kept, so a test can tell that the handler got the browser's own
        // slot and not a copy of the pointer in it.
        newWindowDispRef = ppDisp;
        newWindowFlags = dwFlags;
        urlContext = context;
        url = bstrUrl;
        cancelSeen = *cancel;
        if (cancelWith) *cancel = cancelValue;
    }

    int calls = 0;
    IDispatch* disp = nullptr;
    IDispatch** newWindowDispRef = nullptr;
    std::wstring url, frameName, headerText, urlContext;
    VARTYPE urlType = VT_EMPTY, flagsType = VT_EMPTY, postDataType = VT_EMPTY;
    long flagsValue = 0;
    DWORD newWindowFlags = 0;
    // 123 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a check for VARIANT_FALSE fails
    // if no event stored a value here.
    VARIANT_BOOL cancelSeen = 123;
    bool cancelWith = false;
    VARIANT_BOOL cancelValue = VARIANT_FALSE;
};

// A stand-in for the browser's own dispatch object passed as pDisp.
class FakeDispatch : public IDispatch {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        *ppv = (riid == IID_IUnknown || riid == IID_IDispatch) ? this : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // The counts are constants, because the object is a local variable of a test and is not
    // deleted through Release. That is also why QueryInterface hands out the pointer without
    // counting it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

// The seven arguments of BeforeNavigate2 as the browser passes them: reversed in rgvarg, every
// value but pDisp and Cancel behind a by-reference VARIANT, Cancel a by-reference VARIANT_BOOL.
struct BeforeNavigate2Call {
    // args and params hold addresses of this object's own members, so it must stay where it was
    // built; a copy would still point into the original. A null targetUrl gives a VT_BSTR whose
    // pointer is null.
    explicit BeforeNavigate2Call(IDispatch* disp, const wchar_t* targetUrl) {
        // The VARIANT members start out uninitialised, and the destructor clears three of them, so
        // each needs a valid type first. postData stays VT_EMPTY, a navigation without a body.
        for (VARIANT* v : {&url, &flags, &frame, &postData, &postDataRef, &headers}) VariantInit(v);
        V_VT(&url) = VT_BSTR;
        V_BSTR(&url) = targetUrl ? SysAllocString(targetUrl) : nullptr;
        V_VT(&flags) = VT_I4;
        V_I4(&flags) = 0x40;
        V_VT(&frame) = VT_BSTR;
        V_BSTR(&frame) = SysAllocString(L"_self");
        // Post data has one more level than the others: args[2] refers to postDataRef, which
        // refers to postData. Once the sink has removed the outer reference, the handler still
        // sees VT_BYREF | VT_VARIANT.
        V_VT(&postDataRef) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(&postDataRef) = &postData;
        V_VT(&headers) = VT_BSTR;
        V_BSTR(&headers) = SysAllocString(L"Referer: http://a/\r\n");

        V_VT(&args[6]) = VT_DISPATCH;
        // The pointer is borrowed: there is no AddRef, and args[6] is not cleared later.
        V_DISPATCH(&args[6]) = disp;
        SetRef(args[5], url);
        SetRef(args[4], flags);
        SetRef(args[3], frame);
        SetRef(args[2], postDataRef);
        SetRef(args[1], headers);
        V_VT(&args[0]) = VT_BYREF | VT_BOOL;
        V_BOOLREF(&args[0]) = &cancel;
        params.rgvarg = args;
        params.cArgs = 7;
    }
    ~BeforeNavigate2Call() {
        // Clears the three values that may own a BSTR. The slots in args merely refer to them or
        // borrow, so clearing those as well is not needed. VariantClear goes by the current type,
        // so it also copes with a url that a test has turned into a number.
        for (VARIANT* v : {&url, &frame, &headers}) VariantClear(v);
    }
    // Stores an address, not a copy, so a change made to the target after construction is still
    // seen through args.
    static void SetRef(VARIANT& slot, VARIANT& target) {
        V_VT(&slot) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(&slot) = &target;
    }

    VARIANT url, flags, frame, postData, postDataRef, headers;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[7] = {};
    DISPPARAMS params = {nullptr, nullptr, 0, 0};
};

// NewWindow3: ppDisp (by reference), Cancel (by reference), dwFlags, bstrUrlContext, bstrUrl.
struct NewWindow3Call {
    // Both strings travel by value in args, while contextText and urlText own them. As in
    // BeforeNavigate2Call, the addresses of members are stored, so the object must not be copied.
    NewWindow3Call(const wchar_t* context, const wchar_t* targetUrl) {
        contextText = context ? SysAllocString(context) : nullptr;
        urlText = targetUrl ? SysAllocString(targetUrl) : nullptr;
        V_VT(&args[4]) = VT_BYREF | VT_DISPATCH;
        V_DISPATCHREF(&args[4]) = &newDisp;
        V_VT(&args[3]) = VT_BYREF | VT_BOOL;
        V_BOOLREF(&args[3]) = &cancel;
        V_VT(&args[2]) = VT_I4;
        V_I4(&args[2]) = 0x6;
        V_VT(&args[1]) = VT_BSTR;
        V_BSTR(&args[1]) = contextText;
        V_VT(&args[0]) = VT_BSTR;
        V_BSTR(&args[0]) = urlText;
        params.rgvarg = args;
        params.cArgs = 5;
    }
    ~NewWindow3Call() {
        // Frees each string once, through its owner; calling VariantClear on args too would free
        // it twice. SysFreeString accepts null, so a call built from null texts needs no check.
        SysFreeString(contextText);
        SysFreeString(urlText);
    }
    IDispatch* newDisp = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    BSTR contextText;
    BSTR urlText;
    VARIANT args[5] = {};
    DISPPARAMS params = {nullptr, nullptr, 0, 0};
};

// Plays the browser's part. Result, exception info and argument error are all null, so the sink
// has to work without them. params may be null too, which the test of malformed arguments uses.
HRESULT InvokeEvent(IDispatch* sink, DISPID id, DISPPARAMS* params) {
    return sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(WebBrowserSink, BeforeNavigate2_HandsTheHandlerEveryArgumentInTheBrowsersOrder) {
    CWebBrowserUI browser;
    RecordingHandler handler;
    browser.SetWebBrowserEventHandler(&handler);
    FakeDispatch frameDisp;
    BeforeNavigate2Call call(&frameDisp, L"http://127.0.0.1/box/login?uid=1&token=2");

    EXPECT_EQ(InvokeEvent(&browser, DISPID_BEFORENAVIGATE2, &call.params), S_OK);

    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(handler.disp, &frameDisp);
    EXPECT_EQ(handler.url, L"http://127.0.0.1/box/login?uid=1&token=2");
    EXPECT_EQ(handler.urlType, VT_BSTR);
    EXPECT_EQ(handler.flagsType, VT_I4);
    EXPECT_EQ(handler.flagsValue, 0x40);
    EXPECT_EQ(handler.frameName, L"_self");
    EXPECT_EQ(handler.postDataType, VT_BYREF | VT_VARIANT);
    EXPECT_EQ(handler.headerText, L"Referer: http://a/\r\n");
    EXPECT_EQ(handler.cancelSeen, VARIANT_FALSE);
    EXPECT_EQ(call.cancel, VARIANT_FALSE);
}

// VARIANT_TRUE is -1, all bits set, while TRUE is 1, so a browser that compares with VARIANT_TRUE
// would miss a plain 1. The sink therefore has to normalise after the handler returns: written 1,
// expected -1, for both events that carry a Cancel.
TEST(WebBrowserSink, CancelWrittenByTheHandlerReachesTheBrowserAsVariantTrue) {
    struct Case {
        DISPID id;
        VARIANT_BOOL written;
        VARIANT_BOOL expected;
    };
    const Case cases[] = {
        {DISPID_BEFORENAVIGATE2, VARIANT_TRUE, VARIANT_TRUE},
        {DISPID_BEFORENAVIGATE2, 1, VARIANT_TRUE},  // TRUE written where VARIANT_TRUE is meant
        {DISPID_BEFORENAVIGATE2, VARIANT_FALSE, VARIANT_FALSE},
        {DISPID_NEWWINDOW3, VARIANT_TRUE, VARIANT_TRUE},
        {DISPID_NEWWINDOW3, 1, VARIANT_TRUE},
        {DISPID_NEWWINDOW3, VARIANT_FALSE, VARIANT_FALSE},
    };
    for (const Case& c : cases) {
        // A new browser and handler for each case keep the expected call count at 1.
        CWebBrowserUI browser;
        RecordingHandler handler;
        handler.cancelWith = true;
        handler.cancelValue = c.written;
        browser.SetWebBrowserEventHandler(&handler);
        // Declared outside the branches because the call object that holds the browser's Cancel
        // ends with its branch.
        VARIANT_BOOL cancel;
        if (c.id == DISPID_BEFORENAVIGATE2) {
            BeforeNavigate2Call call(nullptr, L"http://x/");
            EXPECT_EQ(InvokeEvent(&browser, c.id, &call.params), S_OK);
            cancel = call.cancel;
        } else {
            NewWindow3Call call(L"http://x/", L"http://y/");
            EXPECT_EQ(InvokeEvent(&browser, c.id, &call.params), S_OK);
            cancel = call.cancel;
        }
        EXPECT_EQ(handler.calls, 1);
        EXPECT_EQ(cancel, c.expected) << "event " << c.id << " written " << c.written;
    }
}

TEST(WebBrowserSink, NewWindow3_HandsTheHandlerFlagsContextAndUrl) {
    CWebBrowserUI browser;
    RecordingHandler handler;
    browser.SetWebBrowserEventHandler(&handler);
    NewWindow3Call call(L"http://127.0.0.1/hall", L"http://127.0.0.1/game?gname=%E4%B8%AD");

    EXPECT_EQ(InvokeEvent(&browser, DISPID_NEWWINDOW3, &call.params), S_OK);

    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(handler.newWindowDispRef, &call.newDisp);
    EXPECT_EQ(handler.newWindowFlags, 0x6u);
    EXPECT_EQ(handler.urlContext, L"http://127.0.0.1/hall");
    EXPECT_EQ(handler.url, L"http://127.0.0.1/game?gname=%E4%B8%AD");
    EXPECT_EQ(handler.cancelSeen, VARIANT_FALSE);
}

TEST(WebBrowserSink, NavigateComplete2_HandsTheHandlerTheUrl) {
    CWebBrowserUI browser;
    RecordingHandler handler;
    browser.SetWebBrowserEventHandler(&handler);
    FakeDispatch frameDisp;
    VARIANT url, urlRef, args[2];
    VariantInit(&url);
    V_VT(&url) = VT_BSTR;
    V_BSTR(&url) = SysAllocString(L"http://127.0.0.1/box/login");
    V_VT(&urlRef) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&urlRef) = &url;
    // Copies the reference, not the text: args[0] points at url, which remains the single owner
    // and is cleared at the end. Reversed order puts the address in slot 0 and pDisp in slot 1.
    args[0] = urlRef;
    V_VT(&args[1]) = VT_DISPATCH;
    V_DISPATCH(&args[1]) = &frameDisp;
    DISPPARAMS params = {args, nullptr, 2, 0};

    EXPECT_EQ(InvokeEvent(&browser, DISPID_NAVIGATECOMPLETE2, &params), S_OK);

    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(handler.disp, &frameDisp);
    EXPECT_EQ(handler.url, L"http://127.0.0.1/box/login");
    VariantClear(&url);
}

// COM treats a null BSTR as an empty string. The null is tried both inside a referenced VARIANT
// and as a direct BSTR argument, since the two events unpack their text differently.
TEST(WebBrowserSink, NullUrlsReachTheHandlerAsEmptyText) {
    CWebBrowserUI browser;
    RecordingHandler handler;
    browser.SetWebBrowserEventHandler(&handler);
    BeforeNavigate2Call before(nullptr, nullptr);
    EXPECT_EQ(InvokeEvent(&browser, DISPID_BEFORENAVIGATE2, &before.params), S_OK);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(handler.url, L"");

    NewWindow3Call newWindow(nullptr, nullptr);
    EXPECT_EQ(InvokeEvent(&browser, DISPID_NEWWINDOW3, &newWindow.params), S_OK);
    EXPECT_EQ(handler.calls, 2);
    EXPECT_EQ(handler.url, L"");
    EXPECT_EQ(handler.urlContext, L"");
}

TEST(WebBrowserSink, MalformedArgumentsAreRefusedWithoutCallingTheHandler) {
    CWebBrowserUI browser;
    RecordingHandler handler;
    browser.SetWebBrowserEventHandler(&handler);

    BeforeNavigate2Call tooFew(nullptr, L"http://x/");
    tooFew.params.cArgs = 6;
    // Skipping slot 0 drops Cancel but leaves the other six arguments with their right types and
    // order, so the count is the one thing wrong.
    tooFew.params.rgvarg = tooFew.args + 1;
    EXPECT_EQ(InvokeEvent(&browser, DISPID_BEFORENAVIGATE2, &tooFew.params), DISP_E_BADPARAMCOUNT);

    BeforeNavigate2Call cancelByValue(nullptr, L"http://x/");
    // A Cancel passed by value gives the sink no place to write the answer back to.
    V_VT(&cancelByValue.args[0]) = VT_BOOL;
    V_BOOL(&cancelByValue.args[0]) = VARIANT_FALSE;
    EXPECT_EQ(InvokeEvent(&browser, DISPID_BEFORENAVIGATE2, &cancelByValue.params), DISP_E_TYPEMISMATCH);

    BeforeNavigate2Call numberAsUrl(nullptr, L"http://x/");
    // Frees the BSTR before the type is overwritten; afterwards the destructor would see VT_I4 and
    // free nothing. args[5] still refers to url, so the sink finds the number 7 where it expects
    // text.
    VariantClear(&numberAsUrl.url);
    V_VT(&numberAsUrl.url) = VT_I4;
    V_I4(&numberAsUrl.url) = 7;
    EXPECT_EQ(InvokeEvent(&browser, DISPID_BEFORENAVIGATE2, &numberAsUrl.params), DISP_E_TYPEMISMATCH);

    NewWindow3Call nullCancel(L"a", L"b");
    // The type is right but the address is null, so a check of the type alone would let the sink
    // write through a null pointer.
    V_BOOLREF(&nullCancel.args[3]) = nullptr;
    EXPECT_EQ(InvokeEvent(&browser, DISPID_NEWWINDOW3, &nullCancel.params), DISP_E_TYPEMISMATCH);

    EXPECT_EQ(InvokeEvent(&browser, DISPID_NEWWINDOW3, nullptr), DISP_E_BADPARAMCOUNT);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(InvokeEvent(&browser, DISPID_NAVIGATECOMPLETE2, &none), DISP_E_BADPARAMCOUNT);

    // One check for all six calls above: each has to be refused before the handler is reached.
    EXPECT_EQ(handler.calls, 0);
}

TEST(WebBrowserSink, OtherIdentifiersAreNotMembersAndNamesAreUnknown) {
    CWebBrowserUI browser;
    RecordingHandler handler;
    browser.SetWebBrowserEventHandler(&handler);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    // The argument list is empty on purpose. A known event with no arguments gives
    // DISP_E_BADPARAMCOUNT, so DISP_E_MEMBERNOTFOUND here shows that the identifier is judged
    // first.
    for (DISPID id : {DISPID_DOCUMENTCOMPLETE, DISPID_NAVIGATEERROR, DISPID_UNKNOWN, 500, 509}) {
        EXPECT_EQ(InvokeEvent(&browser, id, &none), DISP_E_MEMBERNOTFOUND) << id;
    }
    LPOLESTR name = const_cast<LPOLESTR>(L"g_FunMin");
    // Starts at 0 so that DISPID_UNKNOWN, which is -1, must have been written by the call even
    // though it fails.
    DISPID id = 0;
    EXPECT_EQ(browser.GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
    EXPECT_EQ(handler.calls, 0);
}

TEST(WebBrowserSink, EventsWithoutAHandlerSucceedAndCancelNothing) {
    CWebBrowserUI browser;
    BeforeNavigate2Call call(nullptr, L"http://x/");
    EXPECT_EQ(InvokeEvent(&browser, DISPID_BEFORENAVIGATE2, &call.params), S_OK);
    EXPECT_EQ(call.cancel, VARIANT_FALSE);
}

// A browser control derived the way the client's is: its own identifiers first, everything else
// handed to the toolkit's Invoke unchanged.
class DerivedBrowser : public CWebBrowserUI {
public:
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT* argErr) override {
        // The toolkit's Invoke answers 500 with DISP_E_MEMBERNOTFOUND, so it has to be caught
        // before forwarding. Without the forwarding call below, browser events would no longer
        // reach the handler.
        if (id == 500) {
            ++ownCalls;
            return S_OK;
        }
        return CWebBrowserUI::Invoke(id, riid, lcid, flags, params, result, excep, argErr);
    }
    int ownCalls = 0;
};

TEST(WebBrowserSink, DerivedControlPassesBrowserEventsOnToTheHandler) {
    DerivedBrowser browser;
    RecordingHandler handler;
    handler.cancelWith = true;
    handler.cancelValue = VARIANT_TRUE;
    browser.SetWebBrowserEventHandler(&handler);
    BeforeNavigate2Call call(nullptr, L"http://x/?uid=1&token=2");
    // Calling through IDispatch, as a browser does, goes through the virtual override. One call
    // counted on each side shows that neither event was handled twice.
    IDispatch* sink = &browser;
    EXPECT_EQ(InvokeEvent(sink, DISPID_BEFORENAVIGATE2, &call.params), S_OK);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(InvokeEvent(sink, 500, &none), S_OK);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(call.cancel, VARIANT_TRUE);
    EXPECT_EQ(browser.ownCalls, 1);
}
