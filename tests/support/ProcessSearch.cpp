#include "ProcessSearch.h"

#include <tlhelp32.h>

#include <cwchar>

#include "tools/ScopedHandle.h"

namespace TestSupport {

namespace {

// parent 0: any parent (no process has the idle process for its parent).
std::vector<DWORD> Running(const wchar_t* exeName, DWORD parent) {
    std::vector<DWORD> pids;
    CScopedKernelHandle snap(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snap) return pids;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL ok = ::Process32FirstW(snap.Get(), &entry); ok; ok = ::Process32NextW(snap.Get(), &entry)) {
        // Wine gives the file name alone, some systems the full path.
        const wchar_t* base = std::wcsrchr(entry.szExeFile, L'\\');
        base = base ? base + 1 : entry.szExeFile;
        if ((parent == 0 || entry.th32ParentProcessID == parent) && _wcsicmp(base, exeName) == 0)
            pids.push_back(entry.th32ProcessID);
    }
    return pids;
}

}  // namespace

std::vector<DWORD> RunningProcesses(const wchar_t* exeName) { return Running(exeName, 0); }

std::vector<DWORD> RunningChildProcesses(const wchar_t* exeName) {
    return Running(exeName, ::GetCurrentProcessId());
}

}  // namespace TestSupport
