// The string stack through which an installer hands texts to its plug-ins and takes their
// results back: a singly linked list, top first, owned by the installer. Each entry is one
// GlobalAlloc block holding the link followed by a NUL-terminated text of at most the
// installer's string size in bytes. The functions here keep no state beyond one call.
#pragma once

#include <windows.h>

#include <cstddef>

struct TStackEntry {
    TStackEntry* next;
    char text[1];  // really string size bytes, allocated with the entry
};

// The parameters an installer passes to every plug-in function (cdecl, in this order). The
// variables and the extra parameters are not used by this plug-in.
typedef void (*PluginFunction)(HWND parent, int stringSize, char* variables, TStackEntry** stackTop,
                               void* extra);

// One call's view of the installer's stack.
struct TPluginStack {
    int stringSize = 0;
    TStackEntry** stackTop = nullptr;
    char* variables = nullptr;
};

// Takes the top entry off the stack into buffer (at most bufferSize - 1 bytes, always terminated,
// also when the installer's strings are longer than the buffer) and frees the entry. Returns 1
// with the buffer unchanged when there is no stack or it is empty, else 0.
int PopStackText(TPluginStack& stack, char* buffer, std::size_t bufferSize);

// Pushes a copy of text (at most string size - 1 bytes) as a new top entry. Without a stack, or
// when the entry cannot be allocated, it does nothing.
void PushStackText(TPluginStack& stack, const char* text);
