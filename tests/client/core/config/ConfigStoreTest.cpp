#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "tests/client/core/config/ConfigTestSupport.h"
#include "client/core/config/AtomicFile.h"
#include "client/core/config/ConfigStore.h"
#include "tools/CryptoTools.h"
#include "tools/TextTools.h"

using ConfigTest::CTempProfile;
using ConfigTest::FileExists;
using ConfigTest::ReadBytes;

namespace {

TAccountInfo MakeAccount(const std::string& user, const std::string& game, const std::string& server,
                         const std::string& password = "pw") {
    TAccountInfo a;
    a.strMainUser = WideToAnsi(L"主账号");
    a.strUser = user;
    a.strPW = password;
    a.strGameId = game;
    a.strGameName = WideToAnsi(L"神魔传");
    a.strServerId = server;
    a.strServerName = WideToAnsi(L"双线1服");
    a.strNote = WideToAnsi(L"备注 <&>");
    return a;
}

std::string ConfigFile(const std::string& entries, const char* root = "map") {
    return std::string("<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n<") + root + ">\r\n" + entries +
           "</" + root + ">\r\n";
}

std::string StringEntry(const std::string& name, const std::string& text) {
    return "    <string name=\"" + name + "\">" + text + "</string>\r\n";
}

class ConfigStoreTest : public ::testing::Test {
protected:
    CTempProfile profile;
    std::wstring Path() const { return profile.ConfigPath(); }
};

TEST_F(ConfigStoreTest, FreshProfile_GivesDefaultsAndWritesNothing) {
    CConfigStore store(Path());
    EXPECT_FALSE(store.GetCloseNoTip());
    EXPECT_FALSE(store.GetCloseExit());
    EXPECT_FALSE(store.GetAutoLogin());
    const std::vector<TClockInfo> clocks = store.GetClocks();
    ASSERT_EQ(clocks.size(), 3u);
    for (const TClockInfo& clock : clocks) {
        EXPECT_TRUE(clock.strGameId.empty());
        EXPECT_EQ(clock.TimeSet, 0);
        EXPECT_FALSE(clock.bTipEveryDay);
    }
    EXPECT_EQ(store.GetHotKeyText("XH"), "\xCE\xDE");  // 无 in the Chinese code page
    EXPECT_TRUE(store.GetAccounts().empty());
    EXPECT_FALSE(FileExists(Path()));
    EXPECT_FALSE(FileExists(profile.ProductFolder()));
}

TEST_F(ConfigStoreTest, FirstChange_CreatesTheMissingFolderAndTheFile) {
    {
        CConfigStore store(Path());
        EXPECT_TRUE(store.SetAutoLogin(true));
    }
    EXPECT_TRUE(FileExists(Path()));
    EXPECT_FALSE(FileExists(Path() + L".tmp"));
    CConfigStore reopened(Path());
    EXPECT_TRUE(reopened.GetAutoLogin());
}

TEST_F(ConfigStoreTest, Save_WritesTheKnownFileFormat) {
    {
        CConfigStore store(Path());
        store.SetAutoLogin(true);
        TClockInfo clock;
        clock.TimeSet = 42736.5;
        clock.strGameId = "7";
        store.AddClock(clock);
        store.SetHotKeyText("XH", "Alt + A");
    }
    const std::string file = ReadBytes(Path());
    EXPECT_EQ(file.find("<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n<map>\r\n"), 0u) << file;
    EXPECT_NE(file.find("<bool name=\"AutoLogin\" value=\"1\"/>\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("<double name=\"TimeSet1\" value=\"42736.5\"/>"), std::string::npos) << file;
    EXPECT_NE(file.find("<string name=\"strGameId1\">7</string>"), std::string::npos) << file;
    EXPECT_NE(file.find("<string name=\"XH\">Alt + A</string>"), std::string::npos) << file;
    // The eight entries of a slot are written together, in their order.
    const char* order[] = {"TimeSet1", "strGameId1", "strGameName1", "strServerId1",
                           "strServerName1", "strNote1", "bTipEveryDay1", "bTipMusic1"};
    size_t last = 0;
    for (const char* name : order) {
        const size_t at = file.find(std::string("name=\"") + name + "\"");
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, last) << name;
        last = at;
    }
}

