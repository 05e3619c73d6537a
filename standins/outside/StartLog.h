#pragma once
// Start log of the outside-program stand-ins: each start appends one UTF-8 line naming the
// program and the arguments it was given, so tests and a person can see what the client started.
// It records; it never shows a window, opens a page or takes a screenshot.
#include <string>

namespace OutsideStandin {

// Folder of the log: %KELVO_STANDIN_LOG_DIR% when set (tests point it at a folder of their own),
// otherwise the folder of the running program. Ends in a backslash.
std::wstring LogFolder();

// Appends "<program>\t<arg1>\t<arg2>..." to <LogFolder()><logName>, each part UTF-8 with
// backslash, tab, CR and LF written as \\, \t, \r and \n so one start is always one line.
// Returns false when the line could not be written.
bool AppendStart(const wchar_t* logName, const wchar_t* program);

// The escaping used for each part of a line.
std::string EscapeForLog(const std::wstring& text);

}  // namespace OutsideStandin
