/*
 * Checks the conversions between ANSI, UTF-16 and UTF-8 text, including characters without a
 * counterpart, embedded NULs and empty input. The expected ANSI bytes belong to code page 936, so
 * the tests pass only where the conversions use that code page.
 */
#include "tools/TextTools.h"

#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kAnsiZhong("\xD6\xD0", 2);      // 中 in code page 936
const std::string kUtf8Zhong("\xE4\xB8\xAD", 3);  // 中 in UTF-8

TEST(TextConvert, AnsiAndWideRoundTripChineseText) {
    EXPECT_EQ(WideToAnsi(L"\u4e2d"), kAnsiZhong);
    EXPECT_EQ(AnsiToWide(kAnsiZhong), L"\u4e2d");
    const std::wstring mixed = L"Kelvo\u6e38\u620f\u76d2\u5b50 1.0";
    EXPECT_EQ(AnsiToWide(WideToAnsi(mixed)), mixed);
}

TEST(TextConvert, Utf8ConversionsGoThroughUtf16) {
    EXPECT_EQ(AnsiToUtf8(kAnsiZhong), kUtf8Zhong);
    EXPECT_EQ(Utf8ToAnsi(kUtf8Zhong), kAnsiZhong);
    EXPECT_EQ(AnsiToUtf8("plain ascii"), "plain ascii");
}

TEST(TextConvert, CharacterMissingFromCodePageBecomesDefaultCharacter) {
    // Thai KO KAI has no place in code page 936.
    EXPECT_EQ(WideToAnsi(L"a\u0e01b"), "a?b");
    // The literal is split because a hex escape swallows every hex digit behind it, and "b" is
    // one.
    EXPECT_EQ(Utf8ToAnsi("a\xE0\xB8\x81" "b"), "a?b");
}

TEST(TextConvert, EveryConversionStopsAtEmbeddedNul) {
    // The explicit length 5 keeps the NUL and "cd" in the input; without it the string would
    // already end at "ab".
    EXPECT_EQ(AnsiToWide(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(WideToAnsi(std::wstring(L"ab\0cd", 5)), "ab");
    EXPECT_EQ(AnsiToUtf8(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(Utf8ToAnsi(std::string("ab\0cd", 5)), "ab");
}

TEST(TextConvert, EmptyTextGivesEmptyText) {
    EXPECT_EQ(AnsiToWide(""), L"");
    EXPECT_EQ(WideToAnsi(L""), "");
    EXPECT_EQ(AnsiToUtf8(""), "");
    EXPECT_EQ(Utf8ToAnsi(""), "");
}

}  // namespace
