// A window's client area with its system child windows as a bitmap file beside the test program,
// for a person to look at.
#pragma once

#include <windows.h>

void SavePicture(HWND window, const wchar_t* fileName);
