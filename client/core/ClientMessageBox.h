// The client's message boxes: every window of the client asks its questions through
// ShowMessageBox instead of ::MessageBoxW, so that a test can answer them without a modal loop
// on the screen. Without a test's answer it is ::MessageBoxW with the same arguments. UI thread
// only (as message boxes are).
#pragma once

#include <windows.h>

#include <functional>

// Shows the box (or asks the test's answer) and returns the button chosen (IDYES, IDOK, ...).
int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

// From now on ShowMessageBox shows nothing and returns answer(owner, text, caption, type); an
// empty function shows the boxes again.
using MessageBoxAnswer = std::function<int(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)>;
void SetMessageBoxAnswerForTesting(MessageBoxAnswer answer);
