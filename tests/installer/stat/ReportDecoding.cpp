/*
 * Turns a received report body back into readable text for the tests. RawFormField cuts one value
 * out of the body, and DecodeReportValue then undoes Base64, the mask and the percent encoding, in
 * that order. Bad input gives a marker text or passes through unchanged.
 */
#include "ReportDecoding.h"

#include <windows.h>

namespace InstallerTest {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string DecodeReportValue(const std::string& base64Value, unsigned char mask) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (char c : base64Value) {
        if (c == '=')
            break;
        const std::size_t index = alphabet.find(c);
        if (index == std::string::npos)
            return "<not base64>";
        // Only the lowest count bits are still waiting; older ones may be shifted out. For "YQ",
        // 24 * 64 + 16 = 1552 holds 12 bits, and 1552 >> 4 gives the byte 97.
        bits = (bits << 6) | static_cast<unsigned>(index);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    for (char& c : bytes)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ mask);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A "%" without two hex digits after it is kept as it stands. "%41" becomes 4 * 16 + 1 =
        // 65, "A".
        if (bytes[i] == '%' && i + 2 < bytes.size() && HexValue(bytes[i + 1]) >= 0 && HexValue(bytes[i + 2]) >= 0) {
            text += static_cast<char>(HexValue(bytes[i + 1]) * 16 + HexValue(bytes[i + 2]));
            i += 2;
        } else {
            text += bytes[i];
        }
    }
    return text;
}

std::string RawFormField(const std::string& body, const std::string& name) {
    // The added "&" lets a first field match even if the body lacks a leading one.
    const std::string key = "&" + name + "=";
    const std::size_t found = ("&" + body).find(key);
    if (found == std::string::npos)
        return "<missing>";
    const std::string padded = "&" + body;
    const std::size_t start = found + key.size();
    const std::size_t end = padded.find('&', start);
    return padded.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    // The count n includes the terminator, which is dropped here.
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

}  // namespace InstallerTest
