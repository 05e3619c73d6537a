/*
 * Keeps the facts of one installation in a registry key of the current user. At installation the
 * parent process's image name is asked from ntdll, then WriteInstallValues clears the old key,
 * splits the setup file's name and writes the values; ReadInstallValues collects them later and
 * can delete the key once they are in memory. Both directions rely on the same key path and value
 * names, so a renamed value has to change on both sides.
 */
#include "installer/stat/InstallRecord.h"

#include <cstring>

#include "tools/RegistryTools.h"
#include "tools/ScopedHandle.h"
#include "tools/TextTools.h"

namespace Nurv {

const wchar_t kProductKeyPath[] = L"Software\\Kelvo游戏盒子";
// The path above is this parent and the name below joined by a backslash. Deletion opens the
// parent and removes the child by name, so the three have to change together.
const wchar_t kProductKeyParent[] = L"Software";
const wchar_t kProductKeyName[] = L"Kelvo游戏盒子";

namespace {

// The leading part of PROCESS_BASIC_INFORMATION as ntdll fills it on 32-bit Windows (24 bytes).
struct TProcessBasicInformation {
    LONG ExitStatus;
    void* PebBaseAddress;
    ULONG_PTR AffinityMask;
    LONG BasePriority;
    ULONG_PTR UniqueProcessId;
    ULONG_PTR InheritedFromUniqueProcessId;
};

// The counted UTF-16 string at the start of the image-name buffer.
struct TCountedWideString {
    USHORT Length;         // in bytes, without a terminator
    USHORT MaximumLength;  // in bytes
    wchar_t* Buffer;
};

const ULONG kProcessBasicInformation = 0;
const ULONG kProcessImageFileName = 27;
const DWORD kProcessQueryInformation = 0x400;
const std::size_t kImageNameBufferSize = 1024;

// Types for two functions looked up by name at run time. Calling convention and arguments have to
// match the system's exports, because the casts from GetProcAddress check nothing.
typedef LONG(NTAPI* NtQueryInformationProcessFunc)(HANDLE, ULONG, void*, ULONG, ULONG*);
typedef HANDLE(WINAPI* OpenProcessFunc)(DWORD, BOOL, DWORD);

std::wstring ReadRecordString(const wchar_t* name) {
    std::wstring value;
    RegReadString(HKEY_CURRENT_USER, kProductKeyPath, name, value, 260);
    return value;
}

}  // namespace

// A path that ends in a backslash gives an empty text, since substr may start at the very end.
std::wstring ImageFileNameFromPath(const std::wstring& imagePath) {
    const std::size_t slash = imagePath.find_last_of(L'\\');
    return slash == std::wstring::npos ? imagePath : imagePath.substr(slash + 1);
}

// Goes from the given process to its parent's ID, from that ID to the parent's image path, and
// keeps the file name alone. The path comes in device form, such as
// \Device\HarddiskVolume1\dir\a.exe, so cutting at the last backslash gives a.exe without any
// mapping to a drive letter.
std::string GetParentProcessName(int processId) {
    HMODULE ntdll = GetModuleHandleA("ntdll");
    HMODULE kernel = GetModuleHandleA("Kernel32");
    if (!ntdll || !kernel)
        return std::string();
    auto queryProcess = reinterpret_cast<NtQueryInformationProcessFunc>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationProcess")));
    auto openProcess =
        reinterpret_cast<OpenProcessFunc>(reinterpret_cast<void*>(GetProcAddress(kernel, "OpenProcess")));
    if (!queryProcess || !openProcess)
        return std::string();

    CScopedKernelHandle process(openProcess(kProcessQueryInformation, FALSE, static_cast<DWORD>(processId)));
    if (!process)
        return std::string();
    TProcessBasicInformation basic;
    std::memset(&basic, 0, sizeof(basic));
    // An NTSTATUS below zero is a failure. ntdll accepts this query only with the structure's
    // exact size.
    if (queryProcess(process.Get(), kProcessBasicInformation, &basic, sizeof(basic), nullptr) < 0)
        return std::string();

    // The parent is known just by the number stored when the child was created, so it has to be
    // opened like any other process; if that fails, for instance because access is denied, the
    // result is empty.
    CScopedKernelHandle parent(
        openProcess(kProcessQueryInformation, FALSE, static_cast<DWORD>(basic.InheritedFromUniqueProcessId)));
    if (!parent)
        return std::string();

    // Pointer-aligned so the counted string at its start can be read in place.
    alignas(TCountedWideString) unsigned char buffer[kImageNameBufferSize];
    std::memset(buffer, 0, sizeof(buffer));
    if (queryProcess(parent.Get(), kProcessImageFileName, buffer, sizeof(buffer), nullptr) < 0)
        return std::string();
    const auto* name = reinterpret_cast<const TCountedWideString*>(buffer);
    if (!name->Buffer || name->Length == 0)
        return std::string();

    // The characters follow the counted string inside the buffer; never read past its end.
    const auto* first = reinterpret_cast<const unsigned char*>(name->Buffer);
    // The lower bound turns away an address inside the counted string itself, and the upper one
    // keeps the subtraction for room from going negative.
    if (first < buffer + sizeof(TCountedWideString) || first >= buffer + sizeof(buffer))
        return std::string();
    std::size_t length = name->Length / sizeof(wchar_t);
    // With 32-bit pointers the counted string takes 8 bytes, so characters starting right behind
    // it have room for (1024 - 8) / 2 = 508; a longer name is cut there.
    const std::size_t room = static_cast<std::size_t>(buffer + sizeof(buffer) - first) / sizeof(wchar_t);
    if (length > room)
        length = room;
    return WideToAnsi(ImageFileNameFromPath(std::wstring(name->Buffer, length)));
}

TSetupNameParts ParseSetupFileName(const std::string& setupPath) {
    TSetupNameParts parts;
    const std::size_t slash = setupPath.rfind('\\');
    parts.SetupName = slash == std::string::npos ? setupPath : setupPath.substr(slash + 1);
    const std::string& name = parts.SetupName;

    const std::size_t lastUnderscore = name.rfind('_');
    const std::size_t lastDot = name.rfind('.');
    // Without an underscore or without a dot QID stays empty, as for 'setup_7'. In 'v1.2_7' the
    // last dot (2) stands before the underscore (4), so everything from 5 on is taken: '7'.
    if (lastUnderscore != std::string::npos && lastDot != std::string::npos) {
        if (lastDot > lastUnderscore)
            parts.QID = name.substr(lastUnderscore + 1, lastDot - lastUnderscore - 1);
        else
            parts.QID = name.substr(lastUnderscore + 1);
    }

    const std::size_t firstUnderscore = name.find('_');
    if (firstUnderscore != std::string::npos) {
        // GID needs two underscores: 'box_7.exe' has one and gets QID '7' but no GID, while in
        // 'a__7.exe' nothing stands between the two, so GID is empty as well.
        const std::size_t secondUnderscore = name.find('_', firstUnderscore + 1);
        if (secondUnderscore != std::string::npos)
            parts.GID = name.substr(firstUnderscore + 1, secondUnderscore - firstUnderscore - 1);
    }
    return parts;
}

void WriteInstallValues(const TSetupInfo& setup) {
    // Clears what an earlier installation left under the key. The result is not looked at; the
    // writes below go ahead either way.
    DeleteRegistryKey(HKEY_CURRENT_USER, kProductKeyParent, kProductKeyName);
    const std::string version = GetFileProductVersion(setup.setupFilePath);
    const TSetupNameParts parts = ParseSetupFileName(setup.setupFilePath);
    const std::string installTime = GetLocalTimeText();

    RegWriteString(HKEY_CURRENT_USER, kProductKeyPath, L"Version", AnsiToWide(version));
    RegWriteString(HKEY_CURRENT_USER, kProductKeyPath, L"ParentProcessName", AnsiToWide(setup.ParentProcessName));
    RegWriteString(HKEY_CURRENT_USER, kProductKeyPath, L"SetupName", AnsiToWide(parts.SetupName));
    RegWriteString(HKEY_CURRENT_USER, kProductKeyPath, L"QID", AnsiToWide(parts.QID));
    RegWriteString(HKEY_CURRENT_USER, kProductKeyPath, L"GID", AnsiToWide(parts.GID));
    RegWriteString(HKEY_CURRENT_USER, kProductKeyPath, L"InstallTime", AnsiToWide(installTime));
    RegWriteDword(HKEY_CURRENT_USER, kProductKeyPath, L"RunCount", 0);
}

TInstallValues ReadInstallValues(bool deleteKey) {
    TInstallValues values;
    values.Version = WideToAnsi(ReadRecordString(L"Version"));
    values.ParentProcessName = WideToAnsi(ReadRecordString(L"ParentProcessName"));
    values.SetupName = WideToAnsi(ReadRecordString(L"SetupName"));
    values.QID = WideToAnsi(ReadRecordString(L"QID"));
    values.InstallTime = WideToAnsi(ReadRecordString(L"InstallTime"));
    DWORD runCount = 0;
    // RunCount is taken over only when the read succeeds; otherwise it keeps its default of 0.
    if (RegReadDword(HKEY_CURRENT_USER, kProductKeyPath, L"RunCount", runCount))
        values.RunCount = runCount;
    // Deleting comes last because the values have to be copied out before the key goes.
    if (deleteKey)
        DeleteRegistryKey(HKEY_CURRENT_USER, kProductKeyParent, kProductKeyName);
    return values;
}

// Falls back to RegDeleteKeyW where advapi32 does not export RegDeleteKeyExW; linking to the newer
// function directly would keep the module from loading there.
bool DeleteRegistryKey(HKEY root, const std::wstring& parentPath, const std::wstring& subKeyName) {
    typedef LONG(WINAPI * RegDeleteKeyExWFunc)(HKEY, LPCWSTR, REGSAM, DWORD);
    // Looked up once: the call exists from Vista (and 64-bit XP) on.
    static const RegDeleteKeyExWFunc deleteKeyEx = []() -> RegDeleteKeyExWFunc {
        HMODULE advapi = GetModuleHandleA("Advapi32.dll");
        // A module loaded here is not freed again, since the pointer kept in the static has to
        // stay valid for later calls.
        if (!advapi)
            advapi = LoadLibraryA("Advapi32.dll");
        if (!advapi)
            return nullptr;
        return reinterpret_cast<RegDeleteKeyExWFunc>(
            reinterpret_cast<void*>(GetProcAddress(advapi, "RegDeleteKeyExW")));
    }();

    CScopedRegKey parent;
    if (RegOpenKeyExW(root, parentPath.c_str(), 0, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY,
                      parent.Receive()) != ERROR_SUCCESS)
        return false;
    const LONG result = deleteKeyEx ? deleteKeyEx(parent.Get(), subKeyName.c_str(), 0, 0)
                                    : RegDeleteKeyW(parent.Get(), subKeyName.c_str());
    return result == ERROR_SUCCESS;
}

}  // namespace Nurv
