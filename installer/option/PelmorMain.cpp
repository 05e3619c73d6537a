// Pelmor.dll: the installer calls Pelmor with a text and an option name on its string stack and
// gets the option's value back on the stack. Nothing else is reported to the installer.
#include <windows.h>

#include <cstring>
#include <string>

#include "installer/option/OptionReader.h"
#include "installer/option/PluginStack.h"

namespace {

HINSTANCE g_module = nullptr;  // remembered for completeness; nothing uses it

const std::size_t kTextBufferSize = 1024;

}  // namespace

extern "C" __declspec(dllexport) void __cdecl Pelmor(HWND parent, int stringSize, char* variables,
                                                     TStackEntry** stackTop, void* extra) {
    TPluginStack stack;
    stack.stringSize = stringSize;
    stack.stackTop = stackTop;
    stack.variables = variables;

    char text[kTextBufferSize];
    char name[kTextBufferSize];
    std::memset(text, 0, sizeof(text));
    std::memset(name, 0, sizeof(name));
    PopStackText(stack, text, sizeof(text));
    PopStackText(stack, name, sizeof(name));

    const std::string value = ReadOptionValue(text, name);
    PushStackText(stack, value.c_str());
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}
