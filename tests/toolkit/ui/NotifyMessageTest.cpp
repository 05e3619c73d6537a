// WM_NOTIFY that no control of the window's thread sent, with a header pointer that points
// nowhere: posted to a toolkit window (by this thread or by another process) or sent from another
// thread or process. The toolkit's loops drop the posted ones, its windows ignore the foreign sent
// ones, and the window stays up and working; a notice its own child control sends still arrives
// and is reflected to the child.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PlainWindow.h"
#include "TestEnvironment.h"
#include "UiTestSupport.h"
#include "tools/ScopedHandle.h"

using namespace uitest;

namespace {

const wchar_t kSkin[] =
    L"<Window size=\"200,100\"><VerticalLayout><Button name=\"btn\" text=\"按钮\"/></VerticalLayout></Window>";
// No record lives at this address: reading a header there faults.
const LPARAM kBogusHeader = 0x10;

// Records the WM_NOTIFY that reach the window's handlers (the address only: the header is not
// read here).
class NotifyRecorder : public IMessageFilterUI {
public:
    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM lParam, bool&) override {
        if (uMsg == WM_NOTIFY) seen.push_back(lParam);
        return 0;
    }
    std::vector<LPARAM> seen;
};

// Ends the thread's toolkit loop (CPaintManagerUI::MessageLoop, a modal loop) by WM_QUIT once
// done() answers true, or after timeoutMs; a WM_QUIT left over is removed at the end.
class LoopStopper {
public:
    LoopStopper(std::function<bool()> done, DWORD timeoutMs)
        : m_done(std::move(done)), m_deadline(::GetTickCount() + timeoutMs) {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 20, &LoopStopper::Tick);
    }
    ~LoopStopper() {
        if (m_timer) ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    }
    bool TimedOut() const { return m_timedOut; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        LoopStopper* self = s_current;
        if (!self || !self->m_timer) return;
        const bool late = static_cast<LONG>(::GetTickCount() - self->m_deadline) >= 0;
        if (!late && !(self->m_done && self->m_done())) return;
        self->m_timedOut = late;
        ::KillTimer(nullptr, self->m_timer);
        self->m_timer = 0;
        ::PostQuitMessage(0);
    }

    static LoopStopper* s_current;
    std::function<bool()> m_done;
    DWORD m_deadline;
    UINT_PTR m_timer = 0;
    bool m_timedOut = false;
};
LoopStopper* LoopStopper::s_current = nullptr;

class ForeignNotify : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::OleInitialize(nullptr);
        ASSERT_TRUE(UseSkinArchiveFromResource());
    }
    void SetUp() override {
        ASSERT_TRUE(window.CreateShown(nullptr, WS_POPUP | WS_VISIBLE));
        window.PM().AddMessageFilter(&recorder);
    }
    void TearDown() override {
        if (!::IsWindow(window)) return;
        window.PM().RemoveMessageFilter(&recorder);
        ::DestroyWindow(window);
    }
    // The window is up and a click on its button still notifies.
    void ExpectWindowWorks() {
        ASSERT_TRUE(::IsWindow(window));
        const int clicks = window.Count(L"click", L"btn");
        window.Find<CControlUI>(L"btn")->Activate();
        EXPECT_EQ(window.Count(L"click", L"btn"), clicks + 1);
    }

    TestWindow window{kSkin, L"DuiNotifyTestWnd"};
    NotifyRecorder recorder;
};

}  // namespace

TEST_F(ForeignNotify, PostedOneIsDroppedByTheMessageLoop) {
    ASSERT_TRUE(::PostMessageW(window, WM_NOTIFY, 0, kBogusHeader));
    {
        // Posted messages come before timers: the loop has taken the WM_NOTIFY at the first tick.
        LoopStopper stopper([] { return true; }, 5000);
        CPaintManagerUI::MessageLoop();
        EXPECT_FALSE(stopper.TimedOut());
    }
    EXPECT_TRUE(recorder.seen.empty());
    ExpectWindowWorks();
}

