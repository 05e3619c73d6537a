/*
 * Reads, writes and removes single registry values through a key handle that closes itself on
 * every return path. Reads and writes share OpenOrCreate, which asks for read and write access
 * together, so even a read fails where the caller may not write. Only RegRemoveValue opens the key
 * directly, so that removing from a missing key creates nothing.
 */
#include "tools/system/RegistryTools.h"

#include <vector>

#include "tools/system/ScopedHandle.h"

namespace {

const REGSAM kReadWrite = KEY_READ | KEY_WRITE;

// Opens the key, creating it when it cannot be opened, so even a read leaves it existing.
bool OpenOrCreate(HKEY root, const std::wstring& subKey, CScopedRegKey& key) {
    if (RegOpenKeyExW(root, subKey.c_str(), 0, kReadWrite, key.Receive()) == ERROR_SUCCESS)
        return true;
    key.Release();  // a failed open leaves no key to close
    return RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kReadWrite, nullptr,
                           key.Receive(), nullptr) == ERROR_SUCCESS;
}

}  // namespace

int RegReadString(HKEY root, const std::wstring& subKey, const std::wstring& name, std::wstring& value,
                  int maxLength) {
    CScopedRegKey key;
    // A negative length is refused before the key is touched, so that call creates no key.
    if (maxLength < 0 || !OpenOrCreate(root, subKey, key))
        return 0;
    // One extra place for the NUL: a maxLength of 10 gives 22 bytes. A text of 11 characters needs
    // 24 with its NUL, so the query fails and the text is not cut short.
    std::vector<wchar_t> buffer(static_cast<size_t>(maxLength) + 1, L'\0');
    DWORD type = 0;
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
        ERROR_SUCCESS)
        return 0;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return 0;
    // The registry stores raw bytes whatever the type says, so a string value may hold an odd
    // number of them.
    if (bytes % sizeof(wchar_t) != 0 || bytes > buffer.size() * sizeof(wchar_t))
        return 0;
    const size_t units = bytes / sizeof(wchar_t);
    // Only data that carries its own NUL counts as a whole text; an empty value reads as "".
    if (units > 0 && buffer[units - 1] != L'\0')
        return 0;
    // Copies up to the first NUL. The buffer began as zeros, so a value with no data at all gives
    // an empty text.
    value.assign(buffer.data());
    return 1;
}

bool RegReadDword(HKEY root, const std::wstring& subKey, const std::wstring& name, DWORD& value) {
    CScopedRegKey key;
    if (!OpenOrCreate(root, subKey, key))
        return false;
    DWORD type = 0;
    DWORD data = 0;
    DWORD bytes = sizeof data;
    // Data longer than four bytes makes the query itself fail; shorter data is caught by the size
    // check.
    if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || bytes != sizeof data)
        return false;
    value = data;
    return true;
}

bool RegWriteString(HKEY root, const std::wstring& subKey, const std::wstring& name, const std::wstring& text) {
    CScopedRegKey key;
    if (!OpenOrCreate(root, subKey, key))
        return false;
    // The copy ends at the first NUL, so the byte count below matches the text: "abc" is written
    // as 8 bytes.
    const std::wstring stored(text.c_str());
    const DWORD bytes = static_cast<DWORD>((stored.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(stored.c_str()), bytes) ==
           ERROR_SUCCESS;
}

bool RegWriteDword(HKEY root, const std::wstring& subKey, const std::wstring& name, DWORD value) {
    CScopedRegKey key;
    if (!OpenOrCreate(root, subKey, key))
        return false;
    return RegSetValueExW(key.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

bool RegRemoveValue(HKEY root, const std::wstring& subKey, const std::wstring& name) {
    CScopedRegKey key;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, kReadWrite, key.Receive()) != ERROR_SUCCESS)
        return false;
    RegDeleteValueW(key.Get(), name.c_str());
    return true;
}
