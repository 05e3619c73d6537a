// What the clock, shutdown and cleaner window tests share: OLE and the client's skin for the
// whole suite, windows made as the main window makes its dialogs, a control pressed by name, and
// the local time as OLE dates (relative to now, so no test depends on the day it runs).
#pragma once

#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "SkinForTests.h"
#include "client/core/DateSpan.h"
#include "client/core/WindowOpener.h"
#include "common/WindowMessages.h"
#include "UIlib.h"

namespace ClockTesting {

constexpr double kSecond = 1.0 / 86400;

inline SYSTEMTIME LocalNow() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return now;
}
inline double Now() { return OleDateFromSystemTime(LocalNow()); }
inline SYSTEMTIME TimeOf(double date) {
    SYSTEMTIME time = {};
    ::VariantTimeToSystemTime(date, &time);
    return time;
}

// A suite of windows with the client's skin.
class SkinWindowTest : public testing::Test {
public:
    static void SetUpTestSuite() {
        ::OleInitialize(nullptr);
        TestSupport::UseSkinArchiveFromResource();
    }
    static void TearDownTestSuite() { ::OleUninitialize(); }
};

// Creates the window in the secondary windows' dialog style; it frees itself when destroyed.
template <class Window>
Window* CreateDialogWindow(Window* window, const TWindowIdentity& id, HWND owner = nullptr, DWORD extraExStyle = 0) {
    EXPECT_NE(window->Create(owner, id.title, kSecondaryWindowStyle, kSecondaryWindowExStyle | extraExStyle), nullptr);
    return window;
}

// Presses the control of that name as a click would (the toolkit's "click" notification).
inline void ActivateNamed(CPaintManagerUI& pm, const wchar_t* name) {
    CControlUI* control = pm.FindControl(name);
    ASSERT_NE(control, nullptr) << name;
    control->Activate();
}

}  // namespace ClockTesting
