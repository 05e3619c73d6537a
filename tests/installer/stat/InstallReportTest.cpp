// The install and uninstall reports, as the service stand-in receives them, and the two exports
// of the built Nurv.dll called as the installer calls them (plain C functions).
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "ReportDecoding.h"
#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "installer/stat/InstallReport.h"
#include "tools/ScopedHandle.h"
#include "tools/TextTools.h"

namespace {

// The fixture deletes this whole key around each test, so a record already stored here for the
// current user is lost when the tests run.
const wchar_t kKey[] = L"Software\\Kelvo游戏盒子";
const std::string kGame = "Kelvo\xE6\xB8\xB8\xE6\x88\x8F\xE7\x9B\x92\xE5\xAD\x90";  // UTF-8

// The calling convention has to match the exports, because GetProcAddress returns an untyped
// address and the compiler cannot check the call.
typedef void(__cdecl* InstallFunc)(int, const char*);
typedef void(__cdecl* UnInstallFunc)();

bool KeyExists() {
    CScopedRegKey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

// The size is given in bytes and holds one wchar_t back. A value that is absent, not REG_SZ or too
// long gives "<missing>", which keeps it apart from a stored empty text.
std::wstring StoredText(const wchar_t* name) {
    wchar_t data[512] = {};
    DWORD size = sizeof(data) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return data;
}

void StoreDword(const wchar_t* name, DWORD value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name, REG_DWORD, &value, sizeof(value));
}

// The machine facts as the report carries them, in UTF-8.
std::string MachineFields(const Nurv::TMachineInfo& machine) {
    // The order of the fields matters, since the tests compare whole report texts and not single
    // fields.
    return "&MAC=" + machine.MAC + "&IP=" + machine.IP + "&OS=" + machine.OS +
           "&IsInternetBar=" + std::to_string(machine.isInternetBar);
}

// Each test starts without a record and with a mark in the service log, so neither old registry
// values nor earlier reports can satisfy its checks.
class Reports : public testing::Test {
protected:
    void SetUp() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
        // ReceivedReport asks only for entries after this mark. A test that triggers a second
        // report can move the mark on.
        m_seq = TestSupport::LogSequence();
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }

    // The decoded text of the one report posted to path since the test began (UTF-8).
    std::string ReceivedReport(const std::string& path, const std::string& field) {
        // Exactly one entry is expected, so a report posted twice fails as surely as one that
        // never arrived.
        const Json::Value logged = TestSupport::LoggedEntries(path, m_seq);
        EXPECT_EQ(1u, logged.size()) << path;
        // EXPECT_EQ does not leave the function, so this return keeps the code below from indexing
        // a missing entry.
        if (logged.size() != 1)
            return "<none>";
        const std::string body = logged[0]["body"].asString();
        EXPECT_EQ(0u, body.find("&" + field + "=")) << body;
        EXPECT_EQ("application/x-www-form-urlencoded", logged[0]["headers"]["Content-Type"].asString());
        return InstallerTest::DecodeReportValue(InstallerTest::RawFormField(body, field),
                                                BuildSettings::kReportScrambleMask);
    }

    long long m_seq = 0;
};

