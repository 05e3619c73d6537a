// Controls found by their skin names, clicked and filled from another process through
// accessibility, and the values a window accepts that way.
#include <gtest/gtest.h>

#include <oleacc.h>

#include "TestEnvironment.h"
#include "UiTestSupport.h"
#include "tools/ScopedHandle.h"

using namespace uitest;

namespace {

DWORD RunClicker(const std::wstring& cls, const std::wstring& control, const std::wstring& verb = L"") {
    std::wstring exe = TestEnv::ProgramFolder() + L"toolkit_acc_clicker.exe";
    std::wstring cmd = L"\"" + exe + L"\" " + cls + L" " + control + (verb.empty() ? L"" : L" " + verb);
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 100;
    CScopedKernelHandle process(pi.hProcess), thread(pi.hThread);
    // Keep serving our window (the remote calls arrive through its message queue).
    Pump(20000, [&] { return ::WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0; });
    DWORD code = 101;
    ::GetExitCodeProcess(process.Get(), &code);
    return code;
}

}  // namespace

TEST(Accessibility, ControlFoundByNameAndClickedFromAnotherProcess) {
    ::OleInitialize(nullptr);
    ASSERT_TRUE(UseSkinArchiveFromResource());
    TestWindow w(L"sample.xml", L"DuiAccTestWnd");
    ASSERT_TRUE(w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(RunClicker(L"DuiAccTestWnd", L"ok"), 0u);
    Pump(500, [&] { return w.Count(L"click", L"ok") > 0; });
    EXPECT_EQ(w.Count(L"click", L"ok"), 1);
    // An option's default action selects it, as a click would.
    EXPECT_EQ(RunClicker(L"DuiAccTestWnd", L"tab2"), 0u);
    Pump(500, [&] { return w.Count(L"selectchanged", L"tab2") > 0; });
    EXPECT_TRUE(w.Find<COptionUI>(L"tab2")->IsSelected());
    // An unknown name is not found.
    EXPECT_EQ(RunClicker(L"DuiAccTestWnd", L"nosuchcontrol"), 13u);
    ::DestroyWindow(w);
}

TEST(Accessibility, EditAndComboFilledAndReadFromAnotherProcess) {
    ::OleInitialize(nullptr);
    ASSERT_TRUE(UseSkinArchiveFromResource());
    TestWindow w(L"sample.xml", L"DuiAccFillWnd");
    ASSERT_TRUE(w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    CEditUI* user = w.Find<CEditUI>(L"user");
    CEditUI* pwd = w.Find<CEditUI>(L"pwd");
    CComboUI* game = w.Find<CComboUI>(L"game");
    // An edit takes a typed text, with the notice typing gives, and reads it back.
    EXPECT_EQ(RunClicker(L"DuiAccFillWnd", L"user", L"set 玩家02"), 0u);
    EXPECT_EQ(user->GetText(), CDuiString(L"玩家02"));
    EXPECT_EQ(w.Count(L"textchanged", L"user"), 1);
    EXPECT_EQ(RunClicker(L"DuiAccFillWnd", L"user", L"get 玩家02"), 0u);
    // A combo's row is chosen by its text, as a choice from the drop-down.
    EXPECT_EQ(RunClicker(L"DuiAccFillWnd", L"game", L"set 大闹天宫"), 0u);
    EXPECT_EQ(game->GetCurSel(), 1);
    EXPECT_EQ(w.Count(L"itemselect", L"game"), 1);
    EXPECT_EQ(RunClicker(L"DuiAccFillWnd", L"game", L"get 大闹天宫"), 0u);
    // A text no row shows is refused and the choice stays.
    EXPECT_EQ(RunClicker(L"DuiAccFillWnd", L"game", L"set 没有这个游戏"), 15u);
    EXPECT_EQ(game->GetCurSel(), 1);
    EXPECT_EQ(w.Count(L"itemselect", L"game"), 1);
    // A password can be typed in but is never read out.
    EXPECT_EQ(RunClicker(L"DuiAccFillWnd", L"pwd", L"set zhangsan"), 0u);
    EXPECT_EQ(pwd->GetText(), CDuiString(L"zhangsan"));
    EXPECT_EQ(RunClicker(L"DuiAccFillWnd", L"pwd", L"get zhangsan"), 17u);
    ::DestroyWindow(w);
}

namespace {

// The accessible child id of a control: its place in the tree order, from 1.
long AccessibleIdOf(TestWindow& w, const wchar_t* name) {
    std::vector<CControlUI*> all;
    w.PM().CollectControls(all);
    CControlUI* control = w.Find<CControlUI>(name);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == control) return static_cast<long>(i + 1);
    return 0;
}

}  // namespace

TEST(Accessibility, WrittenValuesFollowWhatThePersonCouldEnter) {
    ::OleInitialize(nullptr);
    ASSERT_TRUE(UseSkinArchiveFromResource());
    TestWindow w(L"<Window size=\"300,300\"><VerticalLayout>"
                 L"<Edit name=\"plain\" height=\"24\"/><Edit name=\"ro\" height=\"24\" readonly=\"true\" text=\"Alt + A\"/>"
                 L"<Edit name=\"num\" height=\"24\" numberonly=\"true\"/><Edit name=\"short\" height=\"24\" maxchar=\"4\"/>"
                 L"<Edit name=\"off\" height=\"24\" enabled=\"false\"/>"
                 L"<Combo name=\"combo\" height=\"24\"><ListLabelElement text=\"一区\"/><ListLabelElement text=\"二区\"/></Combo>"
                 L"<Combo name=\"offcombo\" height=\"24\" enabled=\"false\"><ListLabelElement text=\"一区\"/></Combo>"
                 L"<Label name=\"label\" height=\"24\" text=\"标签\"/><Button name=\"button\" height=\"24\" text=\"按钮\"/>"
                 L"</VerticalLayout></Window>",
                 L"DuiAccValueWnd");
    ASSERT_TRUE(w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
    IAccessible* acc = nullptr;
    ASSERT_EQ(::AccessibleObjectFromWindow(w, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                           reinterpret_cast<void**>(&acc)),
              S_OK);
    struct Case {
        const wchar_t* control;
        const wchar_t* value;
        HRESULT result;
        const wchar_t* after;  // the control's text afterwards
    } cases[] = {
        {L"plain", L"abc 中文", S_OK, L"abc 中文"},
        {L"plain", L"", S_OK, L""},
        {L"ro", L"Alt + Z", E_ACCESSDENIED, L"Alt + A"},
        {L"num", L"12a", E_INVALIDARG, L""},
        {L"num", L"0123", S_OK, L"0123"},
        {L"short", L"abcdefg", S_OK, L"abcd"},  // cut at maxchar, as pasting into the edit would
        {L"off", L"x", E_FAIL, L""},
        {L"combo", L"二区", S_OK, L"二区"},
        {L"combo", L"三区", E_INVALIDARG, L"二区"},
        {L"combo", L"二", E_INVALIDARG, L"二区"},  // the whole text, exactly
        {L"offcombo", L"一区", E_FAIL, L""},
        {L"label", L"x", DISP_E_MEMBERNOTFOUND, L"标签"},
        {L"button", L"x", DISP_E_MEMBERNOTFOUND, L"按钮"},
    };
    for (const Case& c : cases) {
        std::string label(c.control, c.control + wcslen(c.control));
        long id = AccessibleIdOf(w, c.control);
        ASSERT_NE(id, 0) << label;
        VARIANT child;
        child.vt = VT_I4;
        child.lVal = id;
        BSTR value = ::SysAllocString(c.value);
        EXPECT_EQ(acc->put_accValue(child, value), c.result) << label;
        ::SysFreeString(value);
        EXPECT_EQ(w.Find<CControlUI>(c.control)->GetText(), CDuiString(c.after)) << label;
        BSTR read = nullptr;
        EXPECT_EQ(acc->get_accValue(child, &read), S_OK) << label;
        EXPECT_STREQ(read ? read : L"", c.after) << label;
        if (read) ::SysFreeString(read);
    }
    // The window itself has no value to write, and an unknown child is refused.
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR value = ::SysAllocString(L"x");
    EXPECT_EQ(acc->put_accValue(self, value), DISP_E_MEMBERNOTFOUND);
    VARIANT unknown;
    unknown.vt = VT_I4;
    unknown.lVal = 9999;
    EXPECT_EQ(acc->put_accValue(unknown, value), E_INVALIDARG);
    ::SysFreeString(value);
    // Each accepted change was announced once, as typing or choosing would announce it.
    EXPECT_EQ(w.Count(L"textchanged", L"plain"), 2);
    EXPECT_EQ(w.Count(L"textchanged", L"ro"), 0);
    EXPECT_EQ(w.Count(L"itemselect", L"combo"), 1);
    acc->Release();
    ::DestroyWindow(w);
}
