#include "tools/disk/DiskObject.h"

#include <cerrno>
#include <cwchar>
#include <algorithm>

#include "tools/system/ScopedHandle.h"
#include "tools/text/TextFormat.h"

namespace {

const wchar_t kInternalError[] = L"CStdDiskObject internal error - check call parameters";

// The run-time library's error number for a failed find, so the texts read like its own.
int ErrnoOfWin32Error(DWORD error) {
    // Codes not listed here collapse to EINVAL, so SetErrnoText then shows 22.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EINVAL;
    }
}

// The path without its trailing backslash (a drive root keeps it), as the file system names
// the entry itself rather than its contents.
std::wstring WithoutTrailingSlash(const std::wstring& path) {
    // Three characters with a colon second is a root such as "C:\"; cut to "C:" it would mean the
    // current directory of that drive instead.
    if (path.size() > 1 && path.back() == L'\\' && !(path.size() == 3 && path[1] == L':'))
        return path.substr(0, path.size() - 1);
    return path;
}

bool IsLinkOrJunction(DWORD attributes) {
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a path that cannot be
    // queried would count as a link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::wstring CurrentDirectory() {
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    // On success the call returns the length without the NUL, on a short buffer the size needed
    // with it, so length < size means the text is complete. Another thread may switch to a longer
    // directory between the calls, hence the retries.
    for (int attempt = 0; attempt < 3 && size > 0; ++attempt) {
        std::wstring buffer(size, L'\0');
        const DWORD length = GetCurrentDirectoryW(size, &buffer[0]);
        if (length == 0)
            break;
        if (length < size) {
            buffer.resize(length);
            return buffer;
        }
        size = length;
    }
    return std::wstring();
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& rest) {
    if (folder.empty() || folder.back() == L'\\')
        return folder + rest;
    return folder + L"\\" + rest;
}

// The root of a path: "C:" for a drive path, "\\server\share" for a network path.
std::wstring RootOf(const std::wstring& path) {
    if (path.size() >= 2 && path[1] == L':')
        return path.substr(0, 2);
    if (path.compare(0, 2, L"\\\\") == 0) {
        // The search starts behind the two leading backslashes: "\\srv\data\x" gives "\\srv\data",
        // and a path that ends within the server or share name is all root.
        std::wstring::size_type server = path.find(L'\\', 2);
        if (server == std::wstring::npos)
            return path;
        std::wstring::size_type share = path.find(L'\\', server + 1);
        return share == std::wstring::npos ? path : path.substr(0, share);
    }
    return std::wstring();
}

// One level up, staying at the root like changing to ".." there does.
std::wstring ParentOf(const std::wstring& directory) {
    const std::wstring root = RootOf(directory);
    std::wstring path = directory;
    // The backslash right after the root is kept, so the climb ends there: "C:\a\b" gives "C:\a",
    // that gives "C:\", and "C:\" gives itself.
    while (path.size() > root.size() + 1 && path.back() == L'\\')
        path.pop_back();
    const std::wstring::size_type slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash < root.size())
        return path;
    if (slash == root.size())
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

}  // namespace

bool IsLinkOrReparsePoint(const std::wstring& path) {
    return IsLinkOrJunction(GetFileAttributesW(WithoutTrailingSlash(path).c_str()));
}

std::wstring CStdDiskObject::GetLastErrorText() { return m_errorText; }

void CStdDiskObject::SetErrnoText(int errorNumber, const std::wstring& path) {
    // A missing folder reads "errno: 2 C:\gone\", for example.
    m_errorText = FormatWString(L"errno: %d", errorNumber);
    if (!path.empty())
        m_errorText += L" " + path;
    Show(m_errorText);
}

void CStdDiskObject::SetInternalErrorText() {
    m_errorText = kInternalError;
    Show(m_errorText);
}

void CStdDiskObject::Show(const std::wstring& text) {
    // The window is optional. If it belongs to this process, the call waits until the window's
    // thread has handled the message.
    if (m_feedbackWindow)
        SetWindowTextW(m_feedbackWindow, text.c_str());
}

bool CStdDiskObject::HasNoColonOrWildcard(const std::wstring& text) {
    return text.find_first_of(L":*?") == std::wstring::npos;
}

