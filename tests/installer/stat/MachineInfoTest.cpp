/*
 * Checks how the installer names the Windows version, recognises internet café software, formats
 * network addresses and gathers these facts in TMachineInfo. The version names come from a table
 * of cases fed to a function that takes plain numbers, so systems other than the running one can
 * be covered. The café checks work on a private registry key passed in as the root, which each
 * test fills and TearDown removes. Where the result depends on the computer, the tests check its
 * form or its bounds, not a fixed value.
 */
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "installer/stat/MachineInfo.h"
#include "tools/ScopedHandle.h"

namespace {

// One row of the version table. The first six fields are in the order of the arguments of
// OsNameForVersion, and the rows below are filled by position.
struct OsCase {
    DWORD major;
    DWORD minor;
    DWORD platform;
    BYTE productType;
    WORD architecture;
    // Tells Server 2003 from Server 2003 R2, which share version 5.2 and differ in the table only
    // by this value.
    int serverR2;
    const char* expected;
};

const BYTE kWorkstation = VER_NT_WORKSTATION;
const BYTE kServer = VER_NT_SERVER;
// A domain controller has a product type of its own, so a comparison with kServer alone would miss
// it; the 6.1 rows cover both.
const BYTE kDomainController = VER_NT_DOMAIN_CONTROLLER;
// The platform decides where versions coincide: 4.0 is Windows NT 4.0 on kNt but Windows 95 on
// k9x.
const DWORD kNt = VER_PLATFORM_WIN32_NT;
const DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;
const WORD kX86 = PROCESSOR_ARCHITECTURE_INTEL;
const WORD kAmd64 = PROCESSOR_ARCHITECTURE_AMD64;

class OsNameTable : public testing::TestWithParam<OsCase> {};

TEST_P(OsNameTable, OsNameForVersion_NamesTheWindowsVersion) {
    const OsCase& c = GetParam();
    // The product type is cast to int for the message because a BYTE would be printed as a
    // character.
    EXPECT_EQ(c.expected, Nurv::OsNameForVersion(c.major, c.minor, c.platform, c.productType, c.architecture,
                                                 c.serverR2))
        << c.major << "." << c.minor << " type " << int(c.productType);
}

// Several rows share a version and differ in one other value. For 5.2 as a workstation, kAmd64
// gives XP Professional x64 Edition while kX86 gives Server 2003. A platform of 0 with 4.0, and
// versions such as 6.4, 10.1 and 3.51, must give the unknown text.
INSTANTIATE_TEST_SUITE_P(
    Cases, OsNameTable,
    testing::Values(OsCase{4, 0, kNt, kWorkstation, kX86, 0, "Microsoft Windows NT 4.0"},
                    OsCase{4, 0, k9x, kWorkstation, kX86, 0, "Microsoft Windows 95"},
                    OsCase{4, 0, 0, kWorkstation, kX86, 0, "unknown OperatingSystem."},
                    OsCase{4, 10, k9x, kWorkstation, kX86, 0, "Microsoft Windows 98"},
                    OsCase{4, 90, k9x, kWorkstation, kX86, 0, "Microsoft Windows Me"},
                    OsCase{5, 0, kNt, kServer, kX86, 0, "Microsoft Windows 2000"},
                    OsCase{5, 1, kNt, kWorkstation, kX86, 0, "Microsoft Windows XP"},
                    OsCase{5, 2, kNt, kWorkstation, kAmd64, 0, "Microsoft Windows XP Professional x64 Edition"},
                    OsCase{5, 2, kNt, kWorkstation, kX86, 0, "Microsoft Windows Server 2003"},
                    OsCase{5, 2, kNt, kServer, kAmd64, 0, "Microsoft Windows Server 2003"},
                    OsCase{5, 2, kNt, kServer, kX86, 1, "Microsoft Windows Server 2003 R2"},
                    OsCase{6, 0, kNt, kWorkstation, kX86, 0, "Microsoft Windows Vista"},
                    OsCase{6, 0, kNt, kServer, kX86, 0, "Microsoft Windows Server 2008"},
                    OsCase{6, 1, kNt, kWorkstation, kAmd64, 0, "Microsoft Windows 7"},
                    OsCase{6, 1, kNt, kServer, kAmd64, 0, "Microsoft Windows Server 2008 R2"},
                    OsCase{6, 1, kNt, kDomainController, kAmd64, 0, "Microsoft Windows Server 2008 R2"},
                    OsCase{6, 2, kNt, kWorkstation, kX86, 0, "Microsoft Windows 8"},
                    OsCase{6, 2, kNt, kServer, kX86, 0, "Microsoft Windows Server 2012"},
                    OsCase{6, 3, kNt, kWorkstation, kX86, 0, "Microsoft Windows 8.1"},
                    OsCase{6, 3, kNt, kServer, kX86, 0, "Microsoft Windows Server 2012 R2"},
                    OsCase{10, 0, kNt, kWorkstation, kX86, 0, "Microsoft Windows 10"},
                    OsCase{10, 0, kNt, kServer, kX86, 0, "Microsoft Windows Server 2016 Technical Preview"},
                    OsCase{6, 4, kNt, kWorkstation, kX86, 0, "unknown OperatingSystem."},
                    OsCase{10, 1, kNt, kWorkstation, kX86, 0, "unknown OperatingSystem."},
                    OsCase{3, 51, kNt, kWorkstation, kX86, 0, "unknown OperatingSystem."}));

TEST(OsName, GetOsName_NamesTheRunningSystem) {
    const std::string name = Nurv::TMachineInfo::GetOsName();
    // The prefix also rules out "unknown OperatingSystem.", so the test fails on a Windows version
    // that the table does not know.
    EXPECT_EQ(0u, name.find("Microsoft Windows ")) << name;
}

// The keys of the café products, as their vendors' installers create them.
const wchar_t* const kCafeKeys[] = {
    L"SOFTWARE\\Hintsoft\\PubwinClient",
    L"SOFTWARE\\Hintsoft\\pubwin",
    L"SOFTWARE\\Sicent\\wx2004Clt",
    L"SOFTWARE\\MpSoft\\smenu",
    L"SOFTWARE\\Microsoft\\jingzu",
    L"SOFTWARE\\iCafe8",
    L"SOFTWARE\\Goyoo\\i8desk",
    L"SOFTWARE\\Hintsoft1\\XunShanPro",
    L"SOFTWARE\\SyncExpertNetBar",
    L"SOFTWARE\\EYOOCLIENTSTATUS",
    L"SOFTWARE\\Richtech",
    L"SOFTWARE\\杭州顺网信息技术有限公司\\网维大师蝌蚪娱乐平台",
    L"SOFTWARE\\Sicent\\WxAdv",
    L"SOFTWARE\\Grabsun\\Netsense",
};

// A private registry root standing in for HKEY_LOCAL_MACHINE.
class CafeKeys : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test programs that run at the same time from changing
        // each other's keys.
        m_path = L"Software\\KelvoInstallerTest\\cafe_" + std::to_wstring(GetCurrentProcessId());
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, m_root.Receive(), nullptr));
    }
    void TearDown() override {
        // The handle is closed first because Windows removes a deleted key only once its last open
        // handle is gone.
        m_root.Reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
    }
    // RegCreateKeyExW also creates the missing keys along the path, so one call is enough for a
    // nested product key. A failed ASSERT here leaves only this helper, not the calling test.
    void CreateKey(const wchar_t* path) {
        CScopedRegKey key;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(m_root.Get(), path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr));
    }
    // Removes everything the tests create below the root but keeps the root open for the next key.
    void RemoveAll() { RegDeleteTreeW(m_root.Get(), L"SOFTWARE"); }

    std::wstring m_path;
    CScopedRegKey m_root;
};

