// The tab host's command line: the options url (the game page) and pHwnd (the client's main
// window handle in decimal), both required, read with the cmdline parser from arguments in the
// system code page. This decides only what the process does next; printing and ending the
// process are the caller's.
#pragma once

#include <string>
#include <vector>

struct THostOptionsResult {
    bool run = false;          // the options were read: the host goes on with them
    int exitCode = 0;          // when not run: 0 (usage asked for) or 1 (a command-line error)
    std::string errorText;     // when not run: what goes to standard error (error, usage)
    std::string url;           // the url value (system code page)
    int parentHandle = 0;      // the pHwnd value
};

// args[0] is the program path, the rest are the arguments, all in the system code page.
THostOptionsResult ReadHostOptions(const std::vector<std::string>& args);

// The process's UTF-16 command line split as CommandLineToArgvW splits it, every argument (the
// program path included) converted to the system code page.
std::vector<std::string> HostCommandLineArguments(const wchar_t* commandLine);