TEST_F(ConfigStoreTest, Texts_SurviveTheRoundTripByteForByte) {
    const std::string texts[] = {
        WideToAnsi(L"中文热键"), "<tag> & \"quotes\" 'apos'", "  leading and trailing  ", "line1\nline2",
        "Ctrl + Shift + Alt + F12",
    };
    {
        CConfigStore store(Path());
        int i = 0;
        for (const std::string& text : texts) ASSERT_TRUE(store.SetHotKeyText("K" + std::to_string(i++), text));
        TClockInfo clock;
        clock.TimeSet = 45000.123456789012;
        clock.strGameId = "1";
        clock.bTipMusic = true;
        ASSERT_EQ(store.AddClock(clock), EStoreResult::Saved);
    }
    CConfigStore store(Path());
    int i = 0;
    for (const std::string& text : texts) EXPECT_EQ(store.GetHotKeyText("K" + std::to_string(i++)), text);
    const TClockInfo clock = store.GetClocks()[0];
    EXPECT_EQ(clock.TimeSet, 45000.123456789012);
    EXPECT_TRUE(clock.bTipMusic);
    EXPECT_FALSE(clock.bTipEveryDay);
}

TEST_F(ConfigStoreTest, ExistingFile_IsReadByTheFormatsRules) {
    ASSERT_TRUE(profile.WriteConfig(ConfigFile(
        "    <bool name=\"CloseNoTip\" value=\"true\"/>\r\n"
        "    <bool name=\"CloseExit\" value=\"yes\"/>\r\n"
        "    <bool name=\"AutoLogin\" value=\"7\"/>\r\n"
        "    <string name=\"Guide\">1</string>\r\n"
        "    <double name=\"TimeSet1\" value=\"abc\"/>\r\n"
        "    <string>no name</string>\r\n"
        "    <string name=\"XH\"></string>\r\n"
        "    <string name=\"AJ\">Alt + Z</string>\r\n",
        "settings")));
    CConfigStore store(Path());
    EXPECT_TRUE(store.GetCloseNoTip());   // "true"
    EXPECT_FALSE(store.GetCloseExit());   // "yes" is not a flag: the default
    EXPECT_TRUE(store.GetAutoLogin());    // an integer other than 0
    EXPECT_EQ(store.GetClocks()[0].TimeSet, 0);
    EXPECT_EQ(store.GetHotKeyText("XH"), WideToAnsi(L"无"));  // saved empty
    EXPECT_EQ(store.GetHotKeyText("AJ"), "Alt + Z");
    {
        CConfigStore::CLock lock(store);
        EXPECT_FALSE(store.Document().GetBool("Guide", false));  // a string entry is not the bool Guide
        EXPECT_EQ(store.Document().GetString("Guide", ""), "1");
    }
    // A change keeps the root of another name and the places of the other entries.
    ASSERT_TRUE(store.SetCloseExit(true));
    const std::string file = ReadBytes(Path());
    EXPECT_NE(file.find("<settings>"), std::string::npos) << file;
    EXPECT_LT(file.find("name=\"CloseExit\" value=\"1\""), file.find("name=\"AutoLogin\""));
    EXPECT_NE(file.find("<string>no name</string>"), std::string::npos);
}

TEST_F(ConfigStoreTest, AddClock_FillsTheFirstFreeSlotAndRefusesAFourth) {
    CConfigStore store(Path());
    TClockInfo clock;
    clock.strGameId = "g1";
    ASSERT_EQ(store.UpdateClock(1, clock), EStoreResult::Saved);
    clock.strGameId = "g3";
    ASSERT_EQ(store.UpdateClock(3, clock), EStoreResult::Saved);
    clock.strGameId = "g2";
    EXPECT_EQ(store.AddClock(clock), EStoreResult::Saved);
    EXPECT_EQ(store.GetClocks()[1].strGameId, "g2");

    const std::string before = ReadBytes(Path());
    clock.strGameId = "g4";
    EXPECT_EQ(store.AddClock(clock), EStoreResult::NoFreeSlot);
    EXPECT_EQ(ReadBytes(Path()), before);
    EXPECT_EQ(store.UpdateClock(0, clock), EStoreResult::NotFound);
    EXPECT_EQ(store.DeleteClock(4), EStoreResult::NotFound);
}

