/*
 * Fills a zeroed SYSTEMTIME field by field without checking ranges, so February 30 comes back as
 * given.
 */
#include "TimeForTests.h"

namespace TestSupport {

SYSTEMTIME SystemTimeOf(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD milliseconds) {
    SYSTEMTIME t = {};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = milliseconds;
    return t;
}

}  // namespace TestSupport
