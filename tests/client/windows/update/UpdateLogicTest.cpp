/*
 * Checks the update's decisions that need neither window nor network, mostly by tables of input
 * and expected result. They follow an update's path: the version reply is read, the installer's
 * file name is taken from its address, the address is encoded, the download is measured and
 * judged, and the installer's command line is built. Texts from the reply are in the system code
 * page, so Chinese samples are converted from UTF-8 first. Each failed row prints its input or its
 * label.
 */
#include <gtest/gtest.h>

#include "client/windows/update/UpdateLogic.h"
#include "tools/TextTools.h"

namespace {

TEST(UpdateLogic, ParseVersionReply_TakesExpectedKindsAndKeepsTextsOtherwise) {
    const std::string log = Utf8ToAnsi("\xE4\xBF\xAE\xE5\xA4\x8D");  // 修复
    struct Case {
        const char* what;
        const char* reply;
        bool taken;
        bool need;
        const char* version;
        std::string log;
        const char* url;
    } cases[] = {
        {"no update", R"({"NeedUpdate": false})", true, false, "", "", ""},
        {"update", R"({"NeedUpdate": true, "NewVersion": "2.0.1.0", "UpdateLog": "\u4fee\u590d",
                      "NewVersionDownloadUrl": "http://h/u/KelvoSetup.exe"})",
         true, true, "2.0.1.0", log, "http://h/u/KelvoSetup.exe"},
        {"missing members", R"({"NeedUpdate": true})", true, true, "", "", ""},
        // Kept: whatever the previous check left.
        {"not json", "<html>busy</html>", false, false, "old", "old log", "old url"},
        {"empty (unreachable)", "", false, false, "old", "old log", "old url"},
        {"array root", "[true]", false, false, "old", "old log", "old url"},
        {"number as text", R"({"NeedUpdate": true, "NewVersion": 2})", false, false, "old", "old log", "old url"},
        {"text as flag", R"({"NeedUpdate": "true"})", false, false, "old", "old log", "old url"},
        {"object as address", R"({"NeedUpdate": true, "NewVersionDownloadUrl": {}})", false, false, "old",
         "old log", "old url"},
    };
    // The record is filled beforehand with the leavings of an earlier check. A refused reply must
    // clear NeedUpdate, preset to true, yet keep the old texts, whereas an accepted reply without
    // members empties them. One member of the wrong kind refuses the whole reply: with NewVersion
    // given as a number, even the valid NeedUpdate of true is not taken.
    for (const Case& c : cases) {
        TUpdateInfo info;
        info.NeedUpdate = true;
        info.NewVersion = "old";
        info.UpdateLog = "old log";
        info.NewVersionDownloadUrl = "old url";
        EXPECT_EQ(ParseVersionReply(c.reply, info), c.taken) << c.what;
        EXPECT_EQ(info.NeedUpdate, c.need) << c.what;
        EXPECT_EQ(info.NewVersion, c.version) << c.what;
        EXPECT_EQ(info.UpdateLog, c.log) << c.what;
        EXPECT_EQ(info.NewVersionDownloadUrl, c.url) << c.what;
    }
}

// The name is what follows the last slash once query and fragment are cut off. The cut has to come
// first: in "KelvoSetup.exe?v=2&x=/y" the last slash belongs to the query. Device names count up
// to the first dot, in any case and with blanks before the dot ignored, so "Lpt1 .setup.exe" is
// refused, while COM10 has two digits and passes. An empty result means refused.
TEST(UpdateLogic, InstallerFileNameFromUrl_TakesOnlyPlainExeNames) {
    const std::string chinese = Utf8ToAnsi("\xE6\xB8\xB8\xE6\x88\x8F");  // 游戏
    struct Case {
        std::string url;
        std::string name;
    } cases[] = {
        {"http://h/update/KelvoSetup_2.0.exe", "KelvoSetup_2.0.exe"},
        {"http://h/update/KelvoSetup.EXE", "KelvoSetup.EXE"},
        // Chinese, blanks and dots stay as they are.
        {"http://h/u/" + chinese + " setup 2.0.exe", chinese + " setup 2.0.exe"},
        // No query or fragment in the name.
        {"http://h/u/KelvoSetup.exe?v=2&x=/y", "KelvoSetup.exe"},
        {"http://h/u/KelvoSetup.exe#top", "KelvoSetup.exe"},
        // Refused: other kinds of file, no name, a way out of the folder, devices, odd endings.
        {"http://h/u/KelvoSetup.msi", ""},
        {"http://h/u/KelvoSetup.exe.txt", ""},
        {"http://h/u/", ""},
        {"http://h/u/.exe", ""},
        {"KelvoSetup.exe", ""},
        {"http://h/u/..\\..\\Lantrel.exe", ""},
        {"http://h/u/a\\b.exe", ""},
        {"http://h/u/..exe", ""},
        {"http://h/u/C:evil.exe", ""},
        {"http://h/u/CON.exe", ""},
        {"http://h/u/nul.exe", ""},
        {"http://h/u/com1.exe", ""},
        {"http://h/u/LPT9.setup.exe", ""},
        {"http://h/u/aux .exe", ""},
        {"http://h/u/Lpt1 .setup.exe", ""},
        {"http://h/u/setup.exe.", ""},
        {"http://h/u/setup.exe ", ""},
        {"http://h/u/ setup.exe", ""},
        {"http://h/u/set*up.exe", ""},
        {"http://h/u/set\"up.exe", ""},
        {"http://h/u/set\tup.exe", ""},
        {"http://h/u/setup.exe\x01", ""},
        // Not devices.
        {"http://h/u/COM10.exe", "COM10.exe"},
        {"http://h/u/console.exe", "console.exe"},
    };
    for (const Case& c : cases) EXPECT_EQ(InstallerFileNameFromUrl(c.url), c.name) << c.url;
}

