#include "client/windows/clock/ClockTexts.h"

#include <oleauto.h>

#include "tools/TextTools.h"

std::string ClockDateText(const SYSTEMTIME& date) {
    return FormatString("%04d-%02d-%02d", date.wYear, date.wMonth, date.wDay);
}

std::string ClockRowText(const TClockInfo& clock, const std::string& todayText) {
    SYSTEMTIME moment = {};
    ::VariantTimeToSystemTime(clock.TimeSet, &moment);
    const std::string names = FormatString("  %s-%s", clock.strGameName.c_str(), clock.strServerName.c_str());
    if (clock.bTipEveryDay) return WideToAnsi(L"每天") + FormatString(" %02d:%02d", moment.wHour, moment.wMinute) + names;
    std::string date = ClockDateText(moment);
    if (date == todayText) date = WideToAnsi(L"今天");
    return date + FormatString(" %02d:%02d", moment.wHour, moment.wMinute) + names;
}
