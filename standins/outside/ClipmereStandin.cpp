// Stand-in for the screenshot tool that the client starts by bare file name: placed beside the
// client and beside the tests that need it, it records its start in Clipmere.log and ends.
#include <windows.h>

#include "StartLog.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return OutsideStandin::AppendStart(L"Clipmere.log", L"Clipmere.exe") ? 0 : 1;
}
