// printf-style formatting without a length limit, and cutting and replacing of text. All
// searches are case-sensitive; nothing here fails except by an empty or unchanged text.
#pragma once

#include <string>

#include "core/UIString.h"

// msvcrt conventions: in the wide variant "%s" is a wide string. A null format gives "".
std::string FormatString(const char* format, ...) __attribute__((format(ms_printf, 1, 2)));
std::wstring FormatWString(const wchar_t* format, ...);

// Replaces every occurrence of what with with, left to right; inserted text is never searched
// again. An empty search text leaves the text unchanged.
std::string ReplaceAll(const std::string& text, const std::string& what, const std::string& with);

// The text between the first begin and the first end behind it; "" when either is missing.
std::string GetTextBetween(const std::string& text, const std::string& begin, const std::string& end);
CDuiString GetTextBetweenW(const CDuiString& text, const CDuiString& begin, const CDuiString& end);
