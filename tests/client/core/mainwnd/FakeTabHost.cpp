// A stand-in tab host for what a real host never does: reports from a process the client did not
// start, malformed records, and a host that never reports. It makes one visible top-level window
// and, in the reporting modes, sends one WM_COPYDATA to the window named by --pHwnd; then it lives
// until it is closed or 20 s pass (60 s when silent).
//
//   fake_tab_host --pHwnd=<decimal> --mode=<ready|noterm|kind> --key=<text>
//   fake_tab_host --url="<game url with fakehost=silent>" --pHwnd=<decimal>
// The second form is the client's own host command line: the mode then comes from the URL's
// "fakehost=" value, and "silent" never reports.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "MessagePump.h"

namespace {
std::wstring Option(int argc, wchar_t** argv, const wchar_t* name) {
    size_t n = std::wcslen(name);
    for (int i = 1; i < argc; ++i)
        if (std::wcsncmp(argv[i], name, n) == 0) return argv[i] + n;
    return std::wstring();
}

std::wstring ModeFromUrl(const std::wstring& url) {
    size_t at = url.find(L"fakehost=");
    if (at == std::wstring::npos) return std::wstring();
    at += std::wcslen(L"fakehost=");
    return url.substr(at, url.find(L'&', at) - at);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    HWND target = reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtoi(Option(argc, argv, L"--pHwnd=").c_str())));
    std::wstring mode = Option(argc, argv, L"--mode=");
    if (mode.empty()) mode = ModeFromUrl(Option(argc, argv, L"--url="));
    std::wstring key = Option(argc, argv, L"--key=");
    HWND own = ::CreateWindowExW(0, L"STATIC", L"FakeTabHost", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    std::vector<wchar_t> text(key.begin(), key.end());
    COPYDATASTRUCT cds = {};
    WPARAM wParam = reinterpret_cast<WPARAM>(own);
    if (mode == L"ready") {
        text.push_back(0);
        cds.dwData = 0;
    } else if (mode == L"noterm") {
        cds.dwData = 0;  // the text without its terminating zero
    } else if (mode == L"kind") {
        text.push_back(0);
        cds.dwData = 7;
    }
    cds.cbData = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    cds.lpData = text.empty() ? nullptr : text.data();
    const bool silent = mode == L"silent";
    DWORD_PTR result = 0;
    if (!silent)
        ::SendMessageTimeoutW(target, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, &result);
    TestSupport::PumpOptions untilQuit;
    untilQuit.onQuit = [](const MSG&) { return true; };
    untilQuit.sliceMs = 50;
    TestSupport::PumpUntil([own] { return !::IsWindow(own); }, silent ? 60000 : 20000, untilQuit);
    return 0;
}
