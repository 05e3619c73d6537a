/*
 * Asks Windows for small facts and returns them as strings. The functions share no state and each
 * call queries the system afresh; the folder and version functions answer with an empty string
 * when a query fails.
 */
#include "tools/system/MachineText.h"

#include "tools/text/TextFormat.h"

#include <windows.h>

#include <cstdio>
#include <vector>

std::wstring GetExeDirectory() {
    // Grows the buffer for program paths longer than MAX_PATH instead of cutting them.
    std::vector<wchar_t> buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::wstring();
        // A length equal to the buffer size means the path was cut, so only a shorter one is
        // complete. The buffer doubles from 260 characters up to 33280, after which the search
        // gives up.
        if (length < buffer.size()) {
            const std::wstring path(buffer.data(), length);
            const std::wstring::size_type slash = path.find_last_of(L"\\/");
            return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
        }
        if (buffer.size() >= 32768)
            return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
}

std::string GetFileProductVersion(const std::string& ansiPath) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(ansiPath.c_str(), &handle);
    if (size == 0)
        return std::string();
    std::vector<unsigned char> data(size, 0);
    if (!GetFileVersionInfoA(ansiPath.c_str(), 0, size, data.data()))
        return std::string();

    struct LanguageAndCodePage {
        WORD language;
        WORD codePage;
    };
    // This will point into data, which must therefore outlive it. Only the first language entry is
    // used.
    LanguageAndCodePage* translation = nullptr;
    UINT translationBytes = 0;
    if (!VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &translationBytes) ||
        !translation || translationBytes < sizeof(LanguageAndCodePage))
        return std::string();

    char query[100];
    // Language 0x0409 with code page 0x04B0 asks for the block named 040904b0; the four-digit
    // padding is part of that name.
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\ProductVersion", translation->language,
                  translation->codePage);
    char* value = nullptr;
    UINT valueLength = 0;
    if (!VerQueryValueA(data.data(), query, reinterpret_cast<void**>(&value), &valueLength) || !value)
        return std::string();

    // The length counts characters and may include the NUL; never read past either.
    std::string version;
    for (UINT i = 0; i < valueLength && value[i] != '\0'; ++i) {
        if (value[i] == ' ')
            continue;
        version += value[i] == ',' ? '.' : value[i];
    }
    return version;
}

std::string GetLocalTimeText() {
    SYSTEMTIME now;
    // Reads the machine's clock directly, so a time set with SetNowForTesting has no effect here.
    GetLocalTime(&now);
    return FormatString("%04d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                        now.wSecond);
}
