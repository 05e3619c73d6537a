/*
 * Routes each box to the stored answer function when one is set, otherwise to the system call.
 */
#include "client/core/ClientMessageBox.h"

#include <utility>

namespace {

MessageBoxAnswer& TestAnswer() {
    // Built on first use, and empty until a test sets it.
    static MessageBoxAnswer answer;
    return answer;
}

}  // namespace

int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    if (const MessageBoxAnswer& answer = TestAnswer()) return answer(owner, text, caption, type);
    return ::MessageBoxW(owner, text, caption, type);
}

void SetMessageBoxAnswerForTesting(MessageBoxAnswer answer) { TestAnswer() = std::move(answer); }
