// The bare counterpart of a tab host for the main-window benchmark: makes one window, sends one
// WM_COPYDATA with its handle to the window given on the command line, then runs until WM_QUIT.
// A GUI-subsystem program, as the tab host is.
#include <windows.h>

#include <cwchar>

#include "common/StartTrace.h"

namespace {
struct StaticInitMark {
    StaticInitMark() { MarkStartForTesting("bare-static-init"); }
} g_staticInitMark __attribute__((init_priority(101)));
}  // namespace

int wmain(int argc, wchar_t** argv) {
    MarkStartForTesting("bare-main");
    if (argc < 2) return 2;
    HWND parent = reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtoi(argv[1])));
    HWND own = ::CreateWindowExW(0, L"STATIC", L"BareEmbedChild", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    MarkStartForTesting("bare-window-created");
    wchar_t key[] = L"bare";
    COPYDATASTRUCT cds = {0, sizeof(key), key};
    ::SendMessageW(parent, WM_COPYDATA, reinterpret_cast<WPARAM>(own), reinterpret_cast<LPARAM>(&cds));
    MarkStartForTesting("bare-ready-answered");
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    return 0;
}
