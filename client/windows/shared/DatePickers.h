// The pair of system date-time pickers ("SysDateTimePick32") the clock and shutdown windows place
// over their skins: a date picker in the format "yyyy年MM月dd日" and a time picker in "HH:mm",
// both with the skin's font 0. The moment they show is the time picker's time of day on the date
// picker's date.
#pragma once

#include <windows.h>

struct TDatePickers {
    HWND date = nullptr;
    HWND time = nullptr;
};

// Creates both as children of parent: the date picker at dateRect, the time picker at timeRect
// (x, y, width, height in the left/top/right/bottom fields).
TDatePickers CreateDatePickers(HWND parent, HINSTANCE instance, HFONT font, const RECT& dateRect, const RECT& timeRect);
// Shows the moment in both.
void SetDatePickers(const TDatePickers& pickers, const SYSTEMTIME& moment);
// The time picker's time of day (its seconds included) on the date picker's date.
SYSTEMTIME ReadDatePickers(const TDatePickers& pickers);
// SYSTEMTIME of a date value (OLE date, local time); false when it is none.
bool SystemTimeFromOleDate(double date, SYSTEMTIME& time);
