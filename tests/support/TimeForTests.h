// Moments written as a test reads them: a SYSTEMTIME from its parts (day of the week left 0, as
// the conversions ignore it), for fixed clocks (SetNowForTesting) and date tables.
#pragma once

#include <windows.h>

namespace TestSupport {

SYSTEMTIME SystemTimeOf(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0,
                        WORD milliseconds = 0);

}  // namespace TestSupport
