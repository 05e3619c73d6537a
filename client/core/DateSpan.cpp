/*
 * Turns local times into OLE dates and a difference of two dates into whole units; both alarm
 * tests pass clock minus now to DateSpanOf, so a moment already past counts as negative.
 */
#include "client/core/DateSpan.h"

#include <oleauto.h>

#include <cmath>

namespace {

constexpr double kHalfSecondInDays = 0.5 / 86400.0;

// The half second goes on before scaling, so every unit rolls over together: 59.7 s gives 60
// seconds and also 1 minute, not 59 and 0.
long long WholeUnits(double spanInDays, double unitsPerDay) {
    const double rounded = spanInDays < 0 ? spanInDays - kHalfSecondInDays : spanInDays + kHalfSecondInDays;
    return static_cast<long long>(std::trunc(rounded * unitsPerDay));
}

}  // namespace

double OleDateFromSystemTime(const SYSTEMTIME& time) {
    SYSTEMTIME whole = time;
    whole.wMilliseconds = 0;
    double date = 0;
    if (!SystemTimeToVariantTime(&whole, &date)) return 0;
    return date;
}

double NormalizeOleDate(double date) {
    SYSTEMTIME time = {};
    if (!VariantTimeToSystemTime(date, &time)) return 0;
    return OleDateFromSystemTime(time);
}

TDateSpan DateSpanOf(double spanInDays) {
    TDateSpan span;
    span.totalDays = WholeUnits(spanInDays, 1);
    span.totalHours = WholeUnits(spanInDays, 24);
    span.totalMinutes = WholeUnits(spanInDays, 1440);
    span.totalSeconds = WholeUnits(spanInDays, 86400);
    // C++ remainders take the sign of the dividend, as the rule wants.
    span.hours = static_cast<int>((span.totalHours - span.totalDays * 24) % 24);
    span.minutes = static_cast<int>((span.totalMinutes - span.totalHours * 60) % 60);
    span.seconds = static_cast<int>((span.totalSeconds - span.totalMinutes * 60) % 60);
    return span;
}

bool IsOneShotAlarmDue(double clockMoment, double now) {
    const TDateSpan span = DateSpanOf(clockMoment - now);
    // 9.4 s past the moment becomes -9.9, cut to -9: due. 0.4 s past becomes 0: not yet.
    return span.totalSeconds > -10 && span.totalSeconds < 0;
}

bool IsDailyAlarmDue(double clockMoment, double now) {
    const TDateSpan span = DateSpanOf(clockMoment - now);
    // Whole days drop out: two days and 5 s past leaves 0, 0 and -5.
    return span.hours == 0 && span.minutes == 0 && span.seconds >= -9 && span.seconds <= -1;
}
