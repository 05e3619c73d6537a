// The alarm clocks' decisions without a window: which clock is due, a daily clock at most once a
// day, and the game address request and reply.
#include <gtest/gtest.h>

#include "TimeForTests.h"
#include "client/core/DateSpan.h"
#include "client/windows/clock/AddClockRules.h"
#include "client/windows/clock/AlarmPoller.h"
#include "client/windows/clock/ClockGameUrl.h"
#include "client/windows/clock/ClockTexts.h"
#include "tools/TextTools.h"

namespace {

// OLE dates count in days, so one second is 1/86400; multiplying by 90 gives a minute and a half.
constexpr double kSecond = 1.0 / 86400;

double Date(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    return OleDateFromSystemTime(TestSupport::SystemTimeOf(year, month, day, hour, minute, second));
}

// An empty gid turns the record into a free slot, whatever moment it carries. Server name and note
// stay unset.
TClockInfo Clock(double moment, bool daily, const char* gid = "1001") {
    TClockInfo clock;
    clock.TimeSet = moment;
    clock.strGameId = gid;
    clock.strGameName = "烈焰传奇";
    clock.strServerId = "1";
    clock.bTipEveryDay = daily;
    return clock;
}

struct DueCase {
    const char* what;
    bool daily;
    double nowAfterMoment;  // seconds; negative: before the clock's moment
    EAlarmKind expected;
};

// The values near the limits lie 0.1 s to either side, because rounding in day fractions could tip
// an exact 0.5 or 9.5 either way. A daily clock goes by the time of day from its date on: 86400 +
// 2 is 10:30:02 a day later and due, -86400 + 2 is the day before its date and not due.
TEST(AlarmDecision, DueAlarmOf_FiresInTheWindowHalfASecondToNineAndAHalfPastTheMoment) {
    const double moment = Date(2027, 3, 10, 10, 30, 0);
    const DueCase cases[] = {
        {"one-shot before", false, -5, EAlarmKind::None},
        {"one-shot at the moment", false, 0, EAlarmKind::None},
        {"one-shot 0.4 s past", false, 0.4, EAlarmKind::None},
        {"one-shot 0.6 s past", false, 0.6, EAlarmKind::OneShot},
        {"one-shot 9.4 s past", false, 9.4, EAlarmKind::OneShot},
        {"one-shot 9.6 s past", false, 9.6, EAlarmKind::None},
        {"one-shot a day past", false, 86400 + 2, EAlarmKind::None},
        {"daily before its date", true, -86400 + 2, EAlarmKind::None},
        {"daily on its day", true, 2, EAlarmKind::Daily},
        {"daily a day later", true, 86400 + 2, EAlarmKind::Daily},
        {"daily thirty days later", true, 30 * 86400 + 5, EAlarmKind::Daily},
        {"daily a day later, 20 s past", true, 86400 + 20, EAlarmKind::None},
        {"daily an hour later", true, 3600 + 2, EAlarmKind::None},
    };
    for (const DueCase& c : cases)
        EXPECT_EQ(DueAlarmOf(Clock(moment, c.daily), moment + c.nowAfterMoment * kSecond), c.expected) << c.what;
}

TEST(AlarmDecision, EmptySlot_IsNeverDue) {
    const double moment = Date(2027, 3, 10, 10, 30, 0);
    // Two seconds past lies inside the window, so the empty game id alone keeps both kinds from
    // firing.
    EXPECT_EQ(DueAlarmOf(Clock(moment, false, ""), moment + 2 * kSecond), EAlarmKind::None);
    EXPECT_EQ(DueAlarmOf(Clock(moment, true, ""), moment + 2 * kSecond), EAlarmKind::None);
}

TEST(AlarmDecision, DailyClock_FiresOnceADayWhateverTheCyclesInItsWindow) {
    const double moment = Date(2027, 3, 10, 7, 0, 0);
    const TClockInfo clock = Clock(moment, true);
    // Remembers by slot which clock has fired on which day, so one object must serve all the calls
    // below; a fresh one would fire again. Take both asks and records: a true answer uses up the
    // day for that clock.
    CDailyAlarmMemory memory;
    EXPECT_TRUE(memory.Take(0, clock, moment + 1 * kSecond));
    EXPECT_FALSE(memory.Take(0, clock, moment + 4.5 * kSecond)) << "after the 3-second pause";
    EXPECT_FALSE(memory.Take(0, clock, moment + 8 * kSecond));
    EXPECT_TRUE(memory.Take(1, clock, moment + 4.5 * kSecond)) << "another slot is another clock";
    EXPECT_TRUE(memory.Take(0, clock, moment + (86400 + 1) * kSecond)) << "the next day";
    EXPECT_FALSE(memory.Take(0, clock, moment + (86400 + 5) * kSecond));

    TClockInfo edited = clock;
    // Changing just the server is enough: at second 6 of a day already used, the slot fires once
    // more.
    edited.strServerId = "2";
    EXPECT_TRUE(memory.Take(0, edited, moment + (86400 + 6) * kSecond)) << "an edited clock is a new clock";
    EXPECT_FALSE(memory.Take(0, clock, moment + 3600 * kSecond)) << "not due";
    EXPECT_FALSE(memory.Take(3, clock, moment + 2 * kSecond)) << "no such slot";
}

TEST(ClockGameUrl, RequestPath_EncodesGameAndServer) {
    EXPECT_EQ(GameUrlRequestPath("1001", "7"), "/box/login/getGameUrl?gid=1001&sid=7");
    // Reserved characters in an id are percent-encoded, so 10&sid=9 stays one value and cannot add
    // a second sid. A space becomes %20, not a plus sign.
    EXPECT_EQ(GameUrlRequestPath("10&sid=9", "1 #"), "/box/login/getGameUrl?gid=10%26sid%3D9&sid=1%20%23");
}

struct ReplyCase {
    const char* body;
    const char* user;
    const char* expected;
};

// The URL is kept as sent, with &username= and the encoded user put behind it. An empty, missing
// or non-string url, an array, an HTML page, cut-off JSON and an empty body give an empty string,
// so a caller tests for empty instead of catching errors.
TEST(ClockGameUrl, Reply_GivesTheUrlWithTheEncodedUserOrNothing) {
    const ReplyCase cases[] = {
        {R"({"url": "http://127.0.0.1/game/play/1001/1/?gid=1001"})", "test",
         "http://127.0.0.1/game/play/1001/1/?gid=1001&username=test"},
        {R"({"url": "http://h/p?a=1", "status": 1})", "a&b c", "http://h/p?a=1&username=a%26b%20c"},
        {R"({"url": ""})", "test", ""},
        {R"({"url": 5})", "test", ""},
        {R"({"url": null})", "test", ""},
        {R"({"status": 0, "msg": "no"})", "test", ""},
        {R"(["url"])", "test", ""},
        {"<html>502</html>", "test", ""},
        {R"({"url": "http://h/p?a)", "test", ""},
        {"", "test", ""},
    };
    for (const ReplyCase& c : cases) EXPECT_EQ(GameUrlFromReply(c.body, c.user), c.expected) << c.body;
}

// The two inputs go opposite ways: the UTF-8 URL is turned into the system code page without
// percent-encoding, while the code page user becomes UTF-8 and is then percent-encoded. The
// expected bytes hold where the system code page is 936.
TEST(ClockGameUrl, ChineseUrlAndUser_ComeInTheSystemCodePageAndUtf8Encoded) {
    // "逍遥" is E5 D0 D2 A3 in code page 936 and E9 80 8D E9 81 A5 in UTF-8.
    EXPECT_EQ(GameUrlFromReply("{\"url\": \"http://h/p?n=\xE9\x80\x8D\"}", "\xE5\xD0\xD2\xA3"),
              "http://h/p?n=\xE5\xD0&username=%E9%80%8D%E9%81%A5");
}

TEST(ClockChoice, Game_GivenOrTheListsDefaultOverriddenByTabThenByTheEditedClock) {
    const TSelectedGameTab tab{"1002", "7"};
    TClockInfo edited;
    edited.strGameId = "1003";
    edited.strServerId = "5";
    // A context holds pointers to the tab and the edited clock, so both must outlive it.
    TClockChoiceContext none, withTab, editing, both;
    withTab.tab = &tab;
    editing.edited = &edited;
    both.tab = &tab;
    both.edited = &edited;
    EXPECT_EQ(DefaultClockGameId("", "1001", none), "1001");
    // The later source wins: list default 1001, then tab 1002, then edited clock 1003; a given id
    // beats them all.
    EXPECT_EQ(DefaultClockGameId("", "1001", withTab), "1002");
    EXPECT_EQ(DefaultClockGameId("", "1001", editing), "1003");
    EXPECT_EQ(DefaultClockGameId("", "1001", both), "1003");
    EXPECT_EQ(DefaultClockGameId("9", "1001", both), "9") << "a preset game is searched as given";
    EXPECT_EQ(DefaultClockGameId("", "", none), "");
}

// Edited clock and preset supply a server only while gid is their own game, since a server id has
// meaning only within its game: with the preset 1001/2, game 1002 falls back to the list default
// 1. Without a default the first server serves, and an empty list gives an empty id.
TEST(ClockChoice, Server_PresetWhileItsGameThenDefaultsTabAndEditedClock) {
    const TSelectedGameTab tab{"1002", "7"};
    const TSelectedGameTab tabWithoutServer{"1002", ""};
    TClockInfo edited;
    edited.strGameId = "1003";
    edited.strServerId = "5";
    TClockChoiceContext none, withTab, noServerTab, editing, preset;
    withTab.tab = &tab;
    noServerTab.tab = &tabWithoutServer;
    editing.edited = &edited;
    preset.presetGid = "1001";
    preset.presetSid = "2";
    struct Case {
        const char* what;
        const TClockChoiceContext* context;
        const char* gid;
        const char* listDefault;
        const char* first;
        const char* expected;
    } cases[] = {
        {"list default", &none, "1001", "1", "3", "1"},
        {"first server without default", &none, "1001", "", "3", "3"},
        {"empty list", &none, "1001", "", "", ""},
        {"tab's server", &withTab, "1002", "1", "3", "7"},
        {"tab without server", &noServerTab, "1002", "1", "3", "1"},
        {"edited clock's game", &editing, "1003", "6", "6", "5"},
        {"another game while editing", &editing, "1001", "1", "1", "1"},
        {"preset game", &preset, "1001", "1", "1", "2"},
        {"another game than the preset's", &preset, "1002", "1", "1", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultClockServerId(c.gid, c.listDefault, c.first, *c.context), c.expected) << c.what;
}

// A one-shot clock has some slack: 0.4 s late is accepted, 1 s late refused. A daily clock may lie
// in the past, since its time comes round again the next day.
TEST(ClockMoment, OneShotInThePastIsRefusedDailyNever) {
    const double alarm = Date(2027, 3, 10, 10, 30, 0);
    struct Case {
        double nowAfter;  // seconds
        bool daily;
        bool refused;
    } cases[] = {
        {-60, false, false}, {0, false, false}, {0.4, false, false}, {1, false, true},
        {60, false, true},   {86400, true, false}, {60, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsClockMomentRefused(alarm + c.nowAfter * kSecond, alarm, c.daily), c.refused) << c.nowAfter;
}

TEST(ClockMoment, PresetTime_IsLocalTimeOrNothing) {
    SYSTEMTIME time = {};
    ASSERT_TRUE(TimeToSystemTime(600, time));
    FILETIME utc, local;
    SYSTEMTIME expected;
    // 600 s after 1970-01-01 00:00 UTC, in this machine's local time.
    const unsigned long long ticks = 116444736000000000ULL + 600ULL * 10000000ULL;
    // FILETIME keeps its 64-bit count of 100 ns ticks in two 32-bit halves; 600 s is 6,000,000,000
    // ticks.
    utc.dwLowDateTime = static_cast<DWORD>(ticks);
    utc.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &expected);
    EXPECT_EQ(time.wYear, expected.wYear);
    EXPECT_EQ(time.wHour, expected.wHour);
    EXPECT_EQ(time.wMinute, 10);
    // A negative time is refused with false instead of becoming a date before 1970.
    EXPECT_FALSE(TimeToSystemTime(-1, time));
}

TEST(ClockTexts, Row_DailyOneShotAndTodayOnlyWhereTheDateStands) {
    const std::string today = "2027-03-10";
    TClockInfo clock = Clock(Date(2027, 3, 10, 8, 5, 0), false);
    // The game name contains today's date, so replacing every match in the row would spoil it;
    // only the leading date may become 今天.
    clock.strGameName = "Game 2027-03-10";
    clock.strServerName = "S1";
    EXPECT_EQ(AnsiToWide(ClockRowText(clock, today)), L"今天 08:05  Game 2027-03-10-S1");
    clock.TimeSet = Date(2027, 3, 11, 23, 59, 0);
    EXPECT_EQ(AnsiToWide(ClockRowText(clock, today)), L"2027-03-11 23:59  Game 2027-03-10-S1");
    clock.bTipEveryDay = true;
    clock.TimeSet = Date(2020, 1, 1, 7, 0, 0);
    EXPECT_EQ(AnsiToWide(ClockRowText(clock, today)), L"每天 07:00  Game 2027-03-10-S1");
    // ClockRowText gets today as text, which must have the very form that ClockDateText produces.
    EXPECT_EQ(ClockDateText(TestSupport::SystemTimeOf(2027, 3, 10)), today);
}

}  // namespace
