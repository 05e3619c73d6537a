// What the update decides without a window: the version-check reply, the installer's file name
// and download address, the download's completion rule, the progress value and the installer's
// command line. The update window and its download worker call these.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The latest version check's answer (one process-wide record, g_updateInfo).
struct TUpdateInfo {
    bool NeedUpdate = false;
    std::string NewVersion;             // as the service sends it
    std::string UpdateLog;              // system code page
    std::string NewVersionDownloadUrl;  // system code page
};
extern TUpdateInfo g_updateInfo;

// Reads a /box/update/checkversion reply into `info`. NeedUpdate becomes false first; a reply that
// is JSON of the expected kinds sets all four fields (a missing member is false or empty). A reply
// that is no JSON object, or has a member of another kind, leaves the texts as they were.
// Returns whether the reply was taken.
bool ParseVersionReply(const std::string& reply, TUpdateInfo& info);

// The installer's file name: the last segment of the address's path (no query or fragment), taken
// only when it is a plain file name ending in ".exe" that cannot name another folder or a device:
// no separators, no ":", no "..", no characters Windows refuses in names, no device name, no
// trailing dot or blank. Empty when refused.
std::string InstallerFileNameFromUrl(const std::string& url);

// The address to download: `url` with its last path segment URL-encoded as UTF-8 (every byte but
// letters and digits as "%XX"); the scheme, host, folders and any query stay as they are.
std::string EncodeInstallerUrl(const std::string& url);

// A finished transfer counts as the installer only with status 200 and, when the reply gave a
// length (`expectedLength` >= 0), exactly that many bytes.
bool IsCompleteInstallerDownload(long status, int64_t expectedLength, int64_t receivedLength);

// The progress bar's value (0..100) for a transfer's byte counts; 0 while the total is unknown.
int DownloadProgressPercent(int64_t total, int64_t received);

// The installer's options: silent, into the program folder (ending in a backslash), autostart.
std::wstring BuildInstallerParameters(const std::wstring& programFolder, bool autoRun);
