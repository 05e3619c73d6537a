// The command line with which the client starts a tab host for one game page. The URL travels
// inside double quotes, escaped so that CommandLineToArgvW (and the C run-time's splitter, which
// follows the same rules) gives it back unchanged; the text has no length limit.
#pragma once

#include <windows.h>

#include <string>

// "\"<hostPath>\" --url=\"<url escaped>\" --pHwnd=<mainWnd as signed decimal>".
std::wstring BuildHostCommandLine(const std::wstring& hostPath, const std::wstring& url, HWND mainWnd);

// The text that goes between the quotes of a quoted argument: each double quote becomes \" and
// every run of backslashes in front of a double quote or of the closing quote is doubled.
std::wstring EscapeQuotedArgument(const std::wstring& text);

// Full path of the tab host beside the running program ("<program folder>Corvane.exe").
std::wstring HostProgramPath();
