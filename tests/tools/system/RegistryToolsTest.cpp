/*
 * Checks the Reg helpers for strings and numbers against the real registry of the current user.
 * SetRaw plants values whose type or length is unusual, and RawType shows how a written value was
 * stored. A failed read must leave the caller's variable alone, which the tests prove by
 * presetting it. The tests share one fixed key, so two runs of the program must not overlap.
 */
#include "tools/RegistryTools.h"
#include "tools/ScopedHandle.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Every test works under its own key of HKCU, removed with all its values afterwards.
class RegistryTools : public ::testing::Test {
protected:
    const std::wstring m_key = L"Software\\KelvoToolsTest\\Registry";

    // Clears what an aborted run may have left. The result is ignored because the key is normally
    // absent.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KelvoToolsTest"); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KelvoToolsTest"); }

    // Opens without creating, so the check does not change what it looks at. A failure for another
    // reason also counts as absent.
    static bool KeyExists(const std::wstring& path) {
        CScopedRegKey key;
        return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
    }

    // RegCreateKeyExW opens the key if it is already there, so repeated calls add values to the
    // same key. The byte count is stored as given, which allows odd lengths and a missing NUL. A
    // failed ASSERT leaves this helper but not the test that called it.
    void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
        CScopedRegKey key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.Receive(),
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key.Get(), name, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
    }

    DWORD RawType(const wchar_t* name, DWORD* bytes) {
        CScopedRegKey key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
            return REG_NONE;
        DWORD type = REG_NONE;
        *bytes = 0;
        // With a null data pointer the call reports just the type and the size in bytes, and a
        // stored NUL counts in that size.
        const LONG rc = RegQueryValueExW(key.Get(), name, nullptr, &type, nullptr, bytes);
        return rc == ERROR_SUCCESS ? type : REG_NONE;
    }
};

// Reading has a side effect: a missing key is created, even though the read itself fails.
TEST_F(RegistryTools, ReadOfMissingKeyFailsAndLeavesKeyExistingAndEmpty) {
    std::wstring value = L"unchanged";
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, m_key, L"GID", value, 260), 0);
    EXPECT_EQ(value, L"unchanged");
    EXPECT_TRUE(KeyExists(m_key));
    DWORD count = 7;
    EXPECT_FALSE(RegReadDword(HKEY_CURRENT_USER, m_key + L"\\Other", L"RunCount", count));
    EXPECT_EQ(count, 7u);
    EXPECT_TRUE(KeyExists(m_key + L"\\Other"));
}

TEST_F(RegistryTools, StringAndDwordRoundTrip) {
    const std::wstring text = L"Kelvo\u6e38\u620f\u76d2\u5b50";
    EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key, L"SetupName", text));
    std::wstring read;
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, m_key, L"SetupName", read, 260), 1);
    EXPECT_EQ(read, text);

    EXPECT_TRUE(RegWriteDword(HKEY_CURRENT_USER, m_key, L"RunCount", 41));
    DWORD count = 0;
    EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, m_key, L"RunCount", count));
    EXPECT_EQ(count, 41u);
    // The largest DWORD must come back as an ordinary number: success is reported by the return
    // value, so no number is reserved for errors.
    EXPECT_TRUE(RegWriteDword(HKEY_CURRENT_USER, m_key, L"RunCount", 0xFFFFFFFFu));
    EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, m_key, L"RunCount", count));
    EXPECT_EQ(count, 0xFFFFFFFFu);
}

// The limit counts characters without the NUL: 260 characters, stored as 261 with it, still fit.
// One more makes the read fail as a whole; the text is not cut to the limit.
TEST_F(RegistryTools, StringOfExactlyLargestLengthReadsOneMoreFails) {
    EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key, L"Exact", std::wstring(260, L'x')));
    EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key, L"Long", std::wstring(261, L'x')));
    std::wstring read = L"before";
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, m_key, L"Exact", read, 260), 1);
    EXPECT_EQ(read, std::wstring(260, L'x'));
    read = L"before";
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, m_key, L"Long", read, 260), 0);
    EXPECT_EQ(read, L"before");
}

