// The fixture of the window suites that run in this process with the client's skin and a real
// main window: windows opened, reused and placed through the main window's opener rows, their
// pages from the service stand-in in the browser stand-in. One main window serves every case of
// a suite.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "MessagePump.h"
#include "Accessibility.h"
#include "WindowSearch.h"
#include "client/core/ClientMessageBox.h"
#include "tests/client/core/mainwnd/MainFrameForTests.h"
#include "client/app/SecondaryWindows.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "common/WindowMessages.h"

class PageWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_player = std::make_unique<CMessageBoxPlayerForTesting>();
        ASSERT_TRUE(MainFrameForTests::SetUpClient(L"client_page_windows_test.exe"));
        s_frame = MainFrameForTests::OpenMainFrame(&s_main, [](DWORD ms) { TestSupport::Pump(ms); });
        ASSERT_NE(s_frame, nullptr);
    }
    static void TearDownTestSuite() {
        if (s_main && ::IsWindow(s_main)) ::DestroyWindow(s_main);
        TestSupport::Pump(300);
        s_player.reset();
    }
    void TearDown() override {
        for (const TWindowIdentity* id : {&WindowIds::kSign, &WindowIds::kMsg, &WindowIds::kGift, &WindowIds::kHead,
                                          &WindowIds::kRegisterUser, &WindowIds::kAddAccount, &WindowIds::kMgrAccount})
            for (HWND w : TestSupport::TopLevelWindows(id->className, nullptr)) ::DestroyWindow(w);
        TestSupport::Pump(100);
    }

    static HWND Open(const TOpenerRow& row) { return OpenSecondaryWindow(s_main, *s_frame->GetPaintManager(), row); }

    // The screen rectangle of a control of the main window.
    static RECT ControlOnScreen(const wchar_t* name) {
        RECT rc = s_frame->GetPaintManager()->FindControl(name)->GetPos();
        ::MapWindowPoints(s_main, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }

    static bool PageShows(HWND window, const wchar_t* id) {
        return TestSupport::HasChildNamed(TestSupport::FindDescendant(window, L"KelvoBrowserPage"), id);
    }

    static inline CMainFrameWnd* s_frame = nullptr;
    static inline HWND s_main = nullptr;
    static inline std::unique_ptr<CMessageBoxPlayerForTesting> s_player;  // agrees to every question
};
