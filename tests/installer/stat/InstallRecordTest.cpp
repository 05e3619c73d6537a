// The installation record under the current user's product key. These tests own that key while
// they run (the ctest lock keeps the other users of the key away) and delete it afterwards.
#include <windows.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "installer/stat/InstallRecord.h"
#include "tools/ScopedHandle.h"
#include "tools/TextTools.h"

namespace {

const wchar_t kKey[] = L"Software\\Kelvo游戏盒子";

// Any failure to open counts as absent, not just a missing key.
bool KeyExists(const wchar_t* path) {
    CScopedRegKey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

// The raw stored value: its type and its bytes as UTF-16 text (or the DWORD).
struct StoredValue {
    // Tells a missing value from one that is stored as an empty string.
    bool exists = false;
    DWORD type = 0;
    std::wstring text;
    DWORD number = 0;
};

StoredValue ReadStored(const wchar_t* name) {
    StoredValue value;
    CScopedRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return value;
    BYTE data[2048] = {};
    // Keeps the last two bytes of the zeroed buffer out of reach, so a string stored without its
    // terminator still ends inside it.
    DWORD size = sizeof(data) - 2;
    if (RegQueryValueExW(key.Get(), name, nullptr, &value.type, data, &size) == ERROR_SUCCESS) {
        value.exists = true;
        if (value.type == REG_DWORD)
            value.number = *reinterpret_cast<DWORD*>(data);
        else
            value.text = reinterpret_cast<wchar_t*>(data);
    }
    return value;
}

// The size is in bytes and includes the terminating zero: "7" takes (1 + 1) * 2 = 4. A failed
// ASSERT leaves only this helper, and the test itself goes on.
void WriteStoredString(const wchar_t* name, const wchar_t* text) {
    CScopedRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             key.Receive(), nullptr));
    RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
}

void WriteStoredDword(const wchar_t* name, DWORD number) {
    CScopedRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             key.Receive(), nullptr));
    RegSetValueExW(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
}

// The length check is needed because swscanf ignores whatever follows the sixth number. Ten
// characters of date, a blank and eight of time make 19. Only year and month are checked for their
// range.
bool LooksLikeLocalTime(const std::wstring& text) {
    int y, mo, d, h, mi, s;
    return text.size() == 19 && swscanf(text.c_str(), L"%4d-%2d-%2d %2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) == 6 &&
           y >= 2000 && mo >= 1 && mo <= 12;
}

class InstallRecord : public testing::Test {
protected:
    void SetUp() override {
        // Removes what an aborted run may have left, so each test starts without a record.
        RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
        m_folder = TestEnv::MakeTempFolder(L"nurv_record_");
        ASSERT_FALSE(m_folder.empty());
        // A setup file with a version resource, copied under a setup name.
        m_versionSource = TestEnv::ProgramFolder() + L"versioned_setup.exe";
        m_setupPath = m_folder + L"setup_1024_7.exe";
        ASSERT_TRUE(CopyFileW(m_versionSource.c_str(), m_setupPath.c_str(), FALSE));
    }
    // The file goes first, as RemoveDirectoryW deletes only an empty folder. A test that puts
    // further files there has to delete them itself.
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
        DeleteFileW(m_setupPath.c_str());
        RemoveDirectoryW(m_folder.c_str());
    }

    // The setup structure holds narrow text, so names and paths pass through WideToAnsi; the tests
    // compare with the same conversion.
    Nurv::TSetupInfo Setup(const std::wstring& parent) {
        Nurv::TSetupInfo setup;
        setup.ParentProcessName = WideToAnsi(parent);
        setup.setupFilePath = WideToAnsi(m_setupPath);
        return setup;
    }

    std::wstring m_folder;
    std::wstring m_versionSource;
    std::wstring m_setupPath;
};

TEST_F(InstallRecord, WriteInstallValues_WritesTheWholeRecord) {
    Nurv::WriteInstallValues(Setup(L"浏览器.exe"));

    struct Expected {
        const wchar_t* name;
        std::wstring text;
    };
    // GID and QID come from the file name: in setup_1024_7.exe the first number is the GID and the
    // second the QID. The version comes from the copied program's resource.
    const Expected texts[] = {
        {L"Version", L"1.0.1.8"},
        {L"ParentProcessName", L"浏览器.exe"},
        {L"SetupName", L"setup_1024_7.exe"},
        {L"QID", L"7"},
        {L"GID", L"1024"},
    };
    for (const Expected& e : texts) {
        const StoredValue stored = ReadStored(e.name);
        EXPECT_TRUE(stored.exists) << e.name;
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), stored.type) << e.name;
        EXPECT_EQ(e.text, stored.text) << e.name;
    }
    // The moment of writing is not known here, so only the form of the text is checked.
    const StoredValue installTime = ReadStored(L"InstallTime");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), installTime.type);
    EXPECT_TRUE(LooksLikeLocalTime(installTime.text));
    const StoredValue runCount = ReadStored(L"RunCount");
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), runCount.type);
    EXPECT_EQ(0u, runCount.number);
}

// A new install starts the record afresh: a value the installer does not write itself disappears,
// and the counter goes from 9 back to 0.
TEST_F(InstallRecord, WriteInstallValues_SecondInstallClearsTheClientsValues) {
    Nurv::WriteInstallValues(Setup(L"first.exe"));
    WriteStoredString(L"FirstLoginTime", L"2026-01-02 03:04:05");
    WriteStoredDword(L"RunCount", 9);

    Nurv::WriteInstallValues(Setup(L"second.exe"));
    EXPECT_FALSE(ReadStored(L"FirstLoginTime").exists);
    EXPECT_EQ(0u, ReadStored(L"RunCount").number);
    EXPECT_EQ(L"second.exe", ReadStored(L"ParentProcessName").text);
}

