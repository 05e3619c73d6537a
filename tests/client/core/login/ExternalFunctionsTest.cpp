// The page functions through the browser control's real IDispatch: names and ids, how the
// arguments of a call are read, and the small targets that store and post.
#include <windows.h>
#include <exdispid.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "PlainWindow.h"
#include "client/core/PageTargets.h"
#include "client/core/WebBrowserExUI.h"

namespace {

struct RecordedCall {
    std::string function;
    std::vector<std::string> args;
};

class RecordingTargets : public IExternalTargets {
public:
    std::vector<RecordedCall> calls;
    bool autoLogin = false;

    void MouseMove(int x0, int y0, int x1, int y1) override {
        Add("MouseMove", {std::to_string(x0), std::to_string(y0), std::to_string(x1), std::to_string(y1)});
    }
    void Minimize() override { Add("Minimize", {}); }
    void Close() override { Add("Close", {}); }
    bool IsAutoLogin() override {
        Add("IsAutoLogin", {});
        return autoLogin;
    }
    void SetAutoLogin(int value) override { Add("SetAutoLogin", {std::to_string(value)}); }
    void JumpToIE(const std::string& url) override { Add("JumpToIE", {url}); }
    void JumpToGameCenter() override { Add("JumpToGameCenter", {}); }
    void CloseRegWnd() override { Add("CloseRegWnd", {}); }
    void RegSuccess(const std::string& user, const std::string& password) override {
        Add("RegSuccess", {user, password});
    }
    void ClockTip(const std::string& gid, const std::string& sid, int time) override {
        Add("ClockTip", {gid, sid, std::to_string(time)});
    }

private:
    void Add(const char* name, std::vector<std::string> args) { calls.push_back({name, std::move(args)}); }
};

// Arguments in the page's order; Invoke receives them reversed, as automation callers pass them.
class Args {
public:
    Args& Text(const wchar_t* text) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(text);
        m_pageOrder.push_back(v);
        return *this;
    }
    Args& Int(int value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
        m_pageOrder.push_back(v);
        return *this;
    }
    Args& Double(double value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_R8;
        v.dblVal = value;
        m_pageOrder.push_back(v);
        return *this;
    }
    Args& Bool(bool value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BOOL;
        v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        m_pageOrder.push_back(v);
        return *this;
    }
    Args& Null() {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_NULL;
        m_pageOrder.push_back(v);
        return *this;
    }
    ~Args() {
        for (VARIANT& v : m_pageOrder) VariantClear(&v);
    }
    DISPPARAMS* Params() {
        m_reversed.assign(m_pageOrder.rbegin(), m_pageOrder.rend());
        m_params = {};
        m_params.cArgs = static_cast<UINT>(m_reversed.size());
        m_params.rgvarg = m_reversed.empty() ? nullptr : m_reversed.data();
        return &m_params;
    }

private:
    std::vector<VARIANT> m_pageOrder;
    std::vector<VARIANT> m_reversed;  // shallow copies, freed through m_pageOrder
    DISPPARAMS m_params = {};
};

class ExternalDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        previous = lantrel::CWebBrowserExUI::SetExternalTargetsForTesting(&targets);
        IDispatch* external = nullptr;
        ASSERT_EQ(control.GetExternal(&external), S_OK);
        ASSERT_NE(external, nullptr);
        dispatch = external;
    }
    void TearDown() override {
        if (dispatch) dispatch->Release();
        lantrel::CWebBrowserExUI::SetExternalTargetsForTesting(previous);
    }

    DISPID IdOf(const wchar_t* name) {
        DISPID id = 12345;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        lastResult = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        return id;
    }

    HRESULT Call(const wchar_t* name, Args& args, VARIANT* result = nullptr) {
        DISPID id = IdOf(name);
        if (FAILED(lastResult)) return lastResult;
        UINT argErr = 0;
        return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, args.Params(), result, nullptr,
                                &argErr);
    }

    RecordingTargets targets;
    IExternalTargets* previous = nullptr;
    lantrel::CWebBrowserExUI control;
    IDispatch* dispatch = nullptr;
    HRESULT lastResult = S_OK;
};

