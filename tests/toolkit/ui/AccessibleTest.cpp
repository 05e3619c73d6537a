// A control found by its skin name and clicked from another process through accessibility.
#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "UiTestSupport.h"

using namespace uitest;

namespace {

DWORD RunClicker(const std::wstring& cls, const std::wstring& control) {
    std::wstring exe = TestEnv::ProgramFolder() + L"toolkit_acc_clicker.exe";
    std::wstring cmd = L"\"" + exe + L"\" " + cls + L" " + control;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 100;
    ::CloseHandle(pi.hThread);
    // Keep serving our window (the remote calls arrive through its message queue).
    Pump(20000, [&] { return ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; });
    DWORD code = 101;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hProcess);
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
