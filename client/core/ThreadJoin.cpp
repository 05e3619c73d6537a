/*
 * Joins a worker by alternating between dispatching sent messages and waiting on the worker's
 * handle, and calls pthread_join once that wait is over.
 */
#include "client/core/ThreadJoin.h"

#include <windows.h>

namespace {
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
            // A waiting sent message gives WAIT_OBJECT_0 + 1 and goes round again; a failed wait
            // falls through to the plain join.
            if (r == WAIT_OBJECT_0 || r == WAIT_FAILED) break;
        }
    }
    return pthread_join(thread, nullptr) == 0;
}

bool CancelAndJoinPumpingSends(pthread_t thread) {
    pthread_cancel(thread);
    return JoinPumpingSends(thread);
}
