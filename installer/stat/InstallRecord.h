// The installation record: a handful of values under the current user's product key, written
// at installation and read back (and deleted) at removal, plus the two facts Install gathers for
// it: the parent process's image name and the setup file's name parts. Nothing here keeps state
// between calls, and every failure is silent: a value that cannot be had stays empty.
#pragma once

#include <windows.h>

#include <string>

namespace Nurv {

// The product key under HKEY_CURRENT_USER, and its parent and own name for deleting it.
extern const wchar_t kProductKeyPath[];    // "Software\Kelvo游戏盒子"
extern const wchar_t kProductKeyParent[];  // "Software"
extern const wchar_t kProductKeyName[];    // "Kelvo游戏盒子"

// What Install knows about one installation (system-code-page texts).
struct TSetupInfo {
    std::string ParentProcessName;
    std::string setupFilePath;
};

// The parts of the setup file's name that go into the record.
struct TSetupNameParts {
    std::string SetupName;
    std::string QID;
    std::string GID;
};

// What ReadInstallValues gives back (system-code-page texts; empty when missing).
struct TInstallValues {
    std::string Version;
    std::string ParentProcessName;
    std::string SetupName;
    std::string QID;
    std::string InstallTime;
    DWORD RunCount = 0;
};

// File name of the image of the parent of the given process; "" when any step fails.
std::string GetParentProcessName(int processId);

// The text behind the image name's last backslash (the whole name when it has none).
std::wstring ImageFileNameFromPath(const std::wstring& imagePath);

// SetupName = the text behind the last "\"; QID = between the last "_" and the last "." (or the
// rest behind the last "_" when that "." stands before it); GID = between the first and the
// second "_". 'setup_1024_7.exe' gives GID '1024' and QID '7'.
TSetupNameParts ParseSetupFileName(const std::string& setupPath);

// Deletes the key (not recursively) and writes Version, ParentProcessName, SetupName, QID, GID,
// InstallTime and RunCount 0.
void WriteInstallValues(const TSetupInfo& setup);

// Reads the record (creating an empty key when it is missing); deletes the key afterwards when
// deleteKey is set.
TInstallValues ReadInstallValues(bool deleteKey);

// Deletes root\parentPath\subKeyName when it has no subkeys of its own; true when it was deleted.
bool DeleteRegistryKey(HKEY root, const std::wstring& parentPath, const std::wstring& subKeyName);

}  // namespace Nurv
