#include "client/windows/clock/AddClockRules.h"

#include <time.h>

#include "client/core/DateSpan.h"

std::string DefaultClockGameId(const std::string& gid, const std::string& listDefaultId, const TClockChoiceContext& context) {
    if (!gid.empty()) return gid;
    std::string chosen = listDefaultId;
    if (context.tab) chosen = context.tab->gid;
    if (context.edited) chosen = context.edited->strGameId;
    return chosen;
}

std::string DefaultClockServerId(const std::string& gid, const std::string& listDefaultServer,
                                 const std::string& firstServer, const TClockChoiceContext& context) {
    if (!context.presetGid.empty() && context.presetGid == gid && !context.presetSid.empty()) return context.presetSid;
    std::string sid = listDefaultServer.empty() ? firstServer : listDefaultServer;
    if (context.tab) sid = context.tab->sid.empty() ? listDefaultServer : context.tab->sid;
    if (context.edited && context.edited->strGameId == gid) sid = context.edited->strServerId;
    return sid;
}

bool IsClockMomentRefused(double now, double alarm, bool daily) {
    return !daily && DateSpanOf(now - alarm).totalSeconds > 0;
}

bool TimeToSystemTime(long long seconds, SYSTEMTIME& time) {
    if (seconds < 0) return false;
    const __time64_t value = static_cast<__time64_t>(seconds);
    struct tm local = {};
    if (_localtime64_s(&local, &value) != 0) return false;
    time.wYear = static_cast<WORD>(local.tm_year + 1900);
    time.wMonth = static_cast<WORD>(local.tm_mon + 1);
    time.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time.wDay = static_cast<WORD>(local.tm_mday);
    time.wHour = static_cast<WORD>(local.tm_hour);
    time.wMinute = static_cast<WORD>(local.tm_min);
    time.wSecond = static_cast<WORD>(local.tm_sec);
    time.wMilliseconds = 0;
    return true;
}
