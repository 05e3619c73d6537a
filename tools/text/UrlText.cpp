/*
 * Encodes and decodes URL text at byte level, with wrappers that add the code page conversions
 * around it. Encoding converts to UTF-8 before escaping, and decoding unescapes before reading
 * UTF-8, because one character may span several escapes. Reading a query value cuts it out of the
 * url first and decodes it last.
 */
#include "tools/text/UrlText.h"

#include "tools/text/TextConvert.h"

namespace {

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string UrlEncode(const std::string& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and index outside kHex.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (IsAsciiAlnum(c)) {
            result += ch;
        } else {
            result += '%';
            result += kHex[c >> 4];
            result += kHex[c & 0x0F];
        }
    }
    return result;
}

std::string UrlDecode(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        // Both digits must lie inside the text: for "%4", 0 + 2 < 2 is false and the "%" is
        // copied.
        if (c == '%' && i + 2 < n) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                result += static_cast<char>(high * 16 + low);
                // With the loop's own ++i this passes all three characters.
                i += 2;
                continue;
            }
        }
        result += c == '+' ? ' ' : c;
    }
    return result;
}

std::string UrlEncodeUtf8(const std::string& ansiText) { return UrlEncode(AnsiToUtf8(ansiText)); }

std::string UrlDecodeToAnsi(const std::string& text) { return Utf8ToAnsi(UrlDecode(text)); }

CDuiString UrlDecodeW(const CDuiString& text) {
    // This also leaves "+" alone: "a+b" stays as it is, while "a+b%21" becomes "a b!".
    if (text.Find(L'%') < 0)
        return text;
    return CDuiString(AnsiToWide(UrlDecodeToAnsi(WideToAnsi(text.Str()))));
}

CDuiString GetUrlQueryValue(const CDuiString& url, const CDuiString& key) {
    // For "p?id=7&x=1" and "id", at is 2, valueStart 5 and stop 6, giving "7".
    const int at = url.Find(key.GetData());
    if (at < 0)
        return CDuiString();
    // The character right behind the key (normally "=") is skipped whatever it is.
    const int valueStart = at + key.GetLength() + 1;
    if (valueStart >= url.GetLength())
        return CDuiString();
    // Cutting before decoding keeps an escaped "%26" inside the value from ending it.
    const int stop = url.Find(L'&', valueStart);
    const CDuiString value = stop < 0 ? url.Mid(valueStart) : url.Mid(valueStart, stop - valueStart);
    return UrlDecodeW(value);
}