TEST(EncodeReportParam, EncodeReportParam_DecodesBackToTheText) {
    const std::wstring texts[] = {L"Game=Kelvo游戏盒子&ParentProcessName=a&b=c.exe", L"a", L"~!@#$%^&*()_+ /=?",
                                  std::wstring(500, L'中')};
    for (const std::wstring& text : texts) {
        const std::string encoded = Nurv::EncodeReportParam(WideToAnsi(text));
        // Since "&" is outside this alphabet, RawFormField can cut the value at the next "&"
        // without losing a part of it.
        EXPECT_EQ(std::string::npos, encoded.find_first_not_of(
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="));
        EXPECT_EQ(InstallerTest::Utf8(text),
                  InstallerTest::DecodeReportValue(encoded, BuildSettings::kReportScrambleMask));
    }
    EXPECT_EQ("", Nurv::EncodeReportParam(""));
}

TEST(EncodeReportParam, EncodeReportParam_UsesTheReportsOwnMask) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // One byte fills two Base64 characters: its upper six bits, then its lower two bits followed
    // by four zero bits. With a mask of 0, 'a' (97) would give 97 >> 2 = 24, "Y", and (97 & 3) <<
    // 4 = 16, "Q", so "YQ==".
    const unsigned char masked = static_cast<unsigned char>('a' ^ BuildSettings::kReportScrambleMask);
    const std::string expected = {alphabet[masked >> 2], alphabet[(masked & 3) << 4], '=', '='};
    EXPECT_EQ(expected, Nurv::EncodeReportParam("a"));
}

TEST_F(Reports, ReportInstall_PostsTheRecordAndMachineFactsInOrder) {
    Nurv::TSetupInfo setup;
    setup.ParentProcessName = "a&b=c.exe";  // an "&" stays unmarked inside the text
    setup.setupFilePath = "C:\\Down\\setup_1024_7.exe";
    // The record has to be written first: ReportInstall takes no arguments, and the values checked
    // below come from this setup. The name setup_1024_7.exe must yield QID 7, its last number.
    Nurv::WriteInstallValues(setup);
    Nurv::ReportInstall();

    const Nurv::TMachineInfo machine;
    // InstallTime is read back from the registry because the test cannot know the moment at which
    // it was written.
    const std::string expected = "Game=" + kGame + "&InstallTime=" + InstallerTest::Utf8(StoredText(L"InstallTime")) +
                                 "&ParentProcessName=a&b=c.exe&SetupName=setup_1024_7.exe&QID=7&Version=" +
                                 MachineFields(machine);
    EXPECT_EQ(expected, ReceivedReport("/box/login/install", "installparam"));
    EXPECT_TRUE(KeyExists()) << "the installation report keeps the record";
}

TEST_F(Reports, ReportUninstall_ReadsTheRecordBeforeDeletingIt) {
    Nurv::TSetupInfo setup;
    setup.ParentProcessName = "explorer.exe";
    setup.setupFilePath = "C:\\Down\\box_77_3.exe";
    Nurv::WriteInstallValues(setup);
    StoreDword(L"RunCount", 4);
    // This has to be read before ReportUninstall, which deletes the key; afterwards StoredText
    // would give "<missing>".
    const std::string installTime = InstallerTest::Utf8(StoredText(L"InstallTime"));
    Nurv::ReportUninstall();

    const std::string text = ReceivedReport("/box/login/uninstall", "uninstallparam");
    const std::string head = "Game=" + kGame + "&UnInstallTime=";
    ASSERT_EQ(0u, text.find(head)) << text;
    // The uninstall time cannot be predicted, so its 19 characters are skipped. As the rest must
    // begin with "&InstallTime=", a time of another length fails the comparison.
    const std::string rest = text.substr(head.size() + 19);
    const Nurv::TMachineInfo machine;
    EXPECT_EQ("&InstallTime=" + installTime +
                  "&ParentProcessName=explorer.exe&SetupName=box_77_3.exe&QID=3&Version=" + MachineFields(machine) +
                  "&RunCount=4",
              rest);
    EXPECT_FALSE(KeyExists());
}

TEST_F(Reports, ReportUninstall_WithoutRecordStillReportsEmptyFields) {
    // SetUp has already removed the key. The report must still carry each field name, with empty
    // record values and a RunCount of 0.
    Nurv::ReportUninstall();
    const std::string text = ReceivedReport("/box/login/uninstall", "uninstallparam");
    // The leading "&" keeps the search from stopping inside "&UnInstallTime=", which comes earlier
    // in the text.
    const std::size_t installTime = text.find("&InstallTime=");
    ASSERT_NE(std::string::npos, installTime) << text;
    const Nurv::TMachineInfo machine;
    EXPECT_EQ("&InstallTime=&ParentProcessName=&SetupName=&QID=&Version=" + MachineFields(machine) + "&RunCount=0",
              text.substr(installTime));
    EXPECT_FALSE(KeyExists());
}

TEST_F(Reports, Exports_InstallAndUnInstallOfTheBuiltLibrary) {
    HMODULE nurv = LoadLibraryW(L"Nurv.dll");
    ASSERT_NE(nullptr, nurv);
    auto install = reinterpret_cast<InstallFunc>(reinterpret_cast<void*>(GetProcAddress(nurv, "Install")));
    auto uninstall = reinterpret_cast<UnInstallFunc>(reinterpret_cast<void*>(GetProcAddress(nurv, "UnInstall")));
    ASSERT_NE(nullptr, install);
    ASSERT_NE(nullptr, uninstall);

    // Given a child's id, the record names this program, which started the child.
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child = {};
    // CreateProcessW may write into its command line, so this has to be an array and not a pointer
    // to a literal.
    wchar_t command[] = L"cmd.exe /c exit 0";
    // Started suspended, the child cannot run "exit 0" and vanish, so its process id stays valid
    // while install looks up the parent.
    ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                               nullptr, nullptr, &startup, &child));
    CScopedKernelHandle childProcess(child.hProcess), childThread(child.hThread);
    install(static_cast<int>(child.dwProcessId), "C:\\Down\\KelvoSetup_88_19.exe");
    // A suspended child would never end by itself.
    TerminateProcess(childProcess.Get(), 0);
    childProcess.Reset();
    childThread.Reset();

    // This is the file name of the running test program, so renaming the test executable breaks
    // this check and the one on the report text. KelvoSetup_88_19.exe splits into GID 88 and QID
    // 19.
    EXPECT_EQ(L"installer_record_test.exe", StoredText(L"ParentProcessName"));
    EXPECT_EQ(L"88", StoredText(L"GID"));
    EXPECT_EQ(L"19", StoredText(L"QID"));
    const std::string installText = ReceivedReport("/box/login/install", "installparam");
    EXPECT_NE(std::string::npos, installText.find("&ParentProcessName=installer_record_test.exe&SetupName="
                                                   "KelvoSetup_88_19.exe&QID=19&"))
        << installText;

    // With the mark moved on, only what uninstall posts is counted.
    m_seq = TestSupport::LogSequence();
    StoreDword(L"RunCount", 2);
    uninstall();
    EXPECT_FALSE(KeyExists());
    const std::string uninstallText = ReceivedReport("/box/login/uninstall", "uninstallparam");
    EXPECT_NE(std::string::npos, uninstallText.find("&SetupName=KelvoSetup_88_19.exe&QID=19&")) << uninstallText;
    // "&RunCount=2" has 11 characters, so finding it at size - 11 proves that it ends the text.
    EXPECT_EQ(uninstallText.size() - 11, uninstallText.rfind("&RunCount=2")) << uninstallText;
    // The two function pointers are invalid from here on.
    FreeLibrary(nurv);
}

}  // namespace