TEST_F(ConfigStoreTest, DeleteClock_WritesTheSlotEmpty) {
    CConfigStore store(Path());
    TClockInfo clock;
    clock.TimeSet = 42736.25;
    clock.strGameId = "5";
    clock.strGameName = "G";
    clock.strServerId = "2";
    clock.strServerName = "S";
    clock.strNote = "N";
    clock.bTipEveryDay = true;
    clock.bTipMusic = true;
    for (int slot = 1; slot <= 3; ++slot) ASSERT_EQ(store.UpdateClock(slot, clock), EStoreResult::Saved);
    ASSERT_EQ(store.DeleteClock(2), EStoreResult::Saved);

    const std::string file = ReadBytes(Path());
    EXPECT_NE(file.find("<double name=\"TimeSet2\" value=\"0\"/>"), std::string::npos) << file;
    EXPECT_NE(file.find("<bool name=\"bTipEveryDay2\" value=\"0\"/>"), std::string::npos);
    EXPECT_NE(file.find("<bool name=\"bTipMusic2\" value=\"0\"/>"), std::string::npos);
    const std::vector<TClockInfo> clocks = CConfigStore(Path()).GetClocks();
    EXPECT_TRUE(clocks[1].strGameId.empty());
    EXPECT_TRUE(clocks[1].strNote.empty());
    EXPECT_EQ(clocks[0].strGameId, "5");
    EXPECT_EQ(clocks[2].strGameId, "5");
}

TEST_F(ConfigStoreTest, AddAccount_TellsAlreadyStoredFromSaved) {
    CConfigStore store(Path());
    EXPECT_EQ(store.AddAccount(MakeAccount("alt1", "5", "2", "first")), EStoreResult::Saved);
    EXPECT_EQ(store.AddAccount(MakeAccount("alt1", "5", "2", "other password")), EStoreResult::AlreadyStored);
    const std::vector<TAccountInfo> accounts = CConfigStore(Path()).GetAccounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].strPW, "first");
    EXPECT_EQ(accounts[0].strNote, WideToAnsi(L"备注 <&>"));
    EXPECT_EQ(accounts[0].strServerName, WideToAnsi(L"双线1服"));
    // The password never stands in the file in clear.
    EXPECT_EQ(ReadBytes(Path()).find("first"), std::string::npos);
}

TEST_F(ConfigStoreTest, DeleteAccount_OfTheMiddleOneKeepsTheOthersInOrder) {
    CConfigStore store(Path());
    for (const char* user : {"a", "b", "c"}) ASSERT_EQ(store.AddAccount(MakeAccount(user, "5", "2")), EStoreResult::Saved);
    ASSERT_EQ(store.DeleteAccount(MakeAccount("b", "5", "2")), EStoreResult::Saved);
    EXPECT_EQ(store.DeleteAccount(MakeAccount("b", "5", "2")), EStoreResult::NotFound);

    const std::vector<TAccountInfo> accounts = CConfigStore(Path()).GetAccounts();
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].strUser, "a");
    EXPECT_EQ(accounts[0].storedEntry, "Ext0");
    EXPECT_EQ(accounts[1].strUser, "c");
    EXPECT_EQ(accounts[1].storedEntry, "Ext1");
    EXPECT_EQ(ReadBytes(Path()).find("\"Ext2\""), std::string::npos);
}

TEST_F(ConfigStoreTest, UpdateAccount_RewritesOnlyThatAccount) {
    CConfigStore store(Path());
    for (const char* user : {"a", "b"}) ASSERT_EQ(store.AddAccount(MakeAccount(user, "5", "2")), EStoreResult::Saved);
    const std::vector<TAccountInfo> before = store.GetAccounts();
    TAccountInfo changed = before[1];
    changed.strPW = "new password";
    changed.strServerId = "3";
    EXPECT_EQ(store.UpdateAccount(before[1], changed), EStoreResult::Saved);
    EXPECT_EQ(store.UpdateAccount(MakeAccount("nobody", "5", "2"), changed), EStoreResult::NotFound);

    const std::vector<TAccountInfo> after = CConfigStore(Path()).GetAccounts();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].storedValue, before[0].storedValue);
    EXPECT_EQ(after[1].strPW, "new password");
    EXPECT_EQ(after[1].strServerId, "3");
}

