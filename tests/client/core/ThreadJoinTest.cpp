/*
 * Checks that a thread owning a window can wait for a pthread without deadlocking when that
 * pthread sends the window a message. A worker sleeps, then sends kPing to a message-only window
 * created on the test thread, so the send returns only if the joining thread serves it during the
 * wait. PingProc counts arrivals, and its reply travels back through SendJob.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <pthread.h>

#include "client/core/ThreadJoin.h"
#include "PlainWindow.h"

namespace {

constexpr UINT kPing = WM_APP + 7;
int g_pings = 0;

LRESULT CALLBACK PingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kPing) {
        ++g_pings;
        return 42;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

struct SendJob {
    HWND target;
    LRESULT answer;
};

void* SendToUiThread(void* arg) {
    auto* job = static_cast<SendJob*>(arg);
    ::Sleep(100);  // the UI thread is already waiting in the join
    job->answer = ::SendMessageW(job->target, kPing, 0, 0);
    return nullptr;
}

void* SleepForever(void*) {
    for (;;) {
        // The Win32 Sleep below is not a pthread cancellation point, so this call is what lets a
        // deferred cancel end the loop.
        pthread_testcancel();
        ::Sleep(20);
    }
    return nullptr;
}

HWND MakeWindow() {
    return TestSupport::CreatePlainWindow(L"ThreadJoinTestWnd", PingProc, L"", 0, 0, 0, 0, 0, HWND_MESSAGE);
}

TEST(JoinPumpingSends, WorkerSendingToTheJoiningThreadFinishes) {
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    g_pings = 0;
    SendJob job = {hwnd, 0};
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, nullptr, &SendToUiThread, &job), 0);
    EXPECT_TRUE(JoinPumpingSends(t));
    EXPECT_EQ(g_pings, 1);
    EXPECT_EQ(job.answer, 42);
    ::DestroyWindow(hwnd);
}

TEST(JoinPumpingSends, CancelEndsAThreadAtItsNextCancellationPoint) {
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, nullptr, &SleepForever, nullptr), 0);
    DWORD start = ::GetTickCount();
    EXPECT_TRUE(CancelAndJoinPumpingSends(t));
    EXPECT_LT(::GetTickCount() - start, 2000u);
}

TEST(JoinPumpingSends, PostedMessagesStayQueuedForTheLoop) {
    HWND hwnd = MakeWindow();
    g_pings = 0;
    ::PostMessageW(hwnd, kPing, 0, 0);
    // The worker writes into this stack object, so the join must finish before the test returns.
    SendJob job = {hwnd, 0};
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, nullptr, &SendToUiThread, &job), 0);
    EXPECT_TRUE(JoinPumpingSends(t));
    EXPECT_EQ(g_pings, 1);  // the sent one only
    MSG msg;
    EXPECT_TRUE(::PeekMessageW(&msg, hwnd, kPing, kPing, PM_REMOVE));
    ::DestroyWindow(hwnd);
}

}  // namespace
