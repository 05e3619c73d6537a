// Tooltips in a real window. This program loads the common-controls DLL only on its first call
// into it, like the shipped programs, where nothing else may have loaded it before the first
// tooltip (Wine's user32 loads it for a class of its own by itself; Windows does that only for
// programs whose manifest asks for version 6).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"

using namespace uitest;

namespace {

class ToolTipTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(UseSkinArchiveFromResource()); }
};

struct TTipSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindTip(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<TTipSearch*>(param);
    wchar_t name[64] = {};
    ::GetClassNameW(hwnd, name, 64);
    if (_wcsicmp(name, TOOLTIPS_CLASSW) == 0 && ::GetWindow(hwnd, GW_OWNER) == search->owner) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND TipOf(HWND owner) {
    TTipSearch search = {owner, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring TipText(HWND tip, HWND owner) {
    wchar_t text[256] = {};
    TOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    ti.hwnd = owner;
    ti.uId = 1;
    ti.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&ti));
    return text;
}

}  // namespace

TEST_F(ToolTipTest, HoverShowsTheControlsTooltipAndLeavingHidesIt) {
    TestWindow w(L"<Window size=\"200,100\"><VerticalLayout>"
                 L"<Button name=\"tipped\" height=\"40\" text=\"A\" tooltip=\"保存多个帐号\"/><Control/>"
                 L"</VerticalLayout></Window>");
    const HWND hwnd = w.CreateShown(nullptr, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(hwnd);
    const POINT at = CenterOf(w.Find<CControlUI>(L"tipped"));
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, where);
    ::SendMessageW(hwnd, WM_MOUSEHOVER, 0, where);
    Pump(100);

    const HWND tip = TipOf(hwnd);
    ASSERT_TRUE(tip) << "no tooltip window";
    EXPECT_TRUE(::IsWindowVisible(tip));
    EXPECT_EQ(TipText(tip, hwnd), L"保存多个帐号");

    ::SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
    Pump(100);
    EXPECT_FALSE(::IsWindowVisible(tip));
    ::DestroyWindow(hwnd);
}