TEST_F(ExternalDispatch, GetIDsOfNames_KnowsExactlyTheTenNames) {
    const struct {
        const wchar_t* name;
        DISPID id;
    } cases[] = {
        {L"g_FunMouseMove", 500}, {L"g_FunMin", 501},          {L"g_FunClose", 502},
        {L"g_FunIsAutoLogin", 503}, {L"g_FunSetAutoLogin", 504}, {L"g_FunJumpToIE", 505},
        {L"g_FunJumpToGameCenter", 506}, {L"g_FunCloseRegWnd", 507}, {L"g_FunRegSuccess", 508},
        {L"g_FunClockTip", 509},
        {L"g_funmin", DISPID_UNKNOWN}, {L"G_FUNMIN", DISPID_UNKNOWN}, {L"g_FunMin ", DISPID_UNKNOWN},
        {L"", DISPID_UNKNOWN}, {L"Navigate", DISPID_UNKNOWN},
    };
    for (const auto& c : cases) {
        DISPID id = IdOf(c.name);
        EXPECT_EQ(id, c.id) << "name \"" << std::wstring(c.name).size() << "\" chars";
        EXPECT_EQ(lastResult, c.id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK);
    }
}

TEST_F(ExternalDispatch, GetIDsOfNames_LooksAtTheFirstNameOnly) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"g_FunClockTip"), const_cast<LPOLESTR>(L"gid")};
    DISPID ids[2] = {0, 777};
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), S_OK);
    EXPECT_EQ(ids[0], 509);
    EXPECT_EQ(ids[1], 777);
}

TEST_F(ExternalDispatch, MouseMove_ReadsArgumentsInThePagesOrderWithAtoiRules) {
    const struct {
        const char* label;
        Args* (*make)(Args&);
        std::vector<std::string> expected;
    } cases[] = {
        {"texts", [](Args& a) { return &a.Text(L"10").Text(L"10").Text(L"25").Text(L"5"); }, {"10", "10", "25", "5"}},
        {"numbers", [](Args& a) { return &a.Int(1).Int(2).Int(3).Int(4); }, {"1", "2", "3", "4"}},
        {"fractions cut", [](Args& a) { return &a.Double(12.9).Text(L"-3.7").Int(0).Int(0); }, {"12", "-3", "0", "0"}},
        {"blanks and signs", [](Args& a) { return &a.Text(L"  42px").Text(L"+8").Text(L"\t-9").Text(L"- 1"); },
         {"42", "8", "-9", "0"}},
        {"letters give 0", [](Args& a) { return &a.Text(L"abc").Text(L"").Text(L"x1").Text(L"1x"); }, {"0", "0", "0", "1"}},
        {"booleans", [](Args& a) { return &a.Bool(true).Bool(false).Int(7).Int(7); }, {"-1", "0", "7", "7"}},
        {"out of range saturates", [](Args& a) { return &a.Text(L"99999999999").Text(L"-99999999999").Int(0).Int(0); },
         {std::to_string(INT_MAX), std::to_string(INT_MIN), "0", "0"}},
    };
    for (const auto& c : cases) {
        targets.calls.clear();
        Args args;
        c.make(args);
        EXPECT_EQ(Call(L"g_FunMouseMove", args), S_OK) << c.label;
        ASSERT_EQ(targets.calls.size(), 1u) << c.label;
        EXPECT_EQ(targets.calls[0].function, "MouseMove");
        EXPECT_EQ(targets.calls[0].args, c.expected) << c.label;
    }
}

TEST_F(ExternalDispatch, Calls_HandTheirArgumentsToTheirOwnTarget) {
    const struct {
        const wchar_t* name;
        Args* (*make)(Args&);
        RecordedCall expected;
    } cases[] = {
        {L"g_FunMin", [](Args& a) { return &a; }, {"Minimize", {}}},
        {L"g_FunClose", [](Args& a) { return &a; }, {"Close", {}}},
        {L"g_FunSetAutoLogin", [](Args& a) { return &a.Bool(true); }, {"SetAutoLogin", {"-1"}}},
        {L"g_FunSetAutoLogin", [](Args& a) { return &a.Text(L"true"); }, {"SetAutoLogin", {"0"}}},
        {L"g_FunSetAutoLogin", [](Args& a) { return &a.Int(1); }, {"SetAutoLogin", {"1"}}},
        {L"g_FunJumpToIE", [](Args& a) { return &a.Text(L"http://127.0.0.1/pay?u=玩家"); },
         {"JumpToIE", {std::string("http://127.0.0.1/pay?u=\xCD\xE6\xBC\xD2")}}},
        {L"g_FunJumpToGameCenter", [](Args& a) { return &a; }, {"JumpToGameCenter", {}}},
        {L"g_FunCloseRegWnd", [](Args& a) { return &a; }, {"CloseRegWnd", {}}},
        {L"g_FunRegSuccess", [](Args& a) { return &a.Text(L"新号").Text(L"pw"); },
         {"RegSuccess", {std::string("\xD0\xC2\xBA\xC5"), "pw"}}},
        {L"g_FunClockTip", [](Args& a) { return &a.Text(L"12").Text(L"34").Text(L"600"); }, {"ClockTip", {"12", "34", "600"}}},
        {L"g_FunClockTip", [](Args& a) { return &a.Int(12).Int(34).Text(L"soon"); }, {"ClockTip", {"12", "34", "0"}}},
        {L"g_FunClose", [](Args& a) { return &a.Text(L"extra ignored"); }, {"Close", {}}},
    };
    for (const auto& c : cases) {
        targets.calls.clear();
        Args args;
        c.make(args);
        EXPECT_EQ(Call(c.name, args), S_OK);
        ASSERT_EQ(targets.calls.size(), 1u);
        EXPECT_EQ(targets.calls[0].function, c.expected.function);
        EXPECT_EQ(targets.calls[0].args, c.expected.args) << c.expected.function;
    }
}

