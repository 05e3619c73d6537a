#include <gtest/gtest.h>

#include <windows.h>

#include <pthread.h>

#include <atomic>
#include <memory>

#include "client/core/WorkerThread.h"
#include "MessagePump.h"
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

HWND MakeWindow() {
    return TestSupport::CreatePlainWindow(L"WorkerThreadTestWnd", PingProc, L"", 0, 0, 0, 0, 0, HWND_MESSAGE);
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


TEST(JoinPumpingSends, PostedMessagesStayQueuedForTheLoop) {
    HWND hwnd = MakeWindow();
    g_pings = 0;
    ::PostMessageW(hwnd, kPing, 0, 0);
    SendJob job = {hwnd, 0};
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, nullptr, &SendToUiThread, &job), 0);
    EXPECT_TRUE(JoinPumpingSends(t));
    EXPECT_EQ(g_pings, 1);  // the sent one only
    MSG msg;
    EXPECT_TRUE(::PeekMessageW(&msg, hwnd, kPing, kPing, PM_REMOVE));
    ::DestroyWindow(hwnd);
}

using EStop = CWorkerThread::EStop;

// A job that ends only when it is stopped, or after kLongJobMs: each step is a cancellation
// point, a read of the stop request and a short sleep.
constexpr DWORD kLongJobMs = 8000;
void StepUntilStopped(const CWorkerThread& worker, std::atomic<bool>* sawRequest) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < kLongJobMs) {
        pthread_testcancel();
        if (worker.StopRequested()) {
            if (sawRequest) *sawRequest = true;
            return;
        }
        ::Sleep(20);
    }
}

TEST(CWorkerThread, StartRunsTheJobAndPostsItsResultToTheWindow) {
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    g_pings = 0;
    CWorkerThread worker(EStop::AtCancellationPoints);
    ASSERT_TRUE(worker.Start(hwnd, [](const CWorkerThread& self) { self.Post(kPing, 5, 6); }));
    EXPECT_TRUE(worker.IsStarted());
    EXPECT_TRUE(TestSupport::PumpUntil([] { return g_pings == 1; }, 5000));
    worker.Join();
    EXPECT_FALSE(worker.IsStarted());
    ::DestroyWindow(hwnd);
}

// The moved case of the cancelling join, beside a stop by request: each ends a running job at
// its next point of its kind, at once.
TEST(CWorkerThread, StopEndsTheJobAtItsNextStoppingPoint) {
    for (EStop stop : {EStop::AtCancellationPoints, EStop::OnRequest}) {
        const bool byRequest = stop == EStop::OnRequest;
        std::atomic<bool> sawRequest{false};
        CWorkerThread worker(stop);
        ASSERT_TRUE(worker.Start(nullptr, [&](const CWorkerThread& self) {
            StepUntilStopped(self, byRequest ? &sawRequest : nullptr);
        }));
        ::Sleep(100);
        const DWORD start = ::GetTickCount();
        worker.Stop();
        EXPECT_LT(::GetTickCount() - start, 2000u) << (byRequest ? "by request" : "by cancellation");
        EXPECT_FALSE(worker.IsStarted());
        EXPECT_EQ(sawRequest.load(), byRequest);
    }
}

// What a worker that must not be cancelled relies on: stopping a job that reads no request
// waits for its end, and a new start waits for the job before it without stopping it.
TEST(CWorkerThread, AJobThatReadsNoRequestRunsToItsEnd) {
    struct Case {
        const char* name;
        bool restart;  // Start again instead of Stop
    } cases[] = {{"stop", false}, {"start again", true}};
    for (const Case& c : cases) {
        std::atomic<int> ended{0};
        std::atomic<bool> askedToStop{false};
        CWorkerThread worker(EStop::OnRequest);
        auto job = [&](const CWorkerThread& self) {
            ::Sleep(400);
            askedToStop = self.StopRequested();
            ++ended;
        };
        ASSERT_TRUE(worker.Start(nullptr, job)) << c.name;
        if (c.restart) {
            ASSERT_TRUE(worker.Start(nullptr, [&](const CWorkerThread&) { ended += 10; })) << c.name;
            EXPECT_EQ(ended.load(), 1) << c.name << ": the first job ended before the second began";
            EXPECT_FALSE(askedToStop.load()) << c.name << ": a new start does not stop the job before it";
            worker.Join();
            EXPECT_EQ(ended.load(), 11) << c.name;
        } else {
            worker.Stop();
            EXPECT_EQ(ended.load(), 1) << c.name;
            EXPECT_TRUE(askedToStop.load()) << c.name;
        }
    }
}

