/*
 * Tells a test where the service, its own program and a new scratch folder are, from the
 * environment, the build settings and the system.
 */
#include "TestEnvironment.h"

#include <windows.h>

#include <cstdlib>

#include "BuildSettings.h"

namespace TestEnv {

std::string ServiceBase() {
    const char* overridden = std::getenv("KELVO_TEST_SERVICE_BASE");
    // A variable that is set but empty counts as not set.
    if (overridden && *overridden) return overridden;
    return BuildSettings::kServiceBase;
}

std::string ServiceUrl(const std::string& path) { return ServiceBase() + path; }

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH * 4] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring full(path, n);
    size_t slash = full.find_last_of(L"\\/");
    // The separator is kept: C:\t\a.exe gives C:\t\.
    return slash == std::wstring::npos ? std::wstring() : full.substr(0, slash + 1);
}

std::wstring MakeTempFolder(const wchar_t* prefix) {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        wchar_t name[MAX_PATH * 2];
        swprintf(name, std::size(name), L"%ls%ls%lu_%u\\", base, prefix,
                 static_cast<unsigned long>(GetCurrentProcessId()), attempt);
        // CreateDirectoryW fails on a name that exists, so success means a new folder; otherwise
        // the next attempt number is tried.
        if (CreateDirectoryW(name, nullptr)) return name;
    }
    return std::wstring();
}

}  // namespace TestEnv
