#include "client/core/WorkerThread.h"

namespace {

std::atomic<bool> g_startFails{false};

// Peeking with PM_QS_SENDMESSAGE dispatches the pending sent messages and nothing else.
void HandleSentMessages() {
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace

bool JoinPumpingSends(pthread_t thread) {
    HANDLE handle = static_cast<HANDLE>(pthread_gethandle(thread));
    if (handle) {
        for (;;) {
            HandleSentMessages();
            DWORD r = ::MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
            if (r == WAIT_OBJECT_0 || r == WAIT_FAILED) break;
        }
    }
    return pthread_join(thread, nullptr) == 0;
}

CWorkerThread::CWorkerThread(EStop stop) : m_stop(stop) {}

CWorkerThread::~CWorkerThread() { Stop(); }

bool CWorkerThread::Start(HWND window, Job job) {
    Join();
    m_window = window;
    m_stopRequested = false;
    m_job = std::move(job);
    if (!m_job || g_startFails || pthread_create(&m_thread, nullptr, &CWorkerThread::Run, this) != 0) {
        m_job = nullptr;
        return false;
    }
    m_started = true;
    return true;
}

void* CWorkerThread::Run(void* worker) {
    // The job lives in the worker, not on this stack, which cancellation leaves without unwinding.
    const CWorkerThread& self = *static_cast<const CWorkerThread*>(worker);
    try {
        self.m_job(self);
    } catch (...) {
        // Nothing may cross into the thread library: a failed job ends with nothing reported.
    }
    return nullptr;
}

void CWorkerThread::RequestStop() {
    if (!m_started) return;
    if (m_stop == EStop::AtCancellationPoints)
        pthread_cancel(m_thread);
    else
        m_stopRequested = true;
}

void CWorkerThread::Join() {
    if (!m_started) return;
    JoinPumpingSends(m_thread);
    m_started = false;
    m_job = nullptr;
}

void CWorkerThread::Stop() {
    RequestStop();
    Join();
}

bool CWorkerThread::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageW(m_window, message, wParam, lParam) != FALSE;
}

LRESULT CWorkerThread::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(m_window, message, wParam, lParam);
}

void CWorkerThread::SetStartFailsForTesting(bool fails) { g_startFails = fails; }
