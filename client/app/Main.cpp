// Entry of the client program Lantrel.
#include <windows.h>

#include "client/app/ClientStartup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return RunClient(instance); }
