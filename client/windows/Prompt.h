// The message boxes of the secondary windows, through one function a test can answer: the
// product shows MessageBoxW; a test records the question and gives the button.
#pragma once

#include <windows.h>

#include <functional>

// MessageBoxW(owner, text, caption, type), or the test's answer.
int ShowPrompt(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

using PromptAnswerer = std::function<int(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)>;
// None: MessageBoxW again.
void SetPromptAnswererForTesting(PromptAnswerer answerer);
