// The client's worker threads. CWorkerThread runs one job at a time on a POSIX thread for the
// thread that owns it (the UI thread), which alone starts, stops and joins it. The job reports to
// the window it was started for, by Post (or Send, which the owner's join answers). Stopping is
// chosen per worker: cancellation, for jobs that own nothing at their cancellation points, or a
// stop request that the job reads where it may end. Stop is harmless when nothing runs, also
// twice, and the destructor stops and joins. It does not queue jobs and does not time out a join.
//
// JoinPumpingSends is the join underneath: while it waits, the UI thread keeps answering
// messages sent to its windows, so a worker blocked in SendMessage to a window of this thread can
// finish. Posted messages stay queued for the message loop. Every UI-thread join of the client
// goes through here.
#pragma once

#include <windows.h>
#include <pthread.h>

#include <atomic>
#include <functional>

// Waits for the thread to end and joins it (its result is dropped). False when the join failed.
bool JoinPumpingSends(pthread_t thread);

class CWorkerThread {
public:
    enum class EStop {
        // Stop cancels the thread: the job ends at its next pthread_testcancel, where it must hold
        // nothing that needs freeing.
        AtCancellationPoints,
        // Stop raises a flag that the job reads (StopRequested) where it may end; a job that never
        // reads it runs to its end, and stopping it is waiting for it.
        OnRequest,
    };
    using Job = std::function<void(const CWorkerThread& worker)>;

    explicit CWorkerThread(EStop stop);
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Waits for the thread started before (it is not stopped), then runs job on a new thread with
    // window as the target of Post and Send. False when no thread could be started: the job is
    // dropped without running.
    bool Start(HWND window, Job job);
    // Asks the running job to end, by the worker's EStop, without waiting.
    void RequestStop();
    // Waits for the thread as JoinPumpingSends does, then releases the job.
    void Join();
    // RequestStop, then Join.
    void Stop();
    // From a successful Start until the Join.
    bool IsStarted() const { return m_started; }

    // For the job, on its thread.
    HWND Window() const { return m_window; }
    bool StopRequested() const { return m_stopRequested.load(); }
    bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Every Start fails as if the system had no thread to give.
    static void SetStartFailsForTesting(bool fails);

private:
    static void* Run(void* worker);

    const EStop m_stop;
    pthread_t m_thread{};
    bool m_started = false;
    HWND m_window = nullptr;
    std::atomic<bool> m_stopRequested{false};
    Job m_job;
};
