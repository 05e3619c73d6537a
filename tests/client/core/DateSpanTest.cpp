#include <gtest/gtest.h>

#include "TimeForTests.h"
#include "client/core/DateSpan.h"

namespace {

using TestSupport::SystemTimeOf;

double Date(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    return OleDateFromSystemTime(SystemTimeOf(year, month, day, hour, minute, second));
}

// A moment given to the millisecond, as the clock reads between two whole seconds.
double Precise(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms) {
    return Date(year, month, day, hour, minute, second) + ms / 86400000.0;
}

TEST(DateSpan, OleDateFromSystemTime_DropsMillisecondsAndRoundTrips) {
    EXPECT_DOUBLE_EQ(OleDateFromSystemTime(SystemTimeOf(2026, 12, 26, 10, 30, 0, 999)), Date(2026, 12, 26, 10, 30, 0));
    const double date = Date(2027, 2, 28, 23, 59, 59);
    EXPECT_NEAR(NormalizeOleDate(date), date, 1e-9);
    // 1899-12-30 is the date value 0.
    EXPECT_DOUBLE_EQ(Date(1899, 12, 30, 0, 0, 0), 0.0);
}

struct SpanCase {
    double days;
    long long td, th, tm, ts;
    int hours, minutes, seconds;
};

TEST(DateSpan, DateSpanOf_RoundsHalfASecondAwayAndKeepsTheSign) {
    const double second = 1 / 86400.0;
    const SpanCase cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        // Under half a second is no second; from half a second on it is one.
        {0.4 * second, 0, 0, 0, 0, 0, 0, 0},
        {0.6 * second, 0, 0, 0, 1, 0, 0, 1},
        {-0.6 * second, 0, 0, 0, -1, 0, 0, -1},
        {-0.4 * second, 0, 0, 0, 0, 0, 0, 0},
        // One day, two hours, three minutes and four seconds, either way.
        {1 + 2 / 24.0 + 3 / 1440.0 + 4 * second, 1, 26, 1563, 93784, 2, 3, 4},
        {-(1 + 2 / 24.0 + 3 / 1440.0 + 4 * second), -1, -26, -1563, -93784, -2, -3, -4},
        // 59.6 seconds count as a whole minute in the minute total and leave no second part.
        {59.6 * second, 0, 0, 1, 60, 0, 1, 0},
    };
    for (const SpanCase& c : cases) {
        const TDateSpan s = DateSpanOf(c.days);
        EXPECT_EQ(s.totalDays, c.td) << c.days;
        EXPECT_EQ(s.totalHours, c.th) << c.days;
        EXPECT_EQ(s.totalMinutes, c.tm) << c.days;
        EXPECT_EQ(s.totalSeconds, c.ts) << c.days;
        EXPECT_EQ(s.hours, c.hours) << c.days;
        EXPECT_EQ(s.minutes, c.minutes) << c.days;
        EXPECT_EQ(s.seconds, c.seconds) << c.days;
    }
}

struct AlarmCase {
    const char* what;
    double now;
    bool due;
};

TEST(DateSpan, IsOneShotAlarmDue_FromHalfASecondToNineAndAHalfPastTheMoment) {
    const double clock = Date(2026, 12, 26, 10, 30, 0);
    const AlarmCase cases[] = {
        {"a minute early", Date(2026, 12, 26, 10, 29, 0), false},
        {"at the moment", clock, false},
        {"0.4 s past", Precise(2026, 12, 26, 10, 30, 0, 400), false},
        {"0.6 s past", Precise(2026, 12, 26, 10, 30, 0, 600), true},
        {"5 s past", Date(2026, 12, 26, 10, 30, 5), true},
        {"9.4 s past", Precise(2026, 12, 26, 10, 30, 9, 400), true},
        {"9.6 s past", Precise(2026, 12, 26, 10, 30, 9, 600), false},
        {"a day later", Date(2026, 12, 27, 10, 30, 5), false},
    };
    for (const AlarmCase& c : cases) EXPECT_EQ(IsOneShotAlarmDue(clock, c.now), c.due) << c.what;
}

TEST(DateSpan, IsDailyAlarmDue_AtItsTimeOfDayOnItsDateAndEveryLaterDay) {
    // Set today for 07:00 while it is 08:00: it fires tomorrow at 07:00 and every day after.
    const double clock = Date(2026, 12, 26, 7, 0, 0);
    const AlarmCase cases[] = {
        {"today an hour later", Date(2026, 12, 26, 8, 0, 0), false},
        {"today 5 s past", Date(2026, 12, 26, 7, 0, 5), true},
        {"tomorrow 0.4 s past", Precise(2026, 12, 27, 7, 0, 0, 400), false},
        {"tomorrow 1 s past", Date(2026, 12, 27, 7, 0, 1), true},
        {"tomorrow 9 s past", Date(2026, 12, 27, 7, 0, 9), true},
        {"tomorrow 10 s past", Date(2026, 12, 27, 7, 0, 10), false},
        {"tomorrow a minute past", Date(2026, 12, 27, 7, 1, 5), false},
        {"a month later", Date(2027, 1, 26, 7, 0, 3), true},
        // Before the clock's own date the span is positive: never.
        {"the day before", Date(2026, 12, 25, 7, 0, 5), false},
    };
    for (const AlarmCase& c : cases) EXPECT_EQ(IsDailyAlarmDue(clock, c.now), c.due) << c.what;
}

}  // namespace
