// Starts an installer the way the client's update does and waits for it, so that tests can run
// a real installer under the client's options. Two modes:
//   installer_launcher update <setup file> <program folder> <autorun 0|1>
//       the options "/S /Dir=\"<folder>\" /AutoRun=<n>", exactly as the client formats them;
//   installer_launcher run <program> <parameters>
//       the parameters passed on as they are (for an uninstaller's "/S _?=<folder>").
// The exit code is the started program's, or 100 + a step number when it could not be run.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "tools/ScopedHandle.h"
#include "tools/TextTools.h"

namespace {

int RunAndWait(const std::wstring& program, const std::wstring& parameters) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info) || !info.hProcess) {
        std::fwprintf(stderr, L"could not start %ls (error %lu)\n", program.c_str(), GetLastError());
        return 102;
    }
    CScopedKernelHandle process(info.hProcess);
    if (WaitForSingleObject(process.Get(), 120000) != WAIT_OBJECT_0) {
        std::fwprintf(stderr, L"%ls did not end within two minutes\n", program.c_str());
        TerminateProcess(process.Get(), 1);
        return 103;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    return static_cast<int>(code);
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return 101;
    int result = 101;
    if (argc == 5 && std::wcscmp(argv[1], L"update") == 0) {
        const std::wstring options = FormatWString(L"/S /Dir=\"%s\" /AutoRun=%d", argv[3], _wtoi(argv[4]) ? 1 : 0);
        result = RunAndWait(argv[2], options);
    } else if (argc == 4 && std::wcscmp(argv[1], L"run") == 0) {
        result = RunAndWait(argv[2], argv[3]);
    } else {
        std::fwprintf(stderr, L"usage: installer_launcher update <setup> <folder> <autorun>\n"
                              L"       installer_launcher run <program> <parameters>\n");
    }
    LocalFree(argv);
    return result;
}