bool CStdDiskObject::NormalizeDirectoryPath(std::wstring& path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (path.empty()) {
        SetInternalErrorText();
        return false;
    }
    if (path.back() != L'\\')
        path += L'\\';
    // A network path needs no completing and returns before the character check, so a "\\?\"
    // prefix passes here although NormalizeFilePath refuses its question mark.
    if (path.compare(0, 2, L"\\\\") == 0)
        return true;
    return NormalizeFilePath(path);
}

bool CStdDiskObject::NormalizeFilePath(std::wstring& path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (path.empty()) {
        SetInternalErrorText();
        return false;
    }
    const bool hasDrive = path.size() >= 2 && path[1] == L':';
    // The drive's own colon is taken off before the check: "C:\a" passes, "C:\a:b" does not.
    const std::wstring afterDrive = hasDrive ? path.substr(2) : path;
    if (!HasNoColonOrWildcard(afterDrive)) {
        SetInternalErrorText();
        return false;
    }
    if (hasDrive || path.compare(0, 2, L"\\\\") == 0)
        return true;

    // Made absolute by string logic against the current directory, which is never changed.
    const std::wstring current = CurrentDirectory();
    if (current.empty()) {
        SetInternalErrorText();
        return false;
    }
    // With "C:\app\bin" current, "..\..\x\" climbs to "C:\app", then to "C:\", and becomes
    // "C:\x\". Only leading "..\" steps are resolved; later ones stay in the path.
    if (path.compare(0, 3, L"..\\") == 0) {
        std::wstring reached = current;
        std::wstring rest = path;
        while (rest.compare(0, 3, L"..\\") == 0) {
            reached = ParentOf(reached);
            rest.erase(0, 3);
        }
        path = JoinPath(reached, rest);
    } else if (path[0] == L'\\') {
        // A leading backslash means the root of the current drive or share: "\logs\" under
        // "D:\work" becomes "D:\logs\".
        path = RootOf(current) + path;
    } else {
        path = JoinPath(current, path);
    }
    return true;
}

// The operations' common start: an empty path is an internal error (it never stands for the
// current directory); otherwise `normalized` gets the path's normalised directory form.
bool CStdDiskObject::NormalizedDirectoryOf(const std::wstring& path, std::wstring& normalized) {
    if (path.empty()) {
        SetInternalErrorText();
        return false;
    }
    normalized = path;
    return NormalizeDirectoryPath(normalized);
}

// A missing path and a plain file both give false without an error text, so callers that need one
// set it after this call, which clears the earlier text.
bool CStdDiskObject::IsDirectory(const std::wstring& path) {
    m_errorText.clear();
    std::wstring normalized;
    if (!NormalizedDirectoryOf(path, normalized))
        return false;
    const DWORD attributes = GetFileAttributesW(WithoutTrailingSlash(normalized).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Adds to `names` without clearing it. The list must be empty or already sorted on entry, since
// each name is placed by binary search.
bool CStdDiskObject::ListFiles(const std::wstring& pattern, const std::wstring& directory,
                               std::vector<std::wstring>& names) {
    m_errorText.clear();
    std::wstring folder;
    if (!NormalizedDirectoryOf(directory, folder))
        return false;
    if (!IsDirectory(folder)) {
        // Asked again because IsDirectory does not tell a missing path (ENOENT) from a file
        // (ENOTDIR).
        const DWORD attributes = GetFileAttributesW(WithoutTrailingSlash(folder).c_str());
        SetErrnoText(attributes == INVALID_FILE_ATTRIBUTES ? ENOENT : ENOTDIR, folder);
        return false;
    }
    const std::wstring search = folder + pattern;
    WIN32_FIND_DATAW entry;
    CScopedFindHandle find(FindFirstFileW(search.c_str(), &entry));
    if (!find) {
        const DWORD error = GetLastError();
        // No match is a success that leaves `names` as it was.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES)
            return true;
        SetErrnoText(ErrnoOfWin32Error(error), search);
        return false;
    }
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::wstring name = entry.cFileName;
        // The order compares character codes, so "B.txt" stands before "a.txt"; equal names are
        // kept.
        names.insert(std::upper_bound(names.begin(), names.end(), name), name);
        Show(name);
    } while (FindNextFileW(find.Get(), &entry));
    return true;
}

bool CStdDiskObject::CollectSubdirectories(const std::wstring& directory, std::vector<std::wstring>& paths) {
    m_errorText.clear();
    std::wstring folder;
    if (!NormalizedDirectoryOf(directory, folder))
        return false;
    const std::wstring search = folder + L"*.*";
    WIN32_FIND_DATAW entry;
    CScopedFindHandle find(FindFirstFileW(search.c_str(), &entry));
    if (!find) {
        // A drive root has no "." entry, so an empty one finds nothing at all.
        const DWORD error = GetLastError();
        // The error code was saved first because IsDirectory makes a Win32 call that can replace
        // it. A missing folder still ends as an error.
        if (error == ERROR_FILE_NOT_FOUND && IsDirectory(folder))
            return true;
        SetErrnoText(ErrnoOfWin32Error(error), search);
        return false;
    }
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const std::wstring name = entry.cFileName;
        // Following these two entries would recurse into the same folder or its parent without
        // end.
        if (name == L"." || name == L"..")
            continue;
        const std::wstring sub = folder + name + L"\\";
        // Added before the descent, so a parent stands ahead of everything below it;
        // DeleteDirectoryTree depends on this order.
        paths.push_back(sub);
        Show(name);
        // A junction or symbolic link is listed (so it can be removed) but never walked into.
        if (IsLinkOrJunction(entry.dwFileAttributes))
            continue;
        // Each level has its own find data and keeps its search open while deeper ones run. A
        // failure below ends the whole walk and leaves the paths found so far in the list.
        if (!CollectSubdirectories(sub, paths))
            return false;
    } while (FindNextFileW(find.Get(), &entry));
    return true;
}

