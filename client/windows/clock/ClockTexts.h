// Texts of the alarm clocks that the clock list shows, as plain functions (system code page).
#pragma once

#include <windows.h>

#include <string>

#include "client/core/config/ConfigStore.h"

// A date as "%04d-%02d-%02d".
std::string ClockDateText(const SYSTEMTIME& date);
// The row of a clock in the list: "每天 %02d:%02d  %s-%s" for a daily clock; for a one-shot clock
// "%04d-%02d-%02d %02d:%02d  %s-%s", its date written "今天" when it is todayText. Only the date
// is compared: a game or server name holding today's date keeps it.
std::string ClockRowText(const TClockInfo& clock, const std::string& todayText);
