// Another program on the desktop that posts one message to a window, as any process can:
//
//   message_poster <window handle> <message> <wParam> <lParam>
//
// All four numbers in decimal or, with "0x", in hex. Exit code 0 when the post was accepted,
// 1 when it was not, 2 for a wrong command line.
#include <windows.h>

#include <cwchar>

namespace {
bool Number(const wchar_t* text, unsigned long long& value) {
    wchar_t* end = nullptr;
    value = std::wcstoull(text, &end, 0);
    return end != text && *end == 0;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) return 2;
    unsigned long long numbers[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!Number(argv[i + 1], numbers[i])) return 2;
    HWND target = reinterpret_cast<HWND>(static_cast<UINT_PTR>(numbers[0]));
    return ::PostMessageW(target, static_cast<UINT>(numbers[1]), static_cast<WPARAM>(numbers[2]),
                          static_cast<LPARAM>(numbers[3]))
               ? 0
               : 1;
}