// Adds the full path of each subdirectory, with a trailing backslash, but not the starting
// directory itself.
bool CStdDiskObject::ListAllSubdirectories(const std::wstring& directory, std::vector<std::wstring>& paths) {
    std::wstring folder = directory;
    if (folder.empty()) {
        SetInternalErrorText();
        return false;
    }
    if (!NormalizeDirectoryPath(folder))
        return false;
    return CollectSubdirectories(folder, paths);
}

bool CStdDiskObject::DeleteFilesIn(const std::wstring& directory) {
    m_errorText.clear();
    std::wstring folder;
    if (!NormalizedDirectoryOf(directory, folder))
        return false;
    // A folder link is never emptied: its files are another folder's.
    if (IsLinkOrReparsePoint(folder)) {
        SetErrnoText(EACCES, folder);
        return false;
    }
    std::vector<std::wstring> names;
    if (!ListFiles(L"*.*", folder, names))
        return false;
    for (const std::wstring& name : names) {
        const std::wstring file = folder + name;
        // A file link stays: deleting it may reach what it points to (under Wine it does).
        if (IsLinkOrReparsePoint(file))
            continue;
        Show(name);
        if (_wunlink(file.c_str()) != 0) {
            SetErrnoText(errno, file);
            return false;
        }
    }
    return true;
}

bool CStdDiskObject::DeleteDirectory(const std::wstring& directory) {
    m_errorText.clear();
    std::wstring folder;
    if (!NormalizedDirectoryOf(directory, folder))
        return false;
    // A link is neither emptied (DeleteFilesIn refuses it) nor removed: removing a folder link
    // can remove its target (under Wine an empty target goes).
    if (!DeleteFilesIn(folder))
        return false;
    Show(folder);
    if (_wrmdir(WithoutTrailingSlash(folder).c_str()) != 0) {
        SetErrnoText(errno, folder);
        return false;
    }
    return true;
}

bool CStdDiskObject::DeleteDirectoryTree(const std::wstring& directory) {
    m_errorText.clear();
    std::wstring folder;
    if (!NormalizedDirectoryOf(directory, folder))
        return false;
    if (IsLinkOrReparsePoint(folder)) {
        SetErrnoText(EACCES, folder);
        return false;
    }
    std::vector<std::wstring> subdirectories;
    if (!ListAllSubdirectories(folder, subdirectories))
        return false;
    for (auto it = subdirectories.rbegin(); it != subdirectories.rend(); ++it) {
        // A link below stays where it is; the folder that holds it then cannot be removed.
        if (IsLinkOrReparsePoint(*it))
            continue;
        if (!DeleteDirectory(*it))
            return false;
    }
    return DeleteDirectory(folder);
}
