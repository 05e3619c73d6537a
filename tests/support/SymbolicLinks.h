// Symbolic links for tests of code that must never follow or delete through a link. On Windows
// they are the system's own (CreateSymbolicLinkW); under Wine, whose CreateSymbolicLinkW makes
// nothing, they are host symbolic links made with the host's ln, which is how links reach a
// Windows program there (Wine marks a folder link as a reparse point, a file link not at all).
#pragma once

#include <string>

namespace TestSupport {

// Makes a link at link (a Windows path whose folder exists) to target, an existing file or folder.
// True only when the link exists and leads to the target; false where the platform makes none.
bool MakeSymbolicLink(const std::wstring& link, const std::wstring& target);

// Removes the link itself, never what it points to (under Wine DeleteFileW and RemoveDirectoryW on
// a link reach its target). True when it is gone.
bool RemoveSymbolicLink(const std::wstring& link);

// True when the entry itself (not what it points to) carries FILE_ATTRIBUTE_REPARSE_POINT.
bool IsMarkedAsReparsePoint(const std::wstring& path);

}  // namespace TestSupport