TEST_F(ExternalDispatch, IsAutoLogin_AnswersAnAutomationBoolean) {
    for (bool stored : {true, false}) {
        targets.autoLogin = stored;
        Args none;
        VARIANT result;
        VariantInit(&result);
        result.vt = VT_I4;
        result.lVal = 55;
        EXPECT_EQ(Call(L"g_FunIsAutoLogin", none, &result), S_OK);
        EXPECT_EQ(result.vt, VT_BOOL);
        EXPECT_EQ(result.boolVal, stored ? VARIANT_TRUE : VARIANT_FALSE);
    }
}

TEST_F(ExternalDispatch, FewerArgumentsThanListed_DoNothingAndReadNothing) {
    const struct {
        const wchar_t* name;
        int passed;
    } cases[] = {
        {L"g_FunMouseMove", 0}, {L"g_FunMouseMove", 3}, {L"g_FunSetAutoLogin", 0}, {L"g_FunJumpToIE", 0},
        {L"g_FunRegSuccess", 1}, {L"g_FunClockTip", 2},
    };
    for (const auto& c : cases) {
        targets.calls.clear();
        Args args;
        for (int i = 0; i < c.passed; ++i) args.Int(i + 1);
        EXPECT_EQ(Call(c.name, args), DISP_E_BADPARAMCOUNT);
        EXPECT_TRUE(targets.calls.empty());
    }
    // A null parameter record counts as no arguments.
    targets.calls.clear();
    UINT argErr = 0;
    EXPECT_EQ(dispatch->Invoke(500, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, &argErr),
              DISP_E_BADPARAMCOUNT);
    DISPPARAMS lying = {nullptr, nullptr, 4, 0};  // claims four arguments, holds none
    EXPECT_EQ(dispatch->Invoke(500, IID_NULL, 0, DISPATCH_METHOD, &lying, nullptr, nullptr, &argErr),
              DISP_E_BADPARAMCOUNT);
    EXPECT_TRUE(targets.calls.empty());
}

TEST_F(ExternalDispatch, ArgumentWithoutText_FailsTheCallHarmlessly) {
    Args args;
    args.Text(L"12").Null().Text(L"600");
    EXPECT_EQ(Call(L"g_FunClockTip", args), DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(targets.calls.empty());
}

TEST_F(ExternalDispatch, OtherIds_GoToTheBrowserEventsNotToThePageFunctions) {
    struct Handler : CWebBrowserEventHandler {
        std::wstring completed;
        void NavigateComplete2(IDispatch*, VARIANT* url) override {
            if (url && url->vt == VT_BSTR) completed = url->bstrVal;
        }
    } handler;
    control.SetWebBrowserEventHandler(&handler);
    VARIANT url;
    VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = SysAllocString(L"http://127.0.0.1/box/login");
    VARIANT args[2];
    VariantInit(&args[0]);
    args[0].vt = VT_VARIANT | VT_BYREF;  // the browser passes the URL by reference
    args[0].pvarVal = &url;
    VariantInit(&args[1]);
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = nullptr;
    DISPPARAMS params = {args, nullptr, 2, 0};
    EXPECT_EQ(dispatch->Invoke(DISPID_NAVIGATECOMPLETE2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                               nullptr),
              S_OK);
    EXPECT_EQ(handler.completed, L"http://127.0.0.1/box/login");
    EXPECT_TRUE(targets.calls.empty());
    control.SetWebBrowserEventHandler(nullptr);
    VariantClear(&url);
}

TEST_F(ExternalDispatch, Control_IsFoundByItsSkinNameAndClass) {
    EXPECT_STREQ(control.GetClass(), L"WebBrowserExUI");
    EXPECT_EQ(control.GetInterface(L"WebBrowserEx"), &control);
    EXPECT_EQ(control.GetInterface(L"webbrowserex"), &control);
    EXPECT_NE(control.GetInterface(L"WebBrowser"), nullptr);
}

// A plain top-level window that counts the custom messages it receives.
class MessageWindow {
public:
    explicit MessageWindow(const wchar_t* className, const wchar_t* title) {
        hwnd = TestSupport::CreatePlainWindow(className, &MessageWindow::Proc, title, WS_POPUP, 0, 0, 10, 10);
    }
    ~MessageWindow() { DestroyWindow(hwnd); }
    std::vector<UINT> Drain() {
        std::vector<UINT> got;
        MSG msg;
        while (PeekMessageW(&msg, hwnd, WM_USER, WM_USER + 200, PM_REMOVE)) got.push_back(msg.message);
        return got;
    }
    HWND hwnd = nullptr;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
};

class ProductTargets : public ::testing::Test {
protected:
    void SetUp() override {
        IDispatch* external = nullptr;
        ASSERT_EQ(control.GetExternal(&external), S_OK);
        dispatch = external;
    }
    void TearDown() override {
        SetMainFrameWindow(nullptr);
        if (dispatch) dispatch->Release();
    }
    HRESULT Invoke(DISPID id, Args& args) {
        return dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, args.Params(), nullptr, nullptr, nullptr);
    }
    lantrel::CWebBrowserExUI control;
    IDispatch* dispatch = nullptr;
};

