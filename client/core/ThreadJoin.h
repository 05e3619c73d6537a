// Joining a worker thread from the UI thread without deadlock: while it waits, the UI thread
// keeps answering messages sent to its windows, so a worker blocked in SendMessage to a window of
// this thread can finish. Posted messages stay queued for the message loop. Every UI-thread join
// of the client goes through here.
#pragma once

#include <pthread.h>

// Waits for the thread to end and joins it (its result is dropped). False when the join failed.
bool JoinPumpingSends(pthread_t thread);

// Cancels the thread (it ends at its next cancellation point) and joins it as above.
bool CancelAndJoinPumpingSends(pthread_t thread);
