/*
 * Builds the tab host's path and its command line, escaping the URL so that quotes and backslashes
 * in it survive argument splitting.
 */
#include "common/HostCommandLine.h"

#include "tools/TextTools.h"

std::wstring EscapeQuotedArgument(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size() + 8);
    // Backslashes are held back until the next character shows whether to double them: C:\x stays
    // as it is, while a\"b has one pending and gets 1 * 2 + 1 = 3 before the quote.
    size_t backslashes = 0;
    for (wchar_t ch : text) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        if (ch == L'"') {
            // 2n backslashes give n, and one more makes the quote literal.
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        backslashes = 0;
        out.push_back(ch);
    }
    // The closing quote follows: a trailing run must not escape it.
    out.append(backslashes * 2, L'\\');
    return out;
}

std::wstring BuildHostCommandLine(const std::wstring& hostPath, const std::wstring& url, HWND mainWnd) {
    // Window handles carry 32 significant bits, so long keeps the value in 64-bit builds too.
    const long handleValue = static_cast<long>(reinterpret_cast<LONG_PTR>(mainWnd));
    std::wstring line;
    line.reserve(hostPath.size() + url.size() + 48);
    line += L'"';
    line += hostPath;
    line += L"\" --url=\"";
    line += EscapeQuotedArgument(url);
    line += L"\" --pHwnd=";
    line += std::to_wstring(handleValue);
    return line;
}

std::wstring HostProgramPath() { return GetExeDirectory() + L"Corvane.exe"; }
