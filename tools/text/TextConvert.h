// Conversion between the system code page (ANSI), UTF-16 and UTF-8. Each reads its source up to
// the first NUL; a character the target code page lacks becomes that code page's default
// character; a text that cannot be converted gives "". Stateless, any thread.
#pragma once

#include <string>

std::wstring AnsiToWide(const std::string& ansiText);
std::string WideToAnsi(const std::wstring& wideText);
std::string AnsiToUtf8(const std::string& ansiText);
std::string Utf8ToAnsi(const std::string& utf8Text);
