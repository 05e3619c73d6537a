/*
 * Answers with a process-wide fixed time while one is set, otherwise with the machine's clock. The
 * flag and the time are changed and read under one lock, so a reader never gets a half-written
 * time.
 */
#include "tools/system/LocalClock.h"

#include <oleauto.h>

namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
bool g_fixed = false;
SYSTEMTIME g_fixedNow = {};

// Holds g_lock for one scope. The lock is not recursive, so LocalNow must not be called while the
// same thread has one of these.
class ExclusiveHold {
public:
    ExclusiveHold() { ::AcquireSRWLockExclusive(&g_lock); }
    ~ExclusiveHold() { ::ReleaseSRWLockExclusive(&g_lock); }
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;
};

}  // namespace

SYSTEMTIME LocalNow() {
    {
        ExclusiveHold hold;
        if (g_fixed) return g_fixedNow;
    }
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return now;
}

double LocalNowAsOleDate() {
    SYSTEMTIME now = LocalNow();
    now.wMilliseconds = 0;  // whole seconds, as the stored moments are
    double date = 0;
    return ::SystemTimeToVariantTime(&now, &date) ? date : 0;
}

void SetNowForTesting(const SYSTEMTIME& now) {
    ExclusiveHold hold;
    g_fixed = true;
    g_fixedNow = now;
}

void ClearNowForTesting() {
    ExclusiveHold hold;
    g_fixed = false;
}
