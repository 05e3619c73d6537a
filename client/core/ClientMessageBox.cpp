/*
 * Routes each box either to an answer function installed by a test or to the real MessageBoxW,
 * with one shared function object as the switch.
 */
#include "client/core/ClientMessageBox.h"

#include <utility>

namespace {

// Created on first use, so it is ready even for a call made during static initialization.
MessageBoxAnswer& TestAnswer() {
    static MessageBoxAnswer answer;
    return answer;
}

}  // namespace

int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    if (const MessageBoxAnswer& answer = TestAnswer()) return answer(owner, text, caption, type);
    return ::MessageBoxW(owner, text, caption, type);
}

void SetMessageBoxAnswerForTesting(MessageBoxAnswer answer) { TestAnswer() = std::move(answer); }

int PlayerAnswerForTesting(UINT type, bool agree) {
    // The mask drops icon and default-button bits: MB_YESNO | MB_ICONQUESTION is 0x24 and leaves
    // 4, MB_YESNO.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return agree ? IDOK : IDCANCEL;
    case MB_ABORTRETRYIGNORE: return agree ? IDRETRY : IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return agree ? IDYES : IDNO;
    case MB_RETRYCANCEL: return agree ? IDRETRY : IDCANCEL;
    case MB_CANCELTRYCONTINUE: return agree ? IDCONTINUE : IDCANCEL;
    default: return IDOK;
    }
}

CMessageBoxPlayerForTesting::CMessageBoxPlayerForTesting() {
    // The function captures this, so the destructor must remove it before the object goes.
    SetMessageBoxAnswerForTesting([this](HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
        // Texts are copied, as the caller's pointers may not outlive the call; null becomes an
        // empty string.
        m_asked.push_back({owner, text ? text : L"", caption ? caption : L"", type});
        return PlayerAnswerForTesting(type, m_agree);
    });
}

CMessageBoxPlayerForTesting::~CMessageBoxPlayerForTesting() { SetMessageBoxAnswerForTesting(nullptr); }

int CMessageBoxPlayerForTesting::CountOf(const std::wstring& text) const {
    int count = 0;
    for (const TAskedBox& box : m_asked)
        if (box.text == text) ++count;
    return count;
}
