/*
 * Runs the thread's messages in batches: RunQueued empties the queue and says why it stopped, and
 * PumpUntil turns that into an answer or sleeps until new input.
 */
#include "MessagePump.h"

namespace TestSupport {

namespace {

enum class Batch { Drained, Done, Quit, TimeUp };

// Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
bool IsPast(DWORD start, DWORD timeoutMs) { return ::GetTickCount() - start >= timeoutMs; }

// A queue that never drains (a window that keeps posting, paints slower than its timer ticks)
// still ends the batch once the time is up.
Batch RunQueued(const std::function<bool()>& done, const PumpOptions& options, DWORD start = 0,
                DWORD timeoutMs = INFINITE) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            if (options.onQuit && options.onQuit(msg)) return Batch::Quit;
        } else if (!options.preTranslate || !options.preTranslate(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (options.checkAfterEachMessage && done && done()) return Batch::Done;
        if (timeoutMs != INFINITE && IsPast(start, timeoutMs)) return Batch::TimeUp;
    }
    return Batch::Drained;
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs, const PumpOptions& options) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        // Asked before the time check, so a zero timeout still gets one look at the condition.
        if (done && done()) return true;
        const DWORD spent = ::GetTickCount() - start;
        if (spent >= timeoutMs) return false;
        const Batch batch = RunQueued(done, options, start, timeoutMs);
        if (batch == Batch::Done) return true;
        // The last message run may have met the condition, so it is asked once more.
        if (batch == Batch::Quit || batch == Batch::TimeUp) return done && done();
        const DWORD left = timeoutMs - (::GetTickCount() - start);
        // Time can run out after the batch: 103 ms spent of 100 leaves -3, which unsigned would
        // pass for a long wait.
        if (static_cast<LONG>(left) <= 0) continue;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, left < options.sliceMs ? left : options.sliceMs, QS_ALLINPUT);
    }
}

void Pump(DWORD ms, const PumpOptions& options) { PumpUntil(nullptr, ms, options); }

// The default INFINITE turns the time check off, so only an empty queue or an accepted WM_QUIT
// ends this.
void PumpPending(const PumpOptions& options) { RunQueued(nullptr, options); }

}  // namespace TestSupport
