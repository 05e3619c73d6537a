/*
 * Checks how text is read out of a WM_COPYDATA record, and how a tab rename report is written as
 * labelled text and parsed back. Record wraps a buffer without copying it, so the buffer must
 * outlive the call. The two halves share no state: the first tests byte counts and terminators,
 * the second tests labels and separators.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/CopyDataReports.h"

namespace {

COPYDATASTRUCT Record(ULONG_PTR kind, const void* data, size_t bytes) {
    COPYDATASTRUCT record{};
    record.dwData = kind;
    record.cbData = static_cast<DWORD>(bytes);
    record.lpData = const_cast<void*>(data);
    return record;
}

TEST(CopyDataReports, ReadCopyDataText_ReadsOnlyATextTerminatedWithinCbData) {
    // Eleven characters plus the zero make 12 units, 24 bytes. The refused sizes 22 and 23 both
    // leave only eleven whole units, none of them zero.
    const wchar_t key[] = L"神魔传-双线1服-玩家";  // with its terminating zero
    std::wstring text = L"untouched";

    EXPECT_TRUE(ReadCopyDataText(Record(0, key, sizeof key), text));
    EXPECT_EQ(text, key);

    const struct {
        const char* name;
        COPYDATASTRUCT record;
    } refused[] = {
        {"zero missing: cbData one unit short", Record(0, key, sizeof key - sizeof(wchar_t))},
        {"zero cut in half by an odd cbData", Record(0, key, sizeof key - 1)},
        {"no data", Record(0, nullptr, 16)},
        {"empty record", Record(0, key, 0)},
        {"a single byte", Record(0, key, 1)},
    };
    for (const auto& c : refused) {
        // Set again for each case, so a refused call that writes to its output shows up.
        text = L"untouched";
        EXPECT_FALSE(ReadCopyDataText(c.record, text)) << c.name;
        EXPECT_EQ(text, L"untouched") << c.name;
    }

    // A zero before the end ends the text there; an unaligned buffer is read all the same.
    std::vector<char> unaligned(1 + sizeof key);
    // The copy starts one byte into the block, which puts every wchar_t at an odd address.
    std::memcpy(unaligned.data() + 1, key, sizeof key);
    EXPECT_TRUE(ReadCopyDataText(Record(0, unaligned.data() + 1, sizeof key), text));
    EXPECT_EQ(text, key);
    // Six units, 12 bytes: the reader must stop at the third unit and drop "cd".
    const wchar_t early[] = L"ab\0cd";
    EXPECT_TRUE(ReadCopyDataText(Record(0, early, sizeof early), text));
    EXPECT_EQ(text, L"ab");
}

TEST(CopyDataReports, TabRenamedReport_RoundTripsAndReadsMissingFieldsAsEmpty) {
    const TTabRenamedReport report{L"神魔传-双线1服-u", L"神魔传-双线2服-u", L"5", L"2"};
    const std::wstring text = MakeTabRenamedReport(report);
    EXPECT_EQ(text, L"OldText=神魔传-双线1服-u|NewText=神魔传-双线2服-u|GameID=5|ServerID=2|");
    const TTabRenamedReport read = ParseTabRenamedReport(text);
    EXPECT_EQ(read.oldText, report.oldText);
    EXPECT_EQ(read.newText, report.newText);
    EXPECT_EQ(read.gameId, L"5");
    EXPECT_EQ(read.serverId, L"2");

    const struct {
        const wchar_t* text;
        const wchar_t* oldText;
        const wchar_t* newText;
        const wchar_t* serverId;
    } cases[] = {
        {L"NewText=N|GameID=5|ServerID=2|", L"", L"N", L"2"},         // label missing
        {L"OldText=O|NewText=N|GameID=5|ServerID=2", L"O", L"N", L""},  // last "|" missing
        {L"OldText=a|b|NewText=N|", L"a", L"N", L""},                   // no escaping: cut at "|"
        {L"", L"", L"", L""},
        {L"garbage without labels", L"", L"", L""},
    };
    // In "OldText=a|b|NewText=N|" the stray "b" belongs to no label, yet NewText is still found
    // after it.
    for (const auto& c : cases) {
        const TTabRenamedReport r = ParseTabRenamedReport(c.text);
        EXPECT_EQ(r.oldText, c.oldText) << c.text;
        EXPECT_EQ(r.newText, c.newText) << c.text;
        EXPECT_EQ(r.serverId, c.serverId) << c.text;
    }
}

}  // namespace