// A string read accepts REG_SZ and REG_EXPAND_SZ. The Binary value holds the same bytes as Text
// and differs in type alone, which is enough to refuse it.
TEST_F(RegistryTools, ReadsCheckTypeAndTermination) {
    const wchar_t expandText[] = L"%TEMP%\\x";
    SetRaw(L"Expand", REG_EXPAND_SZ, expandText, sizeof expandText);
    const DWORD number = 5;
    SetRaw(L"Number", REG_DWORD, &number, sizeof number);
    const wchar_t plain[] = L"abc";
    SetRaw(L"Text", REG_SZ, plain, sizeof plain);
    // The system itself adds a forgotten NUL when one follows the data, so the data goes on.
    const wchar_t longer[] = L"abcd";
    // Six bytes store "abc" without its NUL, and the next character in memory is 'd', not a NUL.
    SetRaw(L"Unterminated", REG_SZ, longer, 3 * sizeof(wchar_t));
    // Five bytes are two and a half wide characters, so the length itself is invalid.
    SetRaw(L"OddBytes", REG_SZ, plain, 5);
    // Zero bytes hold not even a NUL, yet this reads as an empty string and succeeds.
    SetRaw(L"Empty", REG_SZ, L"", 0);
    SetRaw(L"Binary", REG_BINARY, plain, sizeof plain);

    struct Case {
        const wchar_t* name;
        int expected;
        // Null means that the read must fail and leave "before" in place.
        const wchar_t* text;
    } cases[] = {
        {L"Expand", 1, L"%TEMP%\\x"},  // raw, not expanded
        {L"Number", 0, nullptr},
        {L"Text", 1, L"abc"},
        {L"Unterminated", 0, nullptr},
        {L"OddBytes", 0, nullptr},
        {L"Empty", 1, L""},
        {L"Binary", 0, nullptr},
        {L"Missing", 0, nullptr},
    };
    for (const Case& c : cases) {
        std::wstring read = L"before";
        EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, m_key, c.name, read, 260), c.expected) << c.name;
        EXPECT_EQ(read, c.text ? c.text : L"before") << c.name;
    }
    DWORD value = 9;
    EXPECT_FALSE(RegReadDword(HKEY_CURRENT_USER, m_key, L"Text", value));
    EXPECT_EQ(value, 9u);
    EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, m_key, L"Number", value));
    EXPECT_EQ(value, 5u);
}

// The size includes the NUL at two bytes a character: empty text takes 1 * 2 = 2 bytes, and "ab"
// takes 3 * 2 = 6.
TEST_F(RegistryTools, WriteStringOfEmptyTextStoresTwoBytesAndStopsAtNul) {
    EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key, L"Empty", L""));
    DWORD bytes = 0;
    EXPECT_EQ(RawType(L"Empty", &bytes), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(bytes, 2u);
    // The length 5 keeps the inner NUL and "cd" in the argument, so the cut is made by
    // RegWriteString and not by the constructor.
    EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key, L"Cut", std::wstring(L"ab\0cd", 5)));
    EXPECT_EQ(RawType(L"Cut", &bytes), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(bytes, 6u);
}

// Removing a value that is not there succeeds, since the wanted state already holds. A missing key
// is a failure and, unlike with the read functions, is not created along the way.
TEST_F(RegistryTools, RemoveValueNeedsExistingKeyOnly) {
    EXPECT_TRUE(RegWriteDword(HKEY_CURRENT_USER, m_key, L"RunCount", 3));
    EXPECT_TRUE(RegRemoveValue(HKEY_CURRENT_USER, m_key, L"RunCount"));
    DWORD value = 0;
    EXPECT_FALSE(RegReadDword(HKEY_CURRENT_USER, m_key, L"RunCount", value));
    EXPECT_TRUE(RegRemoveValue(HKEY_CURRENT_USER, m_key, L"NeverThere"));
    EXPECT_FALSE(RegRemoveValue(HKEY_CURRENT_USER, m_key + L"\\Missing", L"RunCount"));
    EXPECT_FALSE(KeyExists(m_key + L"\\Missing"));
}

}  // namespace
