/*
 * Routes a message box to a replaceable answerer, or to MessageBoxW while that is empty.
 */
#include "client/windows/Prompt.h"

namespace {

// Built on first use, so callers can't meet it unconstructed.
PromptAnswerer& Answerer() {
    static PromptAnswerer answerer;
    return answerer;
}

}  // namespace

int ShowPrompt(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    if (Answerer()) return Answerer()(owner, text, caption, type);
    return ::MessageBoxW(owner, text, caption, type);
}

void SetPromptAnswererForTesting(PromptAnswerer answerer) { Answerer() = std::move(answerer); }