TEST_F(ProductTargets, ClockTip_StoresThePresetAndPostsOneMessageToTheMainWindow) {
    MessageWindow main(L"KelvoTestMainFrame", L"main");
    SetMainFrameWindow(main.hwnd);
    Args args;
    args.Text(L"12").Text(L"34").Text(L"600");
    EXPECT_EQ(Invoke(509, args), S_OK);
    EXPECT_EQ(g_clockPreset.gid, "12");
    EXPECT_EQ(g_clockPreset.sid, "34");
    EXPECT_EQ(g_clockPreset.time, 600);
    EXPECT_EQ(main.Drain(), std::vector<UINT>{WM_ADD_CLOCK_PRESET});
}

TEST_F(ProductTargets, ClockTip_WithoutAMainWindowStillKeepsThePreset) {
    Args args;
    args.Text(L"7").Text(L"8").Int(90);
    EXPECT_EQ(Invoke(509, args), S_OK);
    EXPECT_EQ(g_clockPreset.gid, "7");
    EXPECT_EQ(g_clockPreset.time, 90);
}

TEST_F(ProductTargets, RegSuccess_StoresOnlyWhileTheRegistrationWindowIsOpen) {
    g_registeredUser = {};
    {
        Args args;
        args.Text(L"u1").Text(L"p1");
        EXPECT_EQ(Invoke(508, args), S_OK);
        EXPECT_TRUE(g_registeredUser.user.empty());
        EXPECT_TRUE(g_registeredUser.password.empty());
    }
    MessageWindow reg(L"RegisterUserWnd", L"注册");
    Args args;
    args.Text(L"u2").Text(L"p2");
    EXPECT_EQ(Invoke(508, args), S_OK);
    EXPECT_EQ(g_registeredUser.user, "u2");
    EXPECT_EQ(g_registeredUser.password, "p2");
    EXPECT_EQ(reg.Drain(), std::vector<UINT>{WM_REGISTER_SUCCESS});
    g_registeredUser = {};
}

TEST_F(ProductTargets, LoginFunctions_WithoutALoginWindowDoNothingAndAnswerFalse) {
    Args move;
    move.Int(0).Int(0).Int(5).Int(5);
    EXPECT_EQ(Invoke(500, move), S_OK);
    Args none;
    EXPECT_EQ(Invoke(501, none), S_OK);
    EXPECT_EQ(Invoke(502, none), S_OK);
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(dispatch->Invoke(503, IID_NULL, 0, DISPATCH_PROPERTYGET, Args().Params(), &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_FALSE);
}

TEST(OpenInIE, TakesOnlyWebAddressesThatCannotBreakOutOfTheirQuotes) {
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"http://127.0.0.1:18080/pay", true},
        {"HTTPS://example.invalid/a?b=c&d=e", true},
        {"http://host/a\"b", false},
        {"http://host/\" -extoff \"", false},
        {"file:///C:/windows/system32/calc.exe", false},
        {"javascript:alert(1)", false},
        {"C:\\windows\\notepad.exe", false},
        {"http://", false},
        {"", false},
        {"http://host/a\r\nb", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsAddressForIE(c.url), c.accepted) << c.url;
    EXPECT_FALSE(OpenInIE("file:///C:/windows/system32/calc.exe"));
}

}  // namespace
