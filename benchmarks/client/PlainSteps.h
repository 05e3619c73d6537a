// What the benchmark's plain Win32 programs share: their start-up (the end of the process's load
// marked, COM and OLE), and their window classes: a white background and the given procedure.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "common/StartTrace.h"

inline void StartPlainProgram() {
    MarkStartForTesting("plain-main");
    ::CoInitialize(nullptr);
    ::OleInitialize(nullptr);
    MarkStartForTesting("plain-ole");
}

inline void RegisterPlainClass(const wchar_t* name, WNDPROC proc) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = name;
    ::RegisterClassW(&wc);
}
