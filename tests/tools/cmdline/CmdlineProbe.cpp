// Test helper: parses its own UTF-16 command line with the tab host's options through
// parse_check and prints what it read.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/TextTools.h"
#include "tools/cmdline/cmdline.h"

int main() {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; argv && i < count; ++i)
        args.push_back(WideToAnsi(argv[i]));
    LocalFree(argv);

    cmdline::parser p;
    p.add<std::string>("url", 'u', "web game url", true, "");
    p.add<int>("pHwnd", 'p', "parent hwnd", true, 0);
    p.parse_check(args);
    std::printf("url=%s pHwnd=%d\n", p.get<std::string>("url").c_str(), p.get<int>("pHwnd"));
    return 0;
}
