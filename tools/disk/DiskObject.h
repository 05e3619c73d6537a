// CStdDiskObject: deletes files and whole directory trees, keeping the text of the last error
// and optionally showing every handled name in a feedback window. It never follows a junction
// or symbolic link while walking a tree (the link itself is removed, never what it points to)
// and never changes the process's current directory. One object serves one thread; deletions
// made before a failure stay made.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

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
    // Deletes the files of a directory (not its subdirectories), in ascending name order.
    bool DeleteFilesIn(const std::wstring& directory);
    // Deletes the files of a directory and then the directory, which must then be empty.
    bool DeleteDirectory(const std::wstring& directory);
    // Deletes a directory with everything below it; stops at the first failure.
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
