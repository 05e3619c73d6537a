/*
 * Turns a byte buffer into Base64 text by joining three bytes at a time into a 24-bit number and
 * cutting that into four 6-bit indexes into the alphabet.
 */
#include "tools/crypto/Base64.h"

const char g_base64Alphabet[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(const void* data, int length) {
    if (!data || length <= 0)
        return std::string();
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const std::size_t n = static_cast<std::size_t>(length);
    std::string result;
    result.reserve((n + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        result += g_base64Alphabet[(group >> 18) & 0x3F];
        result += g_base64Alphabet[(group >> 12) & 0x3F];
        result += g_base64Alphabet[(group >> 6) & 0x3F];
        result += g_base64Alphabet[group & 0x3F];
    }
    const std::size_t rest = n - i;
    // One leftover byte fills two digits and takes two "=", two bytes fill three digits and take
    // one: the single byte 0x4D gives indexes 19 and 16, so "TQ==".
    if (rest > 0) {
        const unsigned group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        result += g_base64Alphabet[(group >> 18) & 0x3F];
        result += g_base64Alphabet[(group >> 12) & 0x3F];
        result += rest == 2 ? g_base64Alphabet[(group >> 6) & 0x3F] : '=';
        result += '=';
    }
    return result;
}
