/*
 * Checks how CDuiString searches, cuts, compares, replaces, formats and measures text, each test
 * working on its own strings.
 */
#include "core/UIString.h"

#include <string>

#include <gtest/gtest.h>

TEST(DuiString, FindAndMidCutByUtf16Units) {
    CDuiString s(L"gid=5&gname=\u4e2d\u6587");
    EXPECT_EQ(s.Find(L"gname"), 6);
    EXPECT_EQ(s.Find(L'&'), 5);
    EXPECT_EQ(s.Find(L"missing"), -1);
    // Starting at 4 skips the '=' at 3; the result still counts from the string's start.
    EXPECT_EQ(s.Find(L'=', 4), 11);
    EXPECT_EQ(s.Find(L'x', 100), -1);
    EXPECT_EQ(s.Mid(12), CDuiString(L"\u4e2d\u6587"));
    EXPECT_EQ(s.Mid(0, 3), CDuiString(L"gid"));
    EXPECT_TRUE(s.Mid(50).IsEmpty());
    EXPECT_EQ(s.Left(3), CDuiString(L"gid"));
    EXPECT_EQ(s.Right(2), CDuiString(L"\u4e2d\u6587"));
    EXPECT_EQ(s.ReverseFind(L'='), 11);
}

TEST(DuiString, CompareNoCaseIgnoresAsciiCase) {
    EXPECT_EQ(CDuiString(L"CloseBtn").CompareNoCase(L"closebtn"), 0);
    EXPECT_NE(CDuiString(L"closebtn").Compare(L"CloseBtn"), 0);
    // By raw code 'a' (97) follows 'B' (66), so a negative result needs case folded before
    // ordering.
    EXPECT_LT(CDuiString(L"a").CompareNoCase(L"B"), 0);
}

TEST(DuiString, ReplaceNeverSearchesInsertedText) {
    CDuiString s(L"aaa");
    // Returns the number of replacements; rescanning the inserted "aa" would keep matching.
    EXPECT_EQ(s.Replace(L"a", L"aa"), 3);
    EXPECT_EQ(s, CDuiString(L"aaaaaa"));
    EXPECT_EQ(s.Replace(L"", L"x"), 0);
}

TEST(DuiString, FormatHasNoLengthLimit) {
    CDuiString s;
    std::wstring longText(5000, L'x');
    s.Format(L"%s-%d", longText.c_str(), 42);
    // 5000 letters, the dash and two digits.
    EXPECT_EQ(s.GetLength(), 5003);
    EXPECT_EQ(s.Right(3), CDuiString(L"-42"));
}

TEST(DuiString, LengthStopsAtEmbeddedNul) {
    const wchar_t text[] = L"ab\0cd";
    // The count of 5 spans the NUL, yet the length is 2.
    CDuiString s(text, 5);
    EXPECT_EQ(s.GetLength(), 2);
    EXPECT_EQ(CDuiString(static_cast<const wchar_t*>(nullptr)).GetLength(), 0);
}