// The name goes from the system code page to UTF-8 and then to percent codes, so 游 becomes
// %E6%B8%B8, and the dot is encoded too, as %2E. Folders and query stay untouched, even the blank
// in "a b".
TEST(UpdateLogic, EncodeInstallerUrl_EncodesTheLastSegmentAsUtf8Only) {
    const std::string chinese = Utf8ToAnsi("\xE6\xB8\xB8");  // 游
    struct Case {
        std::string url;
        std::string encoded;
    } cases[] = {
        {"http://h:81/u/KelvoSetup.exe", "http://h:81/u/KelvoSetup%2Eexe"},
        {"http://h/u/" + chinese + " 2.exe", "http://h/u/%E6%B8%B8%202%2Eexe"},
        {"http://h/a b/x.exe?v=1", "http://h/a b/x%2Eexe?v=1"},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeInstallerUrl(c.url), c.encoded) << c.url;
}

// An expected length of -1 stands for a reply without one, where the status alone decides. One
// byte too many fails just like one too few, and a complete body of another status, 9 of 9 bytes
// with 404, is no installer.
TEST(UpdateLogic, IsCompleteInstallerDownload_NeedsStatus200AndTheWholeLength) {
    struct Case {
        long status;
        int64_t expected, received;
        bool complete;
    } cases[] = {
        {200, 1000, 1000, true},
        {200, -1, 1000, true},  // no length given
        {200, 1000, 999, false},
        {200, 1000, 1001, false},
        {204, -1, 0, false},
        {302, -1, 0, false},
        {404, 9, 9, false},
        {0, -1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCompleteInstallerDownload(c.status, c.expected, c.received), c.complete)
            << c.status << " " << c.expected << " " << c.received;
}

// The first argument is the total, the second the bytes received. A total of 0 gives 0 instead of
// a division by zero, 333 of 1000 is cut to 33, and more than the total stays at 100. The last
// case has sizes beyond 32 bits: 4 GiB of 20 GiB is 20.
TEST(UpdateLogic, DownloadProgressPercent_StaysWithinTheBar) {
    EXPECT_EQ(DownloadProgressPercent(0, 0), 0);
    EXPECT_EQ(DownloadProgressPercent(0, 500), 0);
    EXPECT_EQ(DownloadProgressPercent(1000, 0), 0);
    EXPECT_EQ(DownloadProgressPercent(1000, 333), 33);
    EXPECT_EQ(DownloadProgressPercent(1000, 1000), 100);
    EXPECT_EQ(DownloadProgressPercent(1000, 5000), 100);
    EXPECT_EQ(DownloadProgressPercent(int64_t(5) << 32, int64_t(1) << 32), 20);
}

// The folder's own trailing backslash stands directly before the closing quote, neither dropped
// nor doubled. The quotes are needed for folders with blanks such as "Program Files".
TEST(UpdateLogic, BuildInstallerParameters_QuotesTheFolderEndingInABackslash) {
    EXPECT_EQ(BuildInstallerParameters(L"C:\\Program Files\\Kelvo游戏盒子\\", true),
              L"/S /Dir=\"C:\\Program Files\\Kelvo游戏盒子\\\" /AutoRun=1");
    EXPECT_EQ(BuildInstallerParameters(L"D:\\k\\", false), L"/S /Dir=\"D:\\k\\\" /AutoRun=0");
}

}  // namespace
