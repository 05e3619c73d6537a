// Reads the value of a named option out of an installer's command-line text, such as "/Dir=" in
// '/S /Dir="C:\Games\Box\" /AutoRun=1'. Plain byte text in the system code page; no state.
#pragma once

#include <string>

// The text behind the first (case-sensitive) occurrence of name, cut before the next occurrence
// of the name's first character (the next option), with spaces and double quotes trimmed from
// both ends. An empty name, or one that does not occur, gives "".
std::string ReadOptionValue(const std::string& text, const std::string& name);
