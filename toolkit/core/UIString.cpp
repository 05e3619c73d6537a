/*
 * Wraps one std::wstring in a forgiving interface: positions outside the text read as NUL or are
 * ignored, null text counts as empty, and searches that find nothing give -1. Raw text pointers
 * enter through Assign and Append, which hold the null checks for the constructors and operators
 * built on them. The cutting methods bound their arguments before calling substr and return new
 * strings, while case change, Replace and formatting rewrite this string in place.
 */
#include "core/UIString.h"

#include <cwchar>
#include <cwctype>

#include <windows.h>

CDuiString::CDuiString(const wchar_t* text, int length) { Assign(text, length); }

CDuiString::CDuiString(wchar_t ch) : m_text(1, ch) {}

wchar_t CDuiString::GetAt(int index) const {
    return index >= 0 && index < GetLength() ? m_text[static_cast<size_t>(index)] : L'\0';
}

void CDuiString::SetAt(int index, wchar_t ch) {
    if (index >= 0 && index < GetLength()) m_text[static_cast<size_t>(index)] = ch;
}

void CDuiString::Assign(const wchar_t* text, int length) {
    if (!text) {
        m_text.clear();
        return;
    }
    // A negative length means the text is NUL-terminated. Otherwise length is only an upper bound:
    // L"abc" with length 5 stores 3 units and reads nothing past the terminator.
    if (length < 0) {
        m_text.assign(text);
    } else {
        // Stop at a NUL inside the given length, as a C string would.
        size_t n = 0;
        while (n < static_cast<size_t>(length) && text[n]) ++n;
        m_text.assign(text, n);
    }
}

void CDuiString::Append(const wchar_t* text) {
    if (text) m_text.append(text);
}

CDuiString& CDuiString::operator=(const wchar_t* text) {
    Assign(text);
    return *this;
}

CDuiString& CDuiString::operator=(wchar_t ch) {
    m_text.assign(1, ch);
    return *this;
}

CDuiString& CDuiString::operator+=(const CDuiString& other) {
    m_text += other.m_text;
    return *this;
}

CDuiString& CDuiString::operator+=(const wchar_t* text) {
    Append(text);
    return *this;
}

CDuiString& CDuiString::operator+=(wchar_t ch) {
    m_text += ch;
    return *this;
}

CDuiString operator+(const CDuiString& a, const CDuiString& b) { return CDuiString(a.m_text + b.m_text); }

CDuiString operator+(const CDuiString& a, const wchar_t* b) {
    CDuiString r(a);
    r += b;
    return r;
}

CDuiString operator+(const wchar_t* a, const CDuiString& b) {
    CDuiString r(a);
    r += b;
    return r;
}

int CDuiString::Compare(const wchar_t* text) const { return std::wcscmp(m_text.c_str(), text ? text : L""); }

int CDuiString::CompareNoCase(const wchar_t* text) const {
    // The ordinal comparison does not depend on the user's locale. It answers 1, 2 or 3 for less,
    // equal and greater, hence the mapping to -1, 0 and 1.
    const int r = CompareStringOrdinal(m_text.c_str(), -1, text ? text : L"", -1, TRUE);
    return r == CSTR_LESS_THAN ? -1 : r == CSTR_GREATER_THAN ? 1 : 0;
}

void CDuiString::MakeUpper() {
    if (!m_text.empty()) CharUpperBuffW(&m_text[0], static_cast<DWORD>(m_text.size()));
}

void CDuiString::MakeLower() {
    if (!m_text.empty()) CharLowerBuffW(&m_text[0], static_cast<DWORD>(m_text.size()));
}

CDuiString CDuiString::Left(int length) const {
    if (length <= 0) return CDuiString();
    // substr cuts a count that runs past the end, so Left(10) of "abc" is "abc".
    return CDuiString(m_text.substr(0, static_cast<size_t>(length)));
}

CDuiString CDuiString::Mid(int pos, int length) const {
    // A negative start moves to 0 without shortening the length: Mid(-2, 3) of "abcdef" is "abc".
    if (pos < 0) pos = 0;
    if (pos >= GetLength()) return CDuiString();
    if (length < 0) return CDuiString(m_text.substr(static_cast<size_t>(pos)));
    return CDuiString(m_text.substr(static_cast<size_t>(pos), static_cast<size_t>(length)));
}

CDuiString CDuiString::Right(int length) const {
    if (length <= 0) return CDuiString();
    if (length >= GetLength()) return *this;
    return CDuiString(m_text.substr(m_text.size() - static_cast<size_t>(length)));
}

int CDuiString::Find(wchar_t ch, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    const size_t at = m_text.find(ch, static_cast<size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::Find(const wchar_t* text, int start) const {
    if (!text || start < 0 || start > GetLength()) return -1;
    // Empty text matches at start itself, so the result is then start, even when that equals the
    // length.
    const size_t at = m_text.find(text, static_cast<size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::ReverseFind(wchar_t ch) const {
    const size_t at = m_text.rfind(ch);
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CDuiString::Replace(const wchar_t* what, const wchar_t* with) {
    if (!what || !*what) return 0;
    // Copies are taken because what and with may point into m_text, which the loop changes.
    const std::wstring from(what), to(with ? with : L"");
    int count = 0;
    // The search resumes behind the inserted text, so a replacement that contains the sought text
    // cannot loop: "a" to "aa" in "aba" gives "aabaa" and a count of 2.
    for (size_t at = m_text.find(from); at != std::wstring::npos; at = m_text.find(from, at + to.size())) {
        m_text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

int CDuiString::Format(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = FormatV(format, args);
    va_end(args);
    return n;
}

int CDuiString::FormatV(const wchar_t* format, va_list args) {
    m_text.clear();
    if (!format) return 0;
    va_list counting;
    // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the real pass.
    va_copy(counting, args);
    const int n = _vscwprintf(format, counting);
    va_end(counting);
    if (n <= 0) return 0;
    // One unit more than the text leaves room for the terminator, which the second resize drops:
    // 42 under "%d" gives n = 2, a buffer of 3 and a final length of 2.
    m_text.resize(static_cast<size_t>(n) + 1);
    _vsnwprintf(&m_text[0], m_text.size(), format, args);
    m_text.resize(static_cast<size_t>(n));
    return n;
}
