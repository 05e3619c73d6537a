/*
 * Checks the helpers that report the program's folder, a file's product version and the local time
 * as text. They run on real files and the real clock, so the fixture DLL has to lie in the
 * program's folder.
 */
#include "tools/TextTools.h"

#include <windows.h>

#include <cstdio>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "TestEnvironment.h"

namespace {

TEST(MachineText, GetExeDirectoryIsProgramFolderWithTrailingBackslash) {
    const std::wstring folder = GetExeDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    EXPECT_EQ(folder, TestEnv::ProgramFolder());
    EXPECT_NE(GetFileAttributesW((folder + L"tools_system_tests.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(MachineText, GetFileProductVersionReadsFirstTranslationAndJoinsWithDots) {
    // The fixture DLL carries ProductVersion "1, 0, 1, 8" under Chinese (0804) / Unicode (04b0).
    const std::string dll = WideToAnsi(TestEnv::ProgramFolder() + L"version_fixture.dll");
    EXPECT_EQ(GetFileProductVersion(dll), "1.0.1.8");
}

// A file without the resource, a missing file and an empty path give the same empty string, so a
// caller cannot tell them apart.
TEST(MachineText, GetFileProductVersionIsEmptyWithoutVersionResource) {
    const std::wstring folder = TestEnv::MakeTempFolder(L"ver");
    const std::wstring plain = folder + L"plain.txt";
    FILE* f = _wfopen(plain.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("no resources here", f);
    // Closed first, so that the text is on disk and the file is no longer held open when it is
    // queried.
    std::fclose(f);
    EXPECT_EQ(GetFileProductVersion(WideToAnsi(plain)), "");
    EXPECT_EQ(GetFileProductVersion(WideToAnsi(folder + L"missing.dll")), "");
    EXPECT_EQ(GetFileProductVersion(""), "");
    // The test program itself is built without a version resource.
    EXPECT_EQ(GetFileProductVersion(WideToAnsi(TestEnv::ProgramFolder() + L"tools_system_tests.exe")), "");
    DeleteFileW(plain.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(MachineText, GetLocalTimeTextIsZeroPaddedLocalTime) {
    SYSTEMTIME before;
    // The clock is read on both sides of the call; if the day is the same, the text made in
    // between must carry that date.
    GetLocalTime(&before);
    const std::string text = GetLocalTimeText();
    ASSERT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"))) << text;
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", before.wYear, before.wMonth, before.wDay);
    // Unless the test ran across midnight, the date is today's.
    SYSTEMTIME after;
    GetLocalTime(&after);
    if (after.wDay == before.wDay) {
        EXPECT_EQ(text.substr(0, 10), day);
    }
}

}  // namespace
