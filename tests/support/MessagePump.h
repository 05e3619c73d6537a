// The message loop of a test: runs this thread's messages while a test waits for a window, a
// process or a page, so that the windows it made keep working meanwhile. One loop with options
// instead of one per suite; the toolkit's pre-translation is an option (ToolkitForTests.h), so a
// program that shows no toolkit window does not link the toolkit.
#pragma once

#include <windows.h>

#include <functional>

namespace TestSupport {

struct PumpOptions {
    // Offered each message before TranslateMessage/DispatchMessage; true when it took the
    // message (the toolkit's pre-translation, a host's accelerator translation).
    std::function<bool(MSG&)> preTranslate;
    // Called with a WM_QUIT instead of dispatching it; true ends the pump at once. Without it a
    // WM_QUIT is dropped, as DispatchMessage would.
    std::function<bool(const MSG&)> onQuit;
    // Ask done() after every message rather than after each batch of queued messages.
    bool checkAfterEachMessage = false;
    // The longest wait for new input between batches.
    DWORD sliceMs = 20;
};

// Runs this thread's messages until done() answers true or timeoutMs pass (also while messages
// keep coming); true when done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs, const PumpOptions& options = {});

// Runs this thread's messages for about ms milliseconds.
void Pump(DWORD ms, const PumpOptions& options = {});

// Runs the messages already queued and returns (no waiting).
void PumpPending(const PumpOptions& options = {});

}  // namespace TestSupport