TEST_F(ConfigStoreTest, AccountFields_ThatWouldNotReadBackAreRefused) {
    CConfigStore store(Path());
    ASSERT_EQ(store.AddAccount(MakeAccount("ok", "5", "2")), EStoreResult::Saved);
    const std::string before = ReadBytes(Path());
    const std::string bad[] = {"a|b", "|", "xstrUser=y", "strPW=", "strNote=", "strMainUser=z",
                               "strServerName=", std::string("nul\0inside", 10)};
    for (const std::string& value : bad) {
        TAccountInfo a = MakeAccount("u", "5", "2");
        a.strNote = value;
        EXPECT_EQ(store.AddAccount(a), EStoreResult::FieldRefused) << value;
        a = MakeAccount(value, "5", "2");
        EXPECT_EQ(store.AddAccount(a), EStoreResult::FieldRefused) << value;
        a = MakeAccount("u", "5", "2", value);
        EXPECT_EQ(store.UpdateAccount(MakeAccount("ok", "5", "2"), a), EStoreResult::FieldRefused) << value;
    }
    EXPECT_EQ(ReadBytes(Path()), before);
    // Text that merely resembles a label is fine.
    EXPECT_EQ(store.AddAccount(MakeAccount("strUser", "5", "2", "str=PW")), EStoreResult::Saved);
}

TEST_F(ConfigStoreTest, AccountsOfAnotherBuild_AreSkippedAndKeptOnDisk) {
    TAccountInfo a = MakeAccount("a", "5", "2");
    TAccountInfo b = MakeAccount("b", "5", "2");
    const std::string foreign = AesEncryptToHex("another deployment key 012345678", "another iv 01234",
                                                MakeAccountPlainText(MakeAccount("x", "5", "2")).c_str());
    const std::string notRecord = EncryptStoredValue("hello, not an account");
    ASSERT_TRUE(profile.WriteConfig(ConfigFile(StringEntry("Ext0", EncryptStoredValue(MakeAccountPlainText(a))) +
                                               StringEntry("Ext1", foreign) +
                                               StringEntry("Ext2", EncryptStoredValue(MakeAccountPlainText(b))) +
                                               StringEntry("Ext3", "not hex at all!") +
                                               StringEntry("Ext4", notRecord) + StringEntry("Ext5", "ABCDEF"))));
    CConfigStore store(Path());
    std::vector<TAccountInfo> accounts = store.GetAccounts();
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].strUser, "a");
    EXPECT_EQ(accounts[1].strUser, "b");
    EXPECT_EQ(accounts[1].storedEntry, "Ext2");

    // A new account goes behind every entry; editing b touches Ext2 only.
    ASSERT_EQ(store.AddAccount(MakeAccount("c", "5", "2")), EStoreResult::Saved);
    TAccountInfo changed = accounts[1];
    changed.strNote = "edited";
    ASSERT_EQ(store.UpdateAccount(accounts[1], changed), EStoreResult::Saved);
    {
        CConfigStore::CLock lock(store);
        EXPECT_EQ(store.Document().GetString("Ext1", ""), foreign);
        EXPECT_EQ(store.Document().GetString("Ext3", ""), "not hex at all!");
        EXPECT_EQ(store.Document().GetString("Ext4", ""), notRecord);
        EXPECT_EQ(store.Document().GetString("Ext5", ""), "ABCDEF");
    }

    // Deleting a moves every later entry down by one, unreadable ones included, unchanged.
    ASSERT_EQ(store.DeleteAccount(accounts[0]), EStoreResult::Saved);
    CConfigStore reopened(Path());
    {
        CConfigStore::CLock lock(reopened);
        CConfigDocument& doc = reopened.Document();
        EXPECT_EQ(doc.GetString("Ext0", ""), foreign);
        EXPECT_EQ(doc.GetString("Ext2", ""), "not hex at all!");
        EXPECT_EQ(doc.GetString("Ext3", ""), notRecord);
        EXPECT_EQ(doc.GetString("Ext4", ""), "ABCDEF");
        EXPECT_EQ(doc.FindEntry(EConfigKind::String, "Ext6"), nullptr);
    }
    accounts = reopened.GetAccounts();
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].strUser, "b");
    EXPECT_EQ(accounts[0].strNote, "edited");
    EXPECT_EQ(accounts[1].strUser, "c");
    EXPECT_EQ(accounts[1].storedEntry, "Ext5");
}

