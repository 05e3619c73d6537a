// The client's message boxes: every window of the client asks its questions through
// ShowMessageBox instead of ::MessageBoxW, so that a test can answer them without a modal loop
// on the screen. Without a test's answer it is ::MessageBoxW with the same arguments. UI thread
// only (as message boxes are).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Shows the box (or asks the test's answer) and returns the button chosen (IDYES, IDOK, ...).
int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

// From now on ShowMessageBox shows nothing and returns answer(owner, text, caption, type); an
// empty function shows the boxes again.
using MessageBoxAnswer = std::function<int(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)>;
void SetMessageBoxAnswerForTesting(MessageBoxAnswer answer);

// The button a player presses who agrees (IDYES, or IDOK where the box has no Yes) or declines
// (IDNO, or IDCANCEL; a box with OK alone can only be answered IDOK) for a box of this type.
int PlayerAnswerForTesting(UINT type, bool agree);

// A test's player at the boxes: while it lives, ShowMessageBox shows nothing, keeps every box it
// is asked in Asked() and answers it with PlayerAnswerForTesting (agreeing until told otherwise).
// One at a time; when it ends the boxes show again.
class CMessageBoxPlayerForTesting {
public:
    struct TAskedBox {
        HWND owner;
        std::wstring text;
        std::wstring caption;
        UINT type;
    };

    CMessageBoxPlayerForTesting();
    ~CMessageBoxPlayerForTesting();
    CMessageBoxPlayerForTesting(const CMessageBoxPlayerForTesting&) = delete;
    CMessageBoxPlayerForTesting& operator=(const CMessageBoxPlayerForTesting&) = delete;

    void Agree(bool agree) { m_agree = agree; }
    const std::vector<TAskedBox>& Asked() const { return m_asked; }
    // How many of the boxes asked so far showed this text.
    int CountOf(const std::wstring& text) const;
    void Forget() { m_asked.clear(); }

private:
    std::vector<TAskedBox> m_asked;
    bool m_agree = true;
};
