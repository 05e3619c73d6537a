/*
 * Checks the printf-style formatters, the replace function and the search for text between two
 * markers. The last two are driven by tables of input and expected result, and the failing row's
 * text is printed with the mismatch. Null or missing input is expected to give empty or unchanged
 * text.
 */
#include "tools/TextTools.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(TextFormat, FormatStringHasNoLengthLimit) {
    const std::string big(5000, 'x');
    const std::string result = FormatString("[%s|%d]", big.c_str(), 42);
    EXPECT_EQ(result, "[" + big + "|42]");
}

TEST(TextFormat, FormatWStringTakesWideStringsForPercentS) {
    const std::wstring big(4096, L'\u4e2d');
    EXPECT_EQ(FormatWString(L"%s=%d", L"gid", 5), L"gid=5");
    EXPECT_EQ(FormatWString(L"<%s>", big.c_str()), L"<" + big + L">");
}

TEST(TextFormat, NullOrEmptyFormatGivesEmptyText) {
    EXPECT_EQ(FormatString(nullptr), "");
    EXPECT_EQ(FormatWString(nullptr), L"");
    EXPECT_EQ(FormatWString(L"%s", L""), L"");
}

// The search goes on behind the inserted text: each "a" of "aaa" becomes "aa" once, which gives
// six. Searching the result again would never finish. An empty search text leaves the input as it
// is.
TEST(TextFormat, ReplaceAllNeverSearchesInsertedText) {
    struct Case {
        const char* text;
        const char* what;
        const char* with;
        const char* expected;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"abc", "x", "y", "abc"},
        {"1, 0, 1, 8", ", ", ".", "1.0.1.8"},
        {"abab", "ab", "", ""},
        {"xabx", "ab", "abab", "xababx"},
        {"abc", "", "z", "abc"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.what, c.with), c.expected) << c.text << " / " << c.what;
}

// The end marker is looked for only behind the begin marker: in ";b=2" the semicolon comes too
// early, so the result is empty. Callers can't tell a missing marker from an empty value, since
// both give "".
TEST(TextFormat, GetTextBetweenFindsEndBehindBegin) {
    struct Case {
        const char* text;
        const char* begin;
        const char* end;
        const char* expected;
    } cases[] = {
        {"a=1;b=2;", "b=", ";", "2"},
        {"a=1;b=2", "b=", ";", ""},       // end never follows begin
        {";b=2", "b=", ";", ""},          // end only before begin
        {"a=1;", "c=", ";", ""},          // begin missing
        {"gid=5|sid=|", "sid=", "|", ""},  // empty value
        {"gid=5|sid=7|gName=x|", "gid=", "|", "5"},
        {"xx", "x", "x", ""},             // end starts right behind begin
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTextBetween(c.text, c.begin, c.end), c.expected) << c.text;
}

TEST(TextFormat, GetTextBetweenWWorksOnUtf16) {
    EXPECT_EQ(GetTextBetweenW(L"gName=\u4e2d\u6587|sName=s1|", L"gName=", L"|"), CDuiString(L"\u4e2d\u6587"));
    EXPECT_EQ(GetTextBetweenW(L"a=1;b=2", L"b=", L";"), CDuiString(L""));
    EXPECT_EQ(GetTextBetweenW(L"a=1;", L"c=", L";"), CDuiString(L""));
}

}  // namespace