struct BrokenFileCase {
    const char* name;
    std::string content;
};

TEST_F(ConfigStoreTest, UnreadableFile_GivesDefaultsAndIsNeverOverwritten) {
    const std::string valid = ConfigFile("    <bool name=\"AutoLogin\" value=\"1\"/>\r\n" +
                                         StringEntry("XH", "Alt + A") +
                                         StringEntry("Ext0", EncryptStoredValue(MakeAccountPlainText(
                                                                 MakeAccount("a", "5", "2")))));
    const BrokenFileCase cases[] = {
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"empty", ""},
        {"not xml", "\x01\x02garbage"},
        {"unclosed root", "<?xml version='1.0'?><map><bool name=\"AutoLogin\" value=\"1\"/>"},
    };
    for (const BrokenFileCase& c : cases) {
        ASSERT_TRUE(profile.WriteConfig(c.content));
        CConfigStore store(Path());
        EXPECT_FALSE(store.GetAutoLogin()) << c.name;
        EXPECT_EQ(store.GetHotKeyText("XH"), WideToAnsi(L"无")) << c.name;
        EXPECT_TRUE(store.GetAccounts().empty()) << c.name;
        EXPECT_FALSE(store.SetAutoLogin(true)) << c.name;
        EXPECT_EQ(store.AddAccount(MakeAccount("b", "5", "2")), EStoreResult::NotSaved) << c.name;
        EXPECT_EQ(store.AddClock(TClockInfo()), EStoreResult::NotSaved) << c.name;
        EXPECT_EQ(ReadBytes(Path()), c.content) << c.name;
    }
}

// Makes the file `size` bytes long without writing them (sparse where the file system allows).
bool ExtendFile(const std::wstring& path, long long size) {
    CScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER end;
    end.QuadPart = size;
    return file && SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.Get());
}

long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

TEST_F(ConfigStoreTest, FileLargerThanTheBound_IsUnreadableKeptAndNeverRewritten) {
    const std::string valid = ConfigFile("    <bool name=\"AutoLogin\" value=\"1\"/>\r\n");
    const long long bound = static_cast<long long>(kMaxWholeFileBytes);
    struct SizeCase {
        const char* name;
        long long size;  // the file is the valid one padded with blanks (or zeros) to this size
        bool readable;
    } cases[] = {
        {"at the bound", bound, true},
        {"one byte over", bound + 1, false},
        {"600 MB", 600ll * 1024 * 1024, false},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.size <= bound + 1) {
            // Blanks after the root keep it well-formed: only the size can make it unreadable.
            ASSERT_TRUE(profile.WriteConfig(valid + std::string(static_cast<size_t>(c.size) - valid.size(), ' ')));
        } else {
            ASSERT_TRUE(profile.WriteConfig(valid));
            ASSERT_TRUE(ExtendFile(Path(), c.size));
        }
        ASSERT_EQ(FileSize(Path()), c.size);
        CConfigStore store(Path());
        EXPECT_EQ(store.GetAutoLogin(), c.readable);
        if (c.readable) continue;
        EXPECT_EQ(store.GetHotKeyText("XH"), WideToAnsi(L"无"));
        EXPECT_FALSE(store.SetAutoLogin(false));
        EXPECT_EQ(store.AddAccount(MakeAccount("b", "5", "2")), EStoreResult::NotSaved);
        EXPECT_EQ(FileSize(Path()), c.size);
        EXPECT_FALSE(FileExists(Path() + L".tmp"));
    }
}

