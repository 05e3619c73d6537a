/*
 * Splits the process command line into code-page strings and parses them into a result that says
 * whether to run. HostCommandLineArguments comes first, and its list goes to ReadHostOptions.
 */
#include "tabhost/HostOptions.h"

#include <windows.h>
#include <shellapi.h>

#include "tools/TextTools.h"
#include "tools/cmdline/cmdline.h"

THostOptionsResult ReadHostOptions(const std::vector<std::string>& args) {
    cmdline::parser parser;
    parser.add<std::string>("url", 'u', "web game url", true, "");
    parser.add<int>("pHwnd", 'p', "parent hwnd", true, 0);
    parser.add("help", '?', "print this message");

    THostOptionsResult result;
    const bool parsed = parser.parse(args);
    // Empty text means that parsing succeeded. Otherwise the text and exit code are returned with
    // run still false, and the option values are not read.
    result.errorText = parser.check_text(parsed, args.size() <= 1, result.exitCode);
    if (!result.errorText.empty()) return result;
    result.run = true;
    result.url = parser.get<std::string>("url");
    result.parentHandle = parser.get<int>("pHwnd");
    return result;
}

std::vector<std::string> HostCommandLineArguments(const wchar_t* commandLine) {
    std::vector<std::string> args;
    int count = 0;
    // For an empty string CommandLineToArgvW returns the path of the running program, so a null
    // command line still yields one argument.
    LPWSTR* argv = ::CommandLineToArgvW(commandLine ? commandLine : L"", &count);
    if (!argv) return args;
    for (int i = 0; i < count; ++i) args.push_back(WideToAnsi(argv[i] ? argv[i] : L""));
    ::LocalFree(argv);
    return args;
}
