/*
 * Converts text between the system code page, UTF-8 and UTF-16. Each helper does one step, and the
 * conversions between the system code page and UTF-8 chain two of them with UTF-16 in the middle.
 * An empty result can mean a failed conversion as well as an empty text.
 */
#include "tools/text/TextConvert.h"

#include <windows.h>

#include <vector>

namespace {

// Both directions read the source up to its first NUL (length -1) and measure first, so the
// result also ends at that NUL.
std::wstring ToWide(UINT codePage, const std::string& text) {
    // The count includes the NUL, so "abc" needs 4 and an empty text 1; zero therefore means
    // failure.
    const int needed = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
    if (needed <= 0)
        return std::wstring();
    std::vector<wchar_t> buffer(static_cast<size_t>(needed) + 1, L'\0');
    if (MultiByteToWideChar(codePage, 0, text.c_str(), -1, buffer.data(), needed) <= 0)
        return std::wstring();
    return std::wstring(buffer.data());
}

std::string FromWide(UINT codePage, const std::wstring& text) {
    const int needed = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<size_t>(needed) + 1, '\0');
    if (WideCharToMultiByte(codePage, 0, text.c_str(), -1, buffer.data(), needed, nullptr, nullptr) <= 0)
        return std::string();
    return std::string(buffer.data());
}

}  // namespace

std::wstring AnsiToWide(const std::string& ansiText) { return ToWide(CP_ACP, ansiText); }

std::string WideToAnsi(const std::wstring& wideText) { return FromWide(CP_ACP, wideText); }

std::string AnsiToUtf8(const std::string& ansiText) { return FromWide(CP_UTF8, ToWide(CP_ACP, ansiText)); }

// Characters the system code page lacks are replaced without an error, so the way back may not
// restore the text.
std::string Utf8ToAnsi(const std::string& utf8Text) { return FromWide(CP_ACP, ToWide(CP_UTF8, utf8Text)); }