TEST_F(InstallRecord, WriteInstallValues_WithoutVersionOrNamePartsLeavesThemEmpty) {
    const std::wstring plain = m_folder + L"setup.exe";
    // A text file has no version resource, and the name setup.exe has no numbers to take apart.
    ASSERT_TRUE(CopyFileW(L"C:\\windows\\win.ini", plain.c_str(), FALSE));
    Nurv::TSetupInfo setup;
    setup.setupFilePath = WideToAnsi(plain);
    Nurv::WriteInstallValues(setup);
    DeleteFileW(plain.c_str());

    // Empty parts are still written, so a reader finds each value present with empty text.
    for (const wchar_t* name : {L"Version", L"ParentProcessName", L"QID", L"GID"}) {
        const StoredValue stored = ReadStored(name);
        EXPECT_TRUE(stored.exists) << name;
        EXPECT_EQ(L"", stored.text) << name;
    }
    EXPECT_EQ(L"setup.exe", ReadStored(L"SetupName").text);
}

TEST_F(InstallRecord, ReadInstallValues_GivesTheRecordBackAndDeletesOnlyWhenAsked) {
    Nurv::WriteInstallValues(Setup(L"浏览器.exe"));
    // A count other than 0 shows that the number is really read, since 0 is also the result for a
    // missing value.
    WriteStoredDword(L"RunCount", 12);

    const Nurv::TInstallValues kept = Nurv::ReadInstallValues(false);
    EXPECT_EQ(WideToAnsi(L"浏览器.exe"), kept.ParentProcessName);
    EXPECT_EQ("setup_1024_7.exe", kept.SetupName);
    EXPECT_EQ("7", kept.QID);
    EXPECT_EQ("1.0.1.8", kept.Version);
    // Compared with the raw stored text, because the time differs on every run.
    EXPECT_EQ(WideToAnsi(ReadStored(L"InstallTime").text), kept.InstallTime);
    EXPECT_EQ(12u, kept.RunCount);
    EXPECT_TRUE(KeyExists(kKey));

    // The values are read before the key is deleted, so the deleting call returns the same record.
    const Nurv::TInstallValues removed = Nurv::ReadInstallValues(true);
    EXPECT_EQ(kept.InstallTime, removed.InstallTime);
    EXPECT_EQ(12u, removed.RunCount);
    EXPECT_FALSE(KeyExists(kKey));
}

// Asking for deletion without a record must neither fail nor create the key on the way.
TEST_F(InstallRecord, ReadInstallValues_WithoutRecordGivesEmptyTextsAndLeavesNoKey) {
    const Nurv::TInstallValues values = Nurv::ReadInstallValues(true);
    EXPECT_EQ("", values.Version);
    EXPECT_EQ("", values.ParentProcessName);
    EXPECT_EQ("", values.SetupName);
    EXPECT_EQ("", values.QID);
    EXPECT_EQ("", values.InstallTime);
    EXPECT_EQ(0u, values.RunCount);
    EXPECT_FALSE(KeyExists(kKey));
}

// The type decides, not the content: the string "7" is not converted and counts as 0.
TEST_F(InstallRecord, ReadInstallValues_ReadsAnUnreadableRunCountAsZero) {
    Nurv::WriteInstallValues(Setup(L"a.exe"));
    WriteStoredString(L"RunCount", L"7");
    EXPECT_EQ(0u, Nurv::ReadInstallValues(false).RunCount);
}

TEST(DeleteRegistryKey, DeleteRegistryKey_DeletesOnlyAKeyWithoutSubkeys) {
    // The process number keeps two runs at the same time out of each other's keys.
    const std::wstring parent = L"Software\\KelvoInstallerTest\\delete_" + std::to_wstring(GetCurrentProcessId());
    CScopedRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (parent + L"\\leaf").c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr));
    // Creating twig also creates branch above it, which gives branch the subkey that must block
    // its deletion.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (parent + L"\\branch\\twig").c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr));
    // The wrapper still holds twig open, and Windows keeps a deleted key until its last handle is
    // closed.
    key.Reset();

    EXPECT_TRUE(Nurv::DeleteRegistryKey(HKEY_CURRENT_USER, parent, L"leaf"));
    EXPECT_FALSE(KeyExists((parent + L"\\leaf").c_str()));
    // The refusal must leave everything below the key in place, so the next line looks for twig
    // and not just for branch.
    EXPECT_FALSE(Nurv::DeleteRegistryKey(HKEY_CURRENT_USER, parent, L"branch"));
    EXPECT_TRUE(KeyExists((parent + L"\\branch\\twig").c_str()));
    EXPECT_FALSE(Nurv::DeleteRegistryKey(HKEY_CURRENT_USER, parent, L"missing"));
    EXPECT_FALSE(Nurv::DeleteRegistryKey(HKEY_CURRENT_USER, parent + L"\\nowhere", L"leaf"));

    // The branch has survived by design, so clearing up needs the call that deletes subkeys as
    // well.
    RegDeleteTreeW(HKEY_CURRENT_USER, parent.c_str());
}

}  // namespace