TEST_F(ConfigStoreTest, FileHeldByAnotherProgramAtStart_IsNotOverwrittenLater) {
    {
        CConfigStore store(Path());
        ASSERT_TRUE(store.SetHotKeyText("XH", "Alt + A"));
        ASSERT_EQ(store.AddAccount(MakeAccount("a", "5", "2")), EStoreResult::Saved);
    }
    const std::string before = ReadBytes(Path());
    CScopedFileHandle holder(CreateFileW(Path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(holder.Get(), INVALID_HANDLE_VALUE);
    CConfigStore store(Path());
    holder.Reset();
    EXPECT_EQ(store.GetHotKeyText("XH"), WideToAnsi(L"无"));
    EXPECT_FALSE(store.SetAutoLogin(true));
    EXPECT_EQ(ReadBytes(Path()), before);
    EXPECT_EQ(CConfigStore(Path()).GetAccounts().size(), 1u);
}

TEST_F(ConfigStoreTest, FailedSave_IsReportedAndTheOldFileStays) {
    // The product folder's place is taken by a file: nothing can be written below it.
    ASSERT_TRUE(ConfigTest::WriteBytes(profile.ProductFolder(), "a file, not a folder"));
    CConfigStore store(Path());
    EXPECT_FALSE(store.SetAutoLogin(true));
    EXPECT_FALSE(store.SetHotKeyText("XH", "Alt + A"));
    EXPECT_EQ(store.AddAccount(MakeAccount("a", "5", "2")), EStoreResult::NotSaved);
    // The change stays in memory, so the account is now "already stored" for this run.
    EXPECT_EQ(store.AddAccount(MakeAccount("a", "5", "2")), EStoreResult::AlreadyStored);
    EXPECT_EQ(ReadBytes(profile.ProductFolder()), "a file, not a folder");
}

TEST_F(ConfigStoreTest, FailedSave_LeavesAnExistingFileWhole) {
    {
        CConfigStore store(Path());
        ASSERT_TRUE(store.SetHotKeyText("XH", "Alt + A"));
    }
    const std::string before = ReadBytes(Path());
    CConfigStore store(Path());
    // Another program holds the file open without sharing: it cannot be replaced.
    CScopedFileHandle holder(CreateFileW(Path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(holder.Get(), INVALID_HANDLE_VALUE);
    const bool saved = store.SetHotKeyText("XH", "Alt + Q");
    holder.Reset();
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(Path()), before);
    EXPECT_FALSE(FileExists(Path() + L".tmp"));
}

TEST_F(ConfigStoreTest, ClockPollerThread_AndUiThread_ShareTheStore) {
    CConfigStore store(Path());
    std::thread poller([&store] {
        TClockInfo clock;
        clock.strGameId = "9";
        for (int i = 0; i < 60; ++i) {
            store.GetClocks();
            clock.TimeSet = i;
            store.UpdateClock(1 + i % 3, clock);
        }
    });
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(store.AddAccount(MakeAccount("u" + std::to_string(i), "5", "2")), EStoreResult::Saved);
        store.SetHotKeyText("XH", "Alt + " + std::to_string(i));
    }
    poller.join();
    CConfigStore reopened(Path());
    EXPECT_EQ(reopened.GetAccounts().size(), 20u);
    EXPECT_EQ(reopened.GetHotKeyText("XH"), "Alt + 19");
    EXPECT_EQ(reopened.GetClocks()[2].TimeSet, 59);
}

}  // namespace

TEST_F(ConfigStoreTest, DeleteClockIfUnchanged_SparesAClockChangedSinceItWasRead) {
    CConfigStore store(Path());
    TClockInfo clock;
    clock.TimeSet = 46000.5;
    clock.strGameId = "1001";
    clock.strNote = "旧";
    ASSERT_EQ(store.UpdateClock(2, clock), EStoreResult::Saved);
    const TClockInfo read = store.GetClocks()[1];

    TClockInfo edited = read;
    edited.strNote = "新";
    ASSERT_EQ(store.UpdateClock(2, edited), EStoreResult::Saved);
    EXPECT_EQ(store.DeleteClockIfUnchanged(2, read), EStoreResult::NotFound);
    EXPECT_EQ(CConfigStore(Path()).GetClocks()[1].strNote, "新");

    EXPECT_EQ(store.DeleteClockIfUnchanged(2, store.GetClocks()[1]), EStoreResult::Saved);
    EXPECT_TRUE(CConfigStore(Path()).GetClocks()[1].strGameId.empty());
    EXPECT_EQ(store.DeleteClockIfUnchanged(4, read), EStoreResult::NotFound);
}
