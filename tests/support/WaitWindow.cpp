// Run by scripts/run.sh when it is asked to check a start: waits until a visible top-level window
// of the given class exists, prints its title and place, and exits 0; exits 1 when none appeared
// within the given number of seconds.
//
//   wait_window.exe CLASS SECONDS
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

HWND FindVisibleWindow(const wchar_t* className) {
    for (HWND hwnd = FindWindowExW(nullptr, nullptr, className, nullptr); hwnd;
         hwnd = FindWindowExW(nullptr, hwnd, className, nullptr)) {
        if (IsWindowVisible(hwnd)) return hwnd;
    }
    return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wait_window.exe CLASS SECONDS\n");
        return 2;
    }
    const wchar_t* className = argv[1];
    const long seconds = std::wcstol(argv[2], nullptr, 10);
    if (seconds <= 0 || seconds > 3600) {
        std::fprintf(stderr, "wait_window: SECONDS must be 1 to 3600\n");
        return 2;
    }
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    for (;;) {
        if (HWND hwnd = FindVisibleWindow(className)) {
            wchar_t title[256] = {};
            GetWindowTextW(hwnd, title, 256);
            RECT rect = {};
            GetWindowRect(hwnd, &rect);
            std::string utf8(WideCharToMultiByte(CP_UTF8, 0, title, -1, nullptr, 0, nullptr, nullptr), '\0');
            WideCharToMultiByte(CP_UTF8, 0, title, -1, &utf8[0], static_cast<int>(utf8.size()), nullptr, nullptr);
            std::printf("window \"%s\" at (%ld, %ld), %ldx%ld\n", utf8.c_str(), rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top);
            return 0;
        }
        if (GetTickCount64() >= deadline) break;
        Sleep(200);
    }
    std::fprintf(stderr, "wait_window: no visible window of class %ls after %ld s\n", className, seconds);
    return 1;
}
