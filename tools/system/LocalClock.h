// The local time as the client's date rules and pollers read it ("now"), in one place so that a
// test can set it: as a SYSTEMTIME, and as an OLE date (days since 30 December 1899, the
// fraction the time of day), the form date spans are computed in. Without a test's time it is
// the machine's local clock (GetLocalTime). Safe to call from any thread.
#pragma once

#include <windows.h>

SYSTEMTIME LocalNow();
// Sub-second parts dropped; 0 when the time cannot be converted.
double LocalNowAsOleDate();

// From now on LocalNow answers `now` (milliseconds kept), until ClearNowForTesting.
void SetNowForTesting(const SYSTEMTIME& now);
void ClearNowForTesting();
