// CDuiString: the toolkit's UTF-16 string. A value type over std::wstring with the small set of
// operations windows and tools use (find, cut, compare, format). Positions and lengths are in
// UTF-16 units; a failed search gives -1.
#pragma once

#include <cstdarg>
#include <string>

class CDuiString {
public:
    CDuiString() = default;
    CDuiString(const wchar_t* text, int length = -1);  // null gives an empty string
    CDuiString(wchar_t ch);
    CDuiString(const std::wstring& text) : m_text(text) {}
    CDuiString(std::wstring&& text) : m_text(std::move(text)) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const wchar_t* GetData() const { return m_text.c_str(); }
    operator const wchar_t*() const { return m_text.c_str(); }
    const std::wstring& Str() const { return m_text; }

    wchar_t GetAt(int index) const;  // 0 outside the string
    void SetAt(int index, wchar_t ch);  // ignored outside the string
    wchar_t operator[](int index) const { return GetAt(index); }

    void Assign(const wchar_t* text, int length = -1);
    void Append(const wchar_t* text);

    CDuiString& operator=(const wchar_t* text);
    CDuiString& operator=(wchar_t ch);
    CDuiString& operator+=(const CDuiString& other);
    CDuiString& operator+=(const wchar_t* text);
    CDuiString& operator+=(wchar_t ch);

    friend CDuiString operator+(const CDuiString& a, const CDuiString& b);
    friend CDuiString operator+(const CDuiString& a, const wchar_t* b);
    friend CDuiString operator+(const wchar_t* a, const CDuiString& b);

    // Exact comparison (<0, 0, >0) and comparison without regard to case.
    int Compare(const wchar_t* text) const;
    int CompareNoCase(const wchar_t* text) const;

    bool operator==(const wchar_t* text) const { return Compare(text) == 0; }
    bool operator!=(const wchar_t* text) const { return Compare(text) != 0; }
    bool operator==(const CDuiString& other) const { return m_text == other.m_text; }
    bool operator!=(const CDuiString& other) const { return m_text != other.m_text; }
    bool operator<(const CDuiString& other) const { return m_text < other.m_text; }

    void MakeUpper();
    void MakeLower();

    CDuiString Left(int length) const;
    CDuiString Mid(int pos, int length = -1) const;  // length -1: to the end
    CDuiString Right(int length) const;

    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t* text, int start = 0) const;
    int ReverseFind(wchar_t ch) const;

    // Replaces every occurrence of what (not empty) with with; returns the count.
    int Replace(const wchar_t* what, const wchar_t* with);

    // printf-style formatting of a wide format (msvcrt conventions: %s is wide text).
    int Format(const wchar_t* format, ...);
    int FormatV(const wchar_t* format, va_list args);

private:
    std::wstring m_text;
};
