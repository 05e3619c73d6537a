#include <windows.h>
#include <cstdio>

int main() {
    const UINT acp = GetACP();
    std::printf("system code page %u\n", acp);
    return acp == 936 ? 0 : 1;
}