TEST_F(CafeKeys, InternetCafeKeys_HoldsSixteenEntries) {
    std::size_t count = 0;
    Nurv::InternetCafeKeys(count);
    // Adding or removing a table entry means changing this number as well.
    EXPECT_EQ(16u, count);
}

TEST_F(CafeKeys, IsInternetCafeKeyUnder_FindsEachProductsKeyAlone) {
    EXPECT_EQ(0, Nurv::IsInternetCafeKeyUnder(m_root.Get())) << "no café product";
    for (std::size_t i = 0; i < std::size(kCafeKeys); ++i) {
        // Each key is created, checked and removed in turn, so a hit can come only from the key of
        // this index and not from one left by an earlier pass.
        CreateKey(kCafeKeys[i]);
        EXPECT_EQ(1, Nurv::IsInternetCafeKeyUnder(m_root.Get())) << "key index " << i;
        RemoveAll();
    }
    EXPECT_EQ(0, Nurv::IsInternetCafeKeyUnder(m_root.Get()));
}

TEST_F(CafeKeys, IsInternetCafeKeyUnder_IgnoresNeighbouringKeys) {
    // These are a sibling of a listed key and two parents without their listed subkeys. Only the
    // full path may count, even with all three present.
    CreateKey(L"SOFTWARE\\Hintsoft\\PubwinServer");
    CreateKey(L"SOFTWARE\\Grabsun");
    CreateKey(L"SOFTWARE\\杭州顺网信息技术有限公司");
    EXPECT_EQ(0, Nurv::IsInternetCafeKeyUnder(m_root.Get()));
}

