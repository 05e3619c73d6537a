/*
 * Looks up Wine's extra exports at run time instead of linking to them, so the program also loads
 * on Windows, where the path conversions return empty strings. StartHostProgram relies on
 * DosPathOf, so outside Wine it returns false before it creates a process.
 */
#include "WineHost.h"

#include <windows.h>

#include "tools/system/ScopedHandle.h"

namespace TestSupport {

namespace {

FARPROC WineExport(const wchar_t* module, const char* name) {
    HMODULE handle = ::GetModuleHandleW(module);
    return handle ? ::GetProcAddress(handle, name) : nullptr;
}

std::wstring FromUtf8(const std::string& text) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    // The length -1 makes n count the terminating null: "abc" gives 4, and empty text gives 1. The
    // return copies up to that null.
    std::vector<wchar_t> buffer(n);
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, buffer.data(), n);
    return buffer.data();
}

}  // namespace

bool RunsUnderWine() { return WineExport(L"ntdll.dll", "wine_get_version") != nullptr; }

std::string UnixPathOf(const std::wstring& path) {
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    auto convert = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(WineExport(L"kernel32.dll", "wine_get_unix_file_name")));
    if (!convert) return std::string();
    char* name = convert(path.c_str());
    if (!name) return std::string();
    // Copied first, because the name lies in a process-heap block that the caller must free.
    std::string result = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}

std::wstring DosPathOf(const std::string& unixPath) {
    using DosFileName = wchar_t*(CDECL*)(const char*);
    auto convert = reinterpret_cast<DosFileName>(
        reinterpret_cast<void*>(WineExport(L"kernel32.dll", "wine_get_dos_file_name")));
    if (!convert) return std::wstring();
    wchar_t* name = convert(unixPath.c_str());
    if (!name) return std::wstring();
    std::wstring result = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}

bool StartHostProgram(const std::string& unixProgram, const std::vector<std::string>& arguments) {
    const std::wstring exe = DosPathOf(unixProgram);
    if (exe.empty()) return false;
    std::wstring commandLine = L"\"" + exe + L"\"";
    for (const std::string& argument : arguments) {
        // Each argument is wrapped in quotes so that "a b" stays one argument; a quote inside
        // would end it early.
        if (argument.find('"') != std::string::npos) return false;
        commandLine += L" \"" + FromUtf8(argument) + L"\"";
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, hence the mutable buffer. With no
    // application name, it takes the program from the quoted first token.
    if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Closing both handles does not end the started program.
    CScopedKernelHandle thread(process.hThread), handle(process.hProcess);
    return true;
}

}  // namespace TestSupport
