#include "SymbolicLinks.h"

#include <windows.h>

#include <vector>

#include "tools/ScopedHandle.h"

namespace TestSupport {

namespace {

using UnixFileName = char*(CDECL*)(const wchar_t* dosName);
using DosFileName = wchar_t*(CDECL*)(const char* unixName);

bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

std::string UnixPath(const std::wstring& path) {
    auto convert = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) return std::string();
    char* name = convert(path.c_str());
    if (!name) return std::string();
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::wstring DosPath(const char* unixPath) {
    auto convert = reinterpret_cast<DosFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!convert) return std::wstring();
    wchar_t* name = convert(unixPath);
    if (!name) return std::wstring();
    std::wstring result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::wstring Widen(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::vector<wchar_t> buffer(n);
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, buffer.data(), n);
    return buffer.data();
}

std::wstring WithoutTrailingSlash(std::wstring path) {
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

// The entry itself, found by listing its folder: a link whose target went is still listed.
bool Listed(const std::wstring& path) {
    WIN32_FIND_DATAW entry;
    CScopedFindHandle find(FindFirstFileW(WithoutTrailingSlash(path).c_str(), &entry));
    return static_cast<bool>(find);
}

// Runs a host program under Wine; Wine hands back no handle to wait on, so the caller waits for
// the program's effect (at most 10 s).
template <typename Done>
bool RunOnHost(const char* program, const std::vector<std::string>& arguments, Done done) {
    const std::wstring exe = DosPath(program);
    if (exe.empty()) return false;
    std::wstring commandLine = L"\"" + exe + L"\"";
    for (const std::string& argument : arguments) {
        if (argument.find('"') != std::string::npos) return false;
        commandLine += L" \"" + Widen(argument) + L"\"";
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CScopedKernelHandle thread(process.hThread);
    CScopedKernelHandle handle(process.hProcess);
    for (int waited = 0; waited < 10000; waited += 20) {
        if (done()) return true;
        Sleep(20);
    }
    return done();
}

// The link's folder converted, then its name: the link itself does not exist yet.
std::string UnixPathOfNewEntry(const std::wstring& path) {
    const std::wstring plain = WithoutTrailingSlash(path);
    const size_t slash = plain.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::string();
    const std::string folder = UnixPath(plain.substr(0, slash));
    if (folder.empty()) return std::string();
    const std::wstring name = plain.substr(slash + 1);
    const int n = WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::vector<char> buffer(n > 0 ? n : 1);
    WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, buffer.data(), n, nullptr, nullptr);
    return folder + "/" + buffer.data();
}

}  // namespace

bool IsMarkedAsReparsePoint(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(WithoutTrailingSlash(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool MakeSymbolicLink(const std::wstring& link, const std::wstring& target) {
    const std::wstring plainLink = WithoutTrailingSlash(link);
    const std::wstring plainTarget = WithoutTrailingSlash(target);
    const DWORD targetAttributes = GetFileAttributesW(plainTarget.c_str());
    if (targetAttributes == INVALID_FILE_ATTRIBUTES || Listed(plainLink)) return false;
    const bool folder = (targetAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    auto leadsToTarget = [&]() {
        const DWORD attributes = GetFileAttributesW(plainLink.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
    };
    if (UnderWine()) {
        const std::string unixLink = UnixPathOfNewEntry(plainLink);
        const std::string unixTarget = UnixPath(plainTarget);
        if (unixLink.empty() || unixTarget.empty()) return false;
        return RunOnHost("/bin/ln", {"-s", "--", unixTarget, unixLink}, leadsToTarget);
    }
    const DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE, developer mode
    const DWORD kind = folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    if (!CreateSymbolicLinkW(plainLink.c_str(), plainTarget.c_str(), kind | kUnprivileged) &&
        !CreateSymbolicLinkW(plainLink.c_str(), plainTarget.c_str(), kind))
        return false;
    return leadsToTarget();
}

bool RemoveSymbolicLink(const std::wstring& link) {
    const std::wstring plainLink = WithoutTrailingSlash(link);
    if (!Listed(plainLink)) return true;
    if (UnderWine()) {
        const std::string unixLink = UnixPathOfNewEntry(plainLink);
        if (unixLink.empty()) return false;
        return RunOnHost("/bin/rm", {"-f", "--", unixLink}, [&]() { return !Listed(plainLink); });
    }
    // Windows removes a folder link as a folder and a file link as a file, never the target.
    return RemoveDirectoryW(plainLink.c_str()) || DeleteFileW(plainLink.c_str());
}

}  // namespace TestSupport
