// CStdDiskObject: deletes files and whole directory trees, keeping the text of the last error
// and optionally showing every handled name in a feedback window. It deletes only plain files
// and plain folders: an entry marked as a link or reparse point (symbolic link, junction) is
// never deleted, emptied or entered, so what it points to is never reached; the folder that
// holds one then cannot be removed. A file link the file system does not mark as a reparse
// point (Wine marks none) looks like a plain file and is deleted as one. It never changes the
// process's current directory. One object serves one thread; deletions made before a failure
// stay made.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// True when the entry at path (a trailing backslash allowed) is marked as a symbolic link,
// junction or other reparse point.
bool IsLinkOrReparsePoint(const std::wstring& path);

class CStdDiskObject {
public:
    explicit CStdDiskObject(HWND feedbackWindow = nullptr) : m_feedbackWindow(feedbackWindow) {}
    virtual ~CStdDiskObject() = default;

    virtual std::wstring GetLastErrorText();
    // "errno: %d", followed by a blank and the path when one is given.
    virtual void SetErrnoText(int errorNumber, const std::wstring& path);
    // "CStdDiskObject internal error - check call parameters".
    virtual void SetInternalErrorText();

    bool IsDirectory(const std::wstring& path);
    // Deletes the files of a directory (not its subdirectories, nor file links), in ascending
    // name order; a directory that is a link is refused ("errno: 13" and its path).
    bool DeleteFilesIn(const std::wstring& directory);
    // Deletes the files of a directory and then the directory, which must then be empty; a
    // directory that is a link is refused ("errno: 13" and its path).
    bool DeleteDirectory(const std::wstring& directory);
    // Deletes a directory with everything below it but links; stops at the first failure (a
    // folder still holding a link cannot be removed). A directory that is a link is refused.
    bool DeleteDirectoryTree(const std::wstring& directory);
    // Names (without folder) of the files matching pattern in directory, in ascending order.
    bool ListFiles(const std::wstring& pattern, const std::wstring& directory, std::vector<std::wstring>& names);
    // Full paths (ending in "\") of all subdirectories, parents before their children.
    bool ListAllSubdirectories(const std::wstring& directory, std::vector<std::wstring>& paths);
    bool CollectSubdirectories(const std::wstring& directory, std::vector<std::wstring>& paths);

    // "/" becomes "\", a trailing "\" is added, and a relative path is made absolute.
    bool NormalizeDirectoryPath(std::wstring& path);
    bool NormalizeFilePath(std::wstring& path);
    bool HasNoColonOrWildcard(const std::wstring& text);

private:
    void Show(const std::wstring& text);
    bool NormalizedDirectoryOf(const std::wstring& path, std::wstring& normalized);

    std::wstring m_errorText;
    HWND m_feedbackWindow = nullptr;
};
