/*
 * Pins the text-level AES helpers to fixed cipher texts and checks that decryption undoes
 * encryption. Keys, IVs and plain text go in as character strings and cipher text comes out as
 * upper-case hex, so a known answer can be checked in both directions. Further tests fix the
 * edges: short and long keys, a NUL in the text, separators in the hex and damaged cipher text.
 * The stored-value pair is then compared with the same AES calls under the key and IV of
 * BuildSettings.
 */
#include "tools/CryptoTools.h"
#include "tools/TextTools.h"

#include <exception>
#include <string>

#include <gtest/gtest.h>

#include "BuildSettings.h"

namespace {

// These are digit characters, not NUL bytes: openssl must be given 30 repeated as the hex.
const std::string kZeroKey(32, '0');
const std::string kZeroIv(16, '0');
const std::string kKey = "u8jzPde0IgxLd6GncfBAepfJBd0Kh8oO";
const std::string kIv = "OL8dKLzdocJ2isAj";

TEST(Aes, KnownAnswersMatchOpenSsl) {
    // openssl enc -aes-256-cbc -K <hex of key text> -iv <hex of IV text>
    struct Case {
        std::string key, iv, plain;
        const char* hex;
    } cases[] = {
        {kZeroKey, kZeroIv, "hello", "66C072440F07C29B06CC47D36852BC75"},
        {kZeroKey, kZeroIv, "", "5FDFF8F4E934CBC4A353CEC0DD4FA38A"},
        {kZeroKey, kZeroIv, "0123456789abcdef", "7942588E2A1348BA141426136D026BF2B33C994820BBB59CC635285573C113B8"},
        {kKey, kIv, "hello", "E464302945C6B4C983E9F7F49A355FAE"},
        {kKey, kIv, WideToAnsi(L"\u4e2d"), "36A59BE0780C54786504B7637A2C598F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AesEncryptToHex(c.key, c.iv, c.plain.c_str()), c.hex) << c.plain;
        EXPECT_EQ(AesDecryptFromHex(c.hex, c.key, c.iv), c.plain) << c.plain;
    }
}

TEST(Aes, ShortKeyTextsArePaddedWithZeroCharactersAndLongOnesCut) {
    // 5 + 27 characters make the 32 of the key, and 2 + 14 the 16 of the IV.
    EXPECT_EQ(AesEncryptToHex("abcde", "iv", "text"),
              AesEncryptToHex("abcde" + std::string(27, '0'), "iv" + std::string(14, '0'), "text"));
    const std::string longKey = kKey + "12345678";
    const std::string longIv = kIv + "xyz";
    // The key has 40 characters here; cutting it to the first 32 gives kKey again, hence the known
    // answer of kKey and kIv.
    EXPECT_EQ(AesEncryptToHex(longKey, longIv, "hello"), "E464302945C6B4C983E9F7F49A355FAE");
    EXPECT_EQ(AesEncryptToHex("", "", "hello"), "66C072440F07C29B06CC47D36852BC75");
}

TEST(Aes, PlainTextEndsAtNulAndResultIsWholeBlocks) {
    // The length 11 keeps the NUL inside the string, but c_str() passes a bare pointer, so the
    // text ends after "hello".
    EXPECT_EQ(AesEncryptToHex(kKey, kIv, std::string("hello\0world", 11).c_str()),
              AesEncryptToHex(kKey, kIv, "hello"));
    EXPECT_EQ(AesEncryptToHex(kKey, kIv, nullptr), AesEncryptToHex(kKey, kIv, ""));
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
        const std::string hex = AesEncryptToHex(kKey, kIv, std::string(n, 'x').c_str());
        // Padding adds 1 to 16 bytes, so 15 characters give one block (32 digits) and 16 give two:
        // (16 / 16 + 1) * 32 = 64.
        EXPECT_EQ(hex.size(), (n / 16 + 1) * 32) << n;
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    }
}

TEST(Aes, DecryptAcceptsLowerCaseAndSkipsNonHexCharacters) {
    EXPECT_EQ(AesDecryptFromHex("66c072440f07c29b06cc47d36852bc75", kZeroKey, kZeroIv), "hello");
    EXPECT_EQ(AesDecryptFromHex("66C0 7244-0F07:C29B\n06CC47D3 6852BC75", kZeroKey, kZeroIv), "hello");
}

TEST(Aes, MalformedCipherTextThrowsWithoutPartialResult) {
    const char* bad[] = {
        "66C072440F07C29B06CC47D36852BC",     // 30 digits: not a whole block
        "",                                   // no block at all
        "66C072440F07C29B06CC47D36852BC7566", // a block and a byte
    };
    for (const char* hex : bad)
        EXPECT_THROW(AesDecryptFromHex(hex, kZeroKey, kZeroIv), std::exception) << hex;
    // Padding bytes that are not valid PKCS #7 (a cipher text of another key).
    bool threw = false;
    std::string plain;
    try {
        plain = AesDecryptFromHex("66C072440F07C29B06CC47D36852BC75", kKey, kIv);
    } catch (const std::exception&) {
        threw = true;
    }
    // A wrong key can leave padding that happens to be valid, so other text without an exception
    // is accepted too.
    EXPECT_TRUE(threw || plain != "hello");
}

TEST(Aes, StoredValueRoundTripsUnderBuildSettings) {
    const std::string values[] = {"", "password123", WideToAnsi(L"\u5bc6\u7801"), std::string(40, 'p')};
    for (const std::string& value : values) {
        const std::string hex = EncryptStoredValue(value);
        EXPECT_EQ(hex.size() % 32, 0u);
        EXPECT_EQ(DecryptStoredValue(hex), value);
        EXPECT_EQ(hex, AesEncryptToHex(BuildSettings::kStoredValueKey, BuildSettings::kStoredValueIv, value.c_str()));
    }
}

TEST(Aes, StoredValueOfOtherSettingsDoesNotDecryptToItsText) {
    const std::string foreign = AesEncryptToHex("another key text of 32 chars....", "another iv text.", "secret");
    bool threw = false;
    std::string plain;
    try {
        plain = DecryptStoredValue(foreign);
    } catch (const std::exception&) {
        threw = true;
    }
    EXPECT_TRUE(threw || plain != "secret");
    EXPECT_THROW(DecryptStoredValue("ABC"), std::exception);
}

}  // namespace
