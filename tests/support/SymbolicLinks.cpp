#include "SymbolicLinks.h"

#include <windows.h>

#include <vector>

#include "WineHost.h"
#include "tools/ScopedHandle.h"

namespace TestSupport {

namespace {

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

// Starts a host program and waits (at most 10 s) for its effect.
template <typename Done>
bool RunOnHost(const char* program, const std::vector<std::string>& arguments, Done done) {
    if (!StartHostProgram(program, arguments)) return false;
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
    const std::string folder = UnixPathOf(plain.substr(0, slash));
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
    if (RunsUnderWine()) {
        const std::string unixLink = UnixPathOfNewEntry(plainLink);
        const std::string unixTarget = UnixPathOf(plainTarget);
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
    if (RunsUnderWine()) {
        const std::string unixLink = UnixPathOfNewEntry(plainLink);
        if (unixLink.empty()) return false;
        return RunOnHost("/bin/rm", {"-f", "--", unixLink}, [&]() { return !Listed(plainLink); });
    }
    // Windows removes a folder link as a folder and a file link as a file, never the target.
    return RemoveDirectoryW(plainLink.c_str()) || DeleteFileW(plainLink.c_str());
}

}  // namespace TestSupport