TEST(MacAddress, FormatMacAddress_WritesUpperCaseBytePairs) {
    // The values cover a zero byte, which must keep both digits, and letters that must come out in
    // upper case. A length of 0 gives an empty text.
    const unsigned char six[] = {0x00, 0x1a, 0x2B, 0xc3, 0xD4, 0xff};
    EXPECT_EQ("00:1A:2B:C3:D4:FF", Nurv::FormatMacAddress(six, 6));
    const unsigned char two[] = {0xAB, 0x01};
    EXPECT_EQ("AB:01", Nurv::FormatMacAddress(two, 2));
    EXPECT_EQ("", Nurv::FormatMacAddress(six, 0));
}

// Adapters may report up to eight address bytes: the text stays within its 19 characters.
TEST(MacAddress, FormatMacAddress_CutsAddressesLongerThanSixBytes) {
    const unsigned char eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::string text = Nurv::FormatMacAddress(eight, 8);
    // Six bytes give 6 * 2 digits and 5 colons, 17 characters; the last two bytes are dropped.
    EXPECT_EQ("01:02:03:04:05:06", text);
    EXPECT_LE(text.size(), 19u);
}

// Accepts only six upper-case pairs with colons, 17 characters in all. The colons stand where i %
// 3 is 2: at 2, 5, 8, 11 and 14.
bool LooksLikeMac(const std::string& text) {
    if (text.size() != 17)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool separator = i % 3 == 2;
        // std::isdigit is undefined for negative values, which a plain char may hold, hence the
        // cast.
        if (separator ? text[i] != ':' : !(std::isdigit(static_cast<unsigned char>(text[i])) ||
                                           (text[i] >= 'A' && text[i] <= 'F')))
            return false;
    }
    return true;
}

TEST(MachineInfo, TMachineInfo_GathersTheFactsOfThisComputer) {
    const Nurv::TMachineInfo machine;
    EXPECT_TRUE(machine.MAC.empty() || LooksLikeMac(machine.MAC)) << machine.MAC;
    EXPECT_LE(machine.IP.size(), 15u);
    if (!machine.IP.empty()) {
        unsigned a, b, c, d;
        // sscanf returns how many numbers it read, so this checks for four parts but not their
        // ranges.
        EXPECT_EQ(4, std::sscanf(machine.IP.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d)) << machine.IP;
    }
    EXPECT_EQ(Nurv::TMachineInfo::GetOsName(), machine.OS);
    EXPECT_LE(machine.isInternetBar, 1);
}

}  // namespace
