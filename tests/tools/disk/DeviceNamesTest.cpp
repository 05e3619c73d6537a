#include "tools/disk/DeviceNames.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(DeviceNames, ReservedNamesWithOrWithoutAnExtensionInAnyCase) {
    struct Case {
        const wchar_t* name;
        bool device;
    } cases[] = {
        {L"CON", true}, {L"prn", true}, {L"Aux", true}, {L"nul", true}, {L"COM1", true}, {L"com9", true},
        {L"LPT1", true}, {L"lpt9", true}, {L"CONIN$", true}, {L"conout$", true},
        // The part before the first dot decides, blanks before the dot included.
        {L"LPT1.json", true}, {L"LPT1.json.tmp", true}, {L"LPT1.x-S1.lnk", true}, {L"aux.ico", true},
        {L"NUL.", true}, {L"con .txt", true}, {L"LPT1 ", true},
        {L"COM\u00B9", true}, {L"lpt\u00B2.txt", true}, {L"LPT\u00B3", true},
        // Not devices.
        {L"", false}, {L"COM10", false}, {L"LPT0", false}, {L"COM", false}, {L"LPTX", false}, {L"console", false},
        {L"CON1", false}, {L"AUXX.txt", false}, {L"x.LPT1", false}, {L" LPT1", false}, {L"1001", false},
        {L"game_2-b", false}, {L"神魔传-双线1服", false}, {L"COM\u00B4", false}, {L"ＣＯＮ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsReservedDeviceName(std::wstring(c.name)), c.device) << c.name;
}

TEST(DeviceNames, NamesInTheSystemCodePageFollowTheSameRule) {
    EXPECT_TRUE(IsReservedDeviceName(std::string("Lpt7.json")));
    EXPECT_TRUE(IsReservedDeviceName(std::string("AUX")));
    EXPECT_FALSE(IsReservedDeviceName(std::string("\xD6\xD0.json")));  // 中
    EXPECT_FALSE(IsReservedDeviceName(std::string("KelvoSetup.exe")));
}

}  // namespace
