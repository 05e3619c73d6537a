#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "BuildSettings.h"
#include "client/windows/update/InstallerSignature.h"
#include "tools/ScopedHandle.h"

namespace {

// The fixtures are signed in the name of the build's publisher setting.
const wchar_t* const kPublisher = BuildSettings::kUpdatePublisher;

bool RunningUnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The test root, trusted for this user. Only done under Wine: on Windows adding a root asks the
// user, so there the root must be trusted before the test runs.
void TrustTestRoot() {
    if (!RunningUnderWine()) return;
    std::ifstream in("test-root.der", std::ios::binary);
    std::vector<BYTE> der((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(der.empty());
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    ASSERT_NE(store, nullptr);
    CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                     CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    CertCloseStore(store, 0);
}

InstallerSignature Check(const wchar_t* name, const wchar_t* publisher = kPublisher) {
    wchar_t full[MAX_PATH];
    GetFullPathNameW(name, MAX_PATH, full, nullptr);
    // Opened as the update opens it: nobody may change or delete the file while it is checked.
    CScopedFileHandle file(CreateFileW(full, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_NE(file.Get(), INVALID_HANDLE_VALUE) << name;
    return CheckInstallerSignature(file.Get(), full, publisher);
}

class InstallerSignatureTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TrustTestRoot(); }
};

TEST_F(InstallerSignatureTest, TrustsOnlyAValidSignatureOfThePublisher) {
    struct Case {
        const wchar_t* file;
        InstallerSignature expected;
    } cases[] = {
        {L"installer-good.exe", InstallerSignature::Trusted},
        {L"installer-other.exe", InstallerSignature::OtherPublisher},
        {L"installer-unsigned.exe", InstallerSignature::Unsigned},
        {L"installer-tampered.exe", InstallerSignature::Invalid},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.file), c.expected) << c.file;
}

TEST_F(InstallerSignatureTest, NoPublisherSettingTrustsNothing) {
    EXPECT_EQ(Check(L"installer-good.exe", L""), InstallerSignature::NoPublisher);
}

TEST_F(InstallerSignatureTest, PublisherNameMustMatchExactly) {
    std::wstring other = kPublisher;
    other[0] = other[0] == L'K' ? L'k' : L'K';
    EXPECT_EQ(Check(L"installer-good.exe", other.c_str()), InstallerSignature::OtherPublisher);
    EXPECT_EQ(Check(L"installer-good.exe", std::wstring(kPublisher).substr(1).c_str()), InstallerSignature::OtherPublisher);
}

TEST_F(InstallerSignatureTest, RefusesAChainToAnUntrustedRoot) {
    const InstallerSignature result = Check(L"installer-untrusted.exe");
    if (RunningUnderWine() && result == InstallerSignature::Trusted)
        GTEST_SKIP() << "this Wine's verifier does not check that the chain ends in a trusted root";
    EXPECT_EQ(result, InstallerSignature::Invalid);
}

}  // namespace