TEST_F(ForeignNotify, PostedOneIsDroppedByAModalLoop) {
    TestWindow modal(kSkin, L"DuiNotifyModalWnd");
    ASSERT_TRUE(modal.Create(window, L"模态", 0x96C80000, 0x60000, 150, 150, CW_USEDEFAULT, CW_USEDEFAULT));
    NotifyRecorder modalRecorder;
    modal.PM().AddMessageFilter(&modalRecorder);
    // To the modal window and to its owner, both served by the modal loop.
    ASSERT_TRUE(::PostMessageW(modal, WM_NOTIFY, 0, kBogusHeader));
    ASSERT_TRUE(::PostMessageW(window, WM_NOTIFY, 0, kBogusHeader));
    modal.Close(IDCANCEL);
    UINT result = 0;
    {
        LoopStopper backstop(nullptr, 5000);
        result = modal.ShowModal();
        EXPECT_FALSE(backstop.TimedOut());
    }
    EXPECT_EQ(result, static_cast<UINT>(IDCANCEL));
    EXPECT_TRUE(modalRecorder.seen.empty());
    EXPECT_TRUE(recorder.seen.empty());
    ExpectWindowWorks();
}

TEST_F(ForeignNotify, OneSentFromAnotherThreadIsIgnored) {
    const HWND target = window;
    // Shared with the thread, which ends within its send's own time-out.
    auto answer = std::make_shared<std::atomic<long>>(-1);
    std::thread sender([target, answer] {
        DWORD_PTR result = 1;
        const LRESULT ok = ::SendMessageTimeoutW(target, WM_NOTIFY, 0, kBogusHeader, SMTO_NORMAL, 5000, &result);
        *answer = ok ? static_cast<long>(result) : -2;
    });
    Pump(6000, [&] { return *answer != -1; });
    sender.join();
    EXPECT_EQ(*answer, 0);
    EXPECT_TRUE(recorder.seen.empty());
    ExpectWindowWorks();
}

TEST_F(ForeignNotify, PostedAndSentFromAnotherProcessAreIgnored) {
    const std::wstring exe = TestEnv::ProgramFolder() + L"toolkit_notify_sender.exe";
    std::wstring cmd = L"\"" + exe + L"\" DuiNotifyTestWnd";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(::CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    CScopedKernelHandle process(pi.hProcess), thread(pi.hThread);
    {
        // The program's loop serves the send and takes the posted one from the queue.
        LoopStopper stopper([&] { return ::WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0; }, 20000);
        CPaintManagerUI::MessageLoop();
        EXPECT_FALSE(stopper.TimedOut());
    }
    DWORD code = 101;
    ::GetExitCodeProcess(process.Get(), &code);
    // Windows delivers the sent one with the foreign pointer (answered 0); Wine refuses to carry a
    // WM_NOTIFY between processes (15), so there only the posted one arrives.
    EXPECT_TRUE(code == 0 || code == 15) << "exit code " << code;
    EXPECT_TRUE(recorder.seen.empty());
    ExpectWindowWorks();
}

namespace {

int g_reflectedNotices = 0;
LPARAM g_reflectedHeader = 0;

LRESULT CALLBACK ReflectedChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == UIMSG_REFLECT_BASE + WM_NOTIFY) {
        ++g_reflectedNotices;
        g_reflectedHeader = lParam;
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

TEST_F(ForeignNotify, NoticeOfAChildControlOnTheWindowsThreadArrivesAndIsReflected) {
    g_reflectedNotices = 0;
    g_reflectedHeader = 0;
    const HWND child = TestSupport::CreatePlainWindow(L"KelvoTestNotifyChild", ReflectedChildProc, L"",
                                                      WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, window);
    ASSERT_TRUE(child);
    ::SetPropW(child, L"DuiReflect", reinterpret_cast<HANDLE>(1));
    // As a control notifies its parent: sent on the window's own thread.
    NMHDR header = {child, 5, NM_CLICK};
    ::SendMessageW(window, WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&header));
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0], reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(g_reflectedNotices, 1);
    EXPECT_EQ(g_reflectedHeader, reinterpret_cast<LPARAM>(&header));
    ::RemovePropW(child, L"DuiReflect");
    ::DestroyWindow(child);
}
