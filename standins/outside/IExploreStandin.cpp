// Stand-in for the Internet Explorer program, installed only in the project's Wine prefix: it
// records the address it was started with in iexplore.log and ends, showing nothing.
#include <windows.h>

#include "StartLog.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return OutsideStandin::AppendStart(L"iexplore.log", L"iexplore.exe") ? 0 : 1;
}