// A job blocked in a send to the UI thread while that thread stops it: the send is answered, the
// job goes on to its next stopping point and ends there.
TEST(CWorkerThread, StopAnswersAJobBlockedInASendToTheStoppingThread) {
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    for (EStop stop : {EStop::AtCancellationPoints, EStop::OnRequest}) {
        g_pings = 0;
        std::atomic<LRESULT> answer{0};
        CWorkerThread worker(stop);
        ASSERT_TRUE(worker.Start(hwnd, [&](const CWorkerThread& self) {
            ::Sleep(100);  // the UI thread is already waiting in the stop
            DWORD_PTR result = 0;
            if (::SendMessageTimeoutW(self.Window(), kPing, 0, 0, SMTO_NORMAL, 10000, &result)) answer = result;
            StepUntilStopped(self, nullptr);
        }));
        const DWORD start = ::GetTickCount();
        worker.Stop();
        EXPECT_LT(::GetTickCount() - start, 5000u);
        EXPECT_EQ(g_pings, 1);
        EXPECT_EQ(answer.load(), 42);
    }
    ::DestroyWindow(hwnd);
}

TEST(CWorkerThread, StoppingTwiceAndDestroyingAreHarmless) {
    struct Case {
        const char* name;
        bool start;
        int stops;
    } cases[] = {{"never started", false, 2}, {"stopped twice", true, 2}, {"destroyed running", true, 0}};
    for (const Case& c : cases) {
        std::atomic<bool> running{false};
        const DWORD start = ::GetTickCount();
        {
            CWorkerThread worker(EStop::AtCancellationPoints);
            if (c.start) {
                ASSERT_TRUE(worker.Start(nullptr, [&](const CWorkerThread& self) {
                    running = true;
                    StepUntilStopped(self, nullptr);
                    running = false;  // not reached when cancelled
                })) << c.name;
                ASSERT_TRUE(TestSupport::PumpUntil([&] { return running.load(); }, 5000)) << c.name;
            }
            for (int i = 0; i < c.stops; ++i) {
                worker.Stop();
                EXPECT_FALSE(worker.IsStarted()) << c.name;
            }
            if (c.stops > 0) worker.Join();
        }
        EXPECT_LT(::GetTickCount() - start, 2000u) << c.name;
        EXPECT_EQ(running.load(), c.start) << c.name << ": the job ended at a cancellation point";
    }
}

TEST(CWorkerThread, AFailedStartLeavesNoWork) {
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    g_pings = 0;
    auto held = std::make_shared<int>(0);
    CWorkerThread worker(EStop::OnRequest);
    CWorkerThread::SetStartFailsForTesting(true);
    const bool started = worker.Start(hwnd, [held](const CWorkerThread& self) { self.Post(kPing); });
    CWorkerThread::SetStartFailsForTesting(false);
    EXPECT_FALSE(started);
    EXPECT_FALSE(worker.IsStarted());
    EXPECT_EQ(held.use_count(), 1) << "the job is dropped";
    worker.Stop();
    TestSupport::Pump(200);
    EXPECT_EQ(g_pings, 0);

    EXPECT_FALSE(worker.Start(hwnd, nullptr)) << "no job, no thread";
    ASSERT_TRUE(worker.Start(hwnd, [held](const CWorkerThread& self) { self.Post(kPing); }));
    worker.Join();
    EXPECT_EQ(held.use_count(), 1) << "a joined job is released";
    EXPECT_TRUE(TestSupport::PumpUntil([] { return g_pings == 1; }, 5000));
    ::DestroyWindow(hwnd);
}

}  // namespace
