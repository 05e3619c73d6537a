/*
 * Checks the MD5, Base64 and scrambling helpers against published answers and against each other.
 * Scrambling has no decoder among the calls used here, so a local inverse undoes its steps and the
 * tests compare the result with the starting text. That inverse reads the same alphabet table as
 * the encoder, which is why the Base64 answers are also pinned as literals. The step order is
 * fixed separately by building the expected value by hand.
 */
#include "tools/CryptoTools.h"
#include "tools/TextTools.h"

#include "BuildSettings.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Md5, KnownAnswersOfRfc1321InLowerCase) {
    struct Case {
        std::string text;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Md5Hex(c.text), c.hex) << c.text;
}

TEST(Md5, PaddingBoundariesAndEmbeddedNul) {
    // 55, 56 and 64 bytes put the length into the first block, a second block, and a full
    // extra block; the digests are cross-checked with md5sum.
    EXPECT_EQ(Md5Hex(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    // The text, one marker byte and eight length bytes must fit: 55 + 9 = 64 fills one block
    // exactly, 56 + 9 = 65 needs a second.
    EXPECT_EQ(Md5Hex(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(Md5Hex(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
    // The explicit length 3 keeps the NUL and the "b"; a plain literal would end at "a".
    EXPECT_EQ(Md5Hex(std::string("a\0b", 3)), Md5HexOfBuffer("a\0b", 3));
    EXPECT_NE(Md5Hex(std::string("a\0b", 3)), Md5Hex("a"));
    unsigned char digest[16];
    Md5Digest("abc", 3, digest);
    // First and last byte of the "abc" answer above, which fixes the byte order of the raw digest.
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);
}

TEST(Base64, StandardAlphabetWithPadding) {
    // The bytes FB FF BF split into the 6-bit values 62, 63, 62, 63 and so reach the last two
    // symbols of the alphabet.
    struct Case {
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"abcd", "YWJjZA=="},
        {std::string("\xfb\xff\xbf", 3), "+/+/"},
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Base64Encode(c.bytes.data(), static_cast<int>(c.bytes.size())), c.expected) << c.expected;
    // A null pointer or a negative length gives empty text, even when the other argument looks
    // usable.
    EXPECT_EQ(Base64Encode(nullptr, 5), "");
    EXPECT_EQ(Base64Encode("abc", -1), "");
    EXPECT_EQ(std::strlen(g_base64Alphabet), 64u);
}

// Reverses the scrambler: Base64, then the mask, then URL decoding, then UTF-8.
std::string Unscramble(const std::string& base64, unsigned char mask) {
    std::string bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : base64) {
        if (c == '=')
            break;
        const char* at = std::strchr(g_base64Alphabet, c);
        // strchr also finds the terminating NUL, so a NUL character needs its own test or it would
        // count as index 64.
        if (!at || !c)
            return "<bad>";
        // Only the low "bits" bits are still pending; older ones are masked off below. For "YQ==",
        // 24 and 16 give 1552 with 12 bits, and 1552 >> 4 is 97, the letter "a"; the 4 left-over
        // bits are dropped at "=".
        buffer = (buffer << 6) | static_cast<unsigned>(at - g_base64Alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    for (char& c : bytes)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ mask);
    return UrlDecodeToAnsi(bytes);
}

TEST(Scramble, EmptyTextGivesEmptyText) {
    EXPECT_EQ(ScrambleParam(""), "");
    EXPECT_EQ(ScrambleWithMask("", 0x3C), "");
}

TEST(Scramble, ResultDecodesBackToText) {
    // The third text holds a space and a literal "+", which must not be confused when the URL
    // encoding is undone.
    const std::string texts[] = {"uid=10001&token=abc", WideToAnsi(L"\u5c0f\u53f7 user=\u4e2d"), "a b+c/d=e", "x"};
    for (const std::string& text : texts) {
        EXPECT_EQ(Unscramble(ScrambleParam(text), BuildSettings::kParamScrambleMask), text);
        EXPECT_EQ(Unscramble(ScrambleWithMask(text, 0x3C), 0x3C), text);
    }
}

TEST(Scramble, StepsAreUrlEncodeThenMaskThenBase64) {
    // "a b" -> "a%20b" -> XOR 0x5A -> Base64.
    const std::string encoded = "a%20b";
    std::string masked = encoded;
    for (char& c : masked)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ 0x5A);
    EXPECT_EQ(ScrambleWithMask("a b", 0x5A), Base64Encode(masked.data(), static_cast<int>(masked.size())));
    // Mask 0 leaves just the Base64 of the URL-encoded UTF-8 text; "+", "/" and "=" stay raw.
    EXPECT_EQ(ScrambleWithMask(WideToAnsi(L"\u4e2d"), 0), Base64Encode("%E4%B8%AD", 9));
    // "?" becomes "%3F", whose three bytes fill exactly four Base64 characters, so no "=" appears.
    EXPECT_EQ(ScrambleWithMask("?", 0x00), "JTNG");
}

}  // namespace
