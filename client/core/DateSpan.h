// Clock moments as OLE automation dates in local time, and the one rule set for the span between
// two moments that the alarm clocks, the alarm poller and the shutdown timer share. Plain
// arithmetic: nothing here reads the clock or the configuration.
#pragma once

#include <windows.h>

// The date value of a local time, sub-second parts dropped; 0 when the time is not a valid date.
double OleDateFromSystemTime(const SYSTEMTIME& time);
// A stored date value passed through SYSTEMTIME and back, as every stored moment is before use.
double NormalizeOleDate(double date);

// A span in days (later moment minus earlier), in whole units: totals and the parts of a day.
// Each total is the span plus half a second (minus, when negative) in that unit, truncated toward
// zero; the parts are remainders that take the sign of the span.
struct TDateSpan {
    long long totalDays = 0;
    long long totalHours = 0;
    long long totalMinutes = 0;
    long long totalSeconds = 0;
    int hours = 0;    // hour of the day part, -23..23
    int minutes = 0;  // -59..59
    int seconds = 0;  // -59..59
};
TDateSpan DateSpanOf(double spanInDays);

// Whether an alarm's moment has come, from the clock's moment and the current time (date values).
// A one-shot clock fires when now lies half a second to nine and a half seconds past its moment;
// a daily clock fires in that window of its time of day on its date or any later day.
bool IsOneShotAlarmDue(double clockMoment, double now);
bool IsDailyAlarmDue(double clockMoment, double now);
