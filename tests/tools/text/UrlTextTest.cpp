/*
 * Checks URL escaping, unescaping and the lookup of a query value. Encoding works on bytes, so the
 * same character gives different escapes from its ANSI and its UTF-8 form. Decoding is checked for
 * raw bytes, for ANSI results and for wide strings, and the wide form has its own rule for the
 * plus sign, which the query lookup shares.
 */
#include "tools/TextTools.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(UrlText, UrlEncodeKeepsOnlyAsciiLettersAndDigits) {
    struct Case {
        // A std::string and not a char pointer, because one row holds an embedded NUL that has to
        // come out as %00.
        std::string text;
        std::string expected;
    } cases[] = {
        {WideToAnsi(L"\u4e2d"), "%D6%D0"},
        {"a b-c", "a%20b%2Dc"},
        {"", ""},
        {"AZaz09", "AZaz09"},
        {"._~", "%2E%5F%7E"},
        {std::string("a\0b", 3), "a%00b"},
        {"\xff", "%FF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlEncode(c.text), c.expected) << c.expected;
}

// The ANSI input is turned into UTF-8 first: D6 D0 becomes E4 B8 AD and is then escaped, where
// UrlEncode would give %D6%D0.
TEST(UrlText, UrlEncodeUtf8EncodesUtf8Bytes) {
    EXPECT_EQ(UrlEncodeUtf8(WideToAnsi(L"\u4e2d")), "%E4%B8%AD");
    EXPECT_EQ(UrlEncodeUtf8("uid=1&t"), "uid%3D1%26t");
}

TEST(UrlText, UrlDecodeReadsHexInEitherCaseAndPlusAsSpace) {
    EXPECT_EQ(UrlDecode("a+b%2Fc"), "a b/c");
    EXPECT_EQ(UrlDecode("%e4%b8%ad"), "\xE4\xB8\xAD");
    EXPECT_EQ(UrlDecode("%E4%B8%AD"), "\xE4\xB8\xAD");
    EXPECT_EQ(UrlDecode("%2f%2F"), "//");
}

// A percent sign that starts no valid escape is copied, and reading goes on right behind it: in
// "%%41" the first one stays and %41 becomes "A".
TEST(UrlText, UrlDecode_KeepsPercentWithoutTwoHexDigits) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%", "%"},       {"abc%", "abc%"},   {"%4", "%4"},    {"a%4", "a%4"},
        {"%zz", "%zz"},   {"%4g1", "%4g1"},   {"%%41", "%A"},  {"100%+", "100% "},
        {"%g", "%g"},     {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlDecode(c.text), c.expected) << c.text;
}

TEST(UrlText, UrlDecodeToAnsiReadsDecodedBytesAsUtf8) {
    EXPECT_EQ(UrlDecodeToAnsi("%E4%B8%AD"), WideToAnsi(L"\u4e2d"));
    EXPECT_EQ(UrlDecodeToAnsi("a+b"), "a b");
}

// A plus turns into a space only if the text also holds a percent sign: "a+b" stays, "a+b%21"
// becomes "a b!".
TEST(UrlText, UrlDecodeWKeepsPlusWhenNoPercent) {
    EXPECT_EQ(UrlDecodeW(L"a+b"), CDuiString(L"a+b"));
    EXPECT_EQ(UrlDecodeW(L"a+b%21"), CDuiString(L"a b!"));
    EXPECT_EQ(UrlDecodeW(L"%E4%B8%AD%E6%96%87"), CDuiString(L"\u4e2d\u6587"));
    EXPECT_EQ(UrlDecodeW(L"\u4e2d"), CDuiString(L"\u4e2d"));
}

// The key is found as a plain substring, one character behind it is skipped, and the value runs to
// the next "&" or the end. So "name" also finds "gname=abc", and "gid" reads 5 from "gid:5".
TEST(UrlText, GetUrlQueryValueMatchesKeyAnywhere) {
    struct Case {
        const wchar_t* url;
        const wchar_t* key;
        const wchar_t* expected;
    } cases[] = {
        {L"/play?gid=5&gname=%E4%B8%AD", L"gname", L"\u4e2d"},
        {L"/play?gid=5&gname=%E4%B8%AD", L"gid", L"5"},
        {L"/play?gid=5&sname=s1", L"sname", L"s1"},       // last value runs to the end
        {L"/play?gid=5&sname", L"sname", L""},            // key ends the url
        {L"/play?gid=5&sname=", L"sname", L""},           // nothing behind the "="
        {L"/play?gid=5&gname=abc", L"name", L"abc"},      // matches inside "gname"
        {L"/play?gid=5", L"uid", L""},                    // missing key
        {L"/play?username=a+b&x=1", L"username", L"a+b"},  // no "%": plus stays
        {L"/play?username=a+b%21", L"username", L"a b!"},
        {L"/play?gid:5&x", L"gid", L"5"},                 // any one character is skipped
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetUrlQueryValue(c.url, c.key), CDuiString(c.expected)) << c.url << L" " << c.key;
}

}  // namespace
