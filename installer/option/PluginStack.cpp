/*
 * Moves texts between the installer's linked stack and local buffers, one entry per call. Both
 * directions use the Global heap, so an entry pushed here can be freed by whoever pops it.
 */
#include "installer/option/PluginStack.h"

#include <cstring>

int PopStackText(TPluginStack& stack, char* buffer, std::size_t bufferSize) {
    if (!stack.stackTop || !*stack.stackTop)
        return 1;
    TStackEntry* top = *stack.stackTop;
    if (buffer && bufferSize > 0) {
        // The entry holds at most string size bytes; never read or copy beyond either size.
        std::size_t limit = bufferSize - 1;
        // The smaller of the two sizes wins, less one for the NUL: string size 8 with a 1024-byte
        // buffer gives limit 7.
        if (stack.stringSize > 0 && static_cast<std::size_t>(stack.stringSize) < limit + 1)
            limit = static_cast<std::size_t>(stack.stringSize) - 1;
        std::size_t length = 0;
        while (length < limit && top->text[length] != '\0')
            ++length;
        std::memcpy(buffer, top->text, length);
        buffer[length] = '\0';
    }
    *stack.stackTop = top->next;
    GlobalFree(top);
    return 0;
}

void PushStackText(TPluginStack& stack, const char* text) {
    if (!stack.stackTop || stack.stringSize <= 0)
        return;
    // The text area follows the link in one zeroed block.
    auto* entry = static_cast<TStackEntry*>(
        GlobalAlloc(GPTR, sizeof(TStackEntry) + static_cast<std::size_t>(stack.stringSize)));
    if (!entry)
        return;
    lstrcpynA(entry->text, text ? text : "", stack.stringSize);
    entry->next = *stack.stackTop;
    *stack.stackTop = entry;
}
