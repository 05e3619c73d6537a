// Tells whether a global hot key is free: it registers the combination for itself, exits with 0
// when the system gave it and 1 when another program holds it. With a hold time it keeps the
// combination that long after setting the named event "KelvoHotKeyProbeHolding".
//
//   hotkey_probe <MOD_* bits> <virtual key> [hold ms]
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const UINT modifiers = static_cast<UINT>(std::wcstoul(argv[1], nullptr, 10));
    const UINT vk = static_cast<UINT>(std::wcstoul(argv[2], nullptr, 10));
    if (!RegisterHotKey(nullptr, 1, modifiers, vk)) return 1;
    if (argc > 3) {
        HANDLE holding = CreateEventW(nullptr, TRUE, FALSE, L"KelvoHotKeyProbeHolding");
        if (holding) SetEvent(holding);
        Sleep(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
        if (holding) CloseHandle(holding);
    }
    UnregisterHotKey(nullptr, 1);
    return 0;
}
