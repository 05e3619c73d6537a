/*
 * Formats text in two passes and cuts or replaces text by searching from an index that only moves
 * forward. The formatters measure the output first and then write it into a buffer of that size,
 * which is why no length limit is needed. The search functions work on copies or read-only
 * arguments, so the caller's text stays as it was.
 */
#include "tools/text/TextFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <vector>

std::string FormatString(const char* format, ...) {
    if (!format)
        return std::string();
    va_list args;
    va_start(args, format);
    va_list counting;
    // Measuring uses up the list it is given, so it gets a copy and args still stands at the first
    // argument for the writing call.
    va_copy(counting, args);
    const int length = _vscprintf(format, counting);
    va_end(counting);
    std::string result;
    if (length > 0) {
        // The extra element is for the terminator: length 5 needs 6. An error (-1) or a length of
        // 0 skips this block and gives "".
        std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
        const int written = _vsnprintf(buffer.data(), buffer.size(), format, args);
        if (written >= 0)
            result.assign(buffer.data(), static_cast<size_t>(written));
    }
    va_end(args);
    return result;
}

std::wstring FormatWString(const wchar_t* format, ...) {
    if (!format)
        return std::wstring();
    va_list args;
    va_start(args, format);
    va_list counting;
    va_copy(counting, args);
    const int length = _vscwprintf(format, counting);
    va_end(counting);
    std::wstring result;
    if (length > 0) {
        // Sizes here count wchar_t elements, not bytes, as _vsnwprintf expects.
        std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
        const int written = _vsnwprintf(buffer.data(), buffer.size(), format, args);
        if (written >= 0)
            result.assign(buffer.data(), static_cast<size_t>(written));
    }
    va_end(args);
    return result;
}

std::string ReplaceAll(const std::string& text, const std::string& what, const std::string& with) {
    std::string result = text;
    // An empty search text matches at every position, so the loop below would never end.
    if (what.empty())
        return result;
    std::string::size_type pos = 0;
    while ((pos = result.find(what, pos)) != std::string::npos) {
        result.replace(pos, what.size(), with);
        // Stepping over the insertion keeps "a" to "aa" finite: "aba" becomes "aabaa".
        pos += with.size();
    }
    return result;
}

std::string GetTextBetween(const std::string& text, const std::string& begin, const std::string& end) {
    const std::string::size_type start = text.find(begin);
    if (start == std::string::npos)
        return std::string();
    const std::string::size_type valueStart = start + begin.size();
    // Searching behind the begin marker lets both markers be equal: "|x|" with "|" twice gives
    // "x".
    const std::string::size_type stop = text.find(end, valueStart);
    if (stop == std::string::npos)
        return std::string();
    return text.substr(valueStart, stop - valueStart);
}

CDuiString GetTextBetweenW(const CDuiString& text, const CDuiString& begin, const CDuiString& end) {
    const int start = text.Find(begin.GetData());
    if (start < 0)
        return CDuiString();
    const int valueStart = start + begin.GetLength();
    const int stop = text.Find(end.GetData(), valueStart);
    if (stop < 0)
        return CDuiString();
    return text.Mid(valueStart, stop - valueStart);
}
