// The add/edit clock window's decisions as plain functions: which game and server come
// pre-selected, whether a moment may be stored, and a page preset's time as a local SYSTEMTIME.
// Texts are in the system code page.
#pragma once

#include <windows.h>

#include <string>

#include "client/core/config/ConfigStore.h"

// The attached game tab the main window shows, when it shows one and not the hall.
struct TSelectedGameTab {
    std::string gid;
    std::string sid;
};

// What the default choices depend on.
struct TClockChoiceContext {
    const TSelectedGameTab* tab = nullptr;  // null: the hall or no game tab is selected
    const TClockInfo* edited = nullptr;     // null: a new clock
    std::string presetGid;                  // a page preset's game and server ("" without one)
    std::string presetSid;
};

// The game to pre-select: a given game (the opener's or a preset's) as it is; else the list's
// default, overridden by the selected game tab's game, overridden by the edited clock's game.
std::string DefaultClockGameId(const std::string& gid, const std::string& listDefaultId, const TClockChoiceContext& context);
// The server to pre-select for the chosen game: the preset's server while the preset's game is
// chosen; else the list's default (the first server when it has none), overridden by the selected
// tab's server (the list's default when the tab has none), overridden by the edited clock's server
// while its game is chosen. "" when nothing applies.
std::string DefaultClockServerId(const std::string& gid, const std::string& listDefaultServer,
                                 const std::string& firstServer, const TClockChoiceContext& context);

// True when a clock for alarm (OLE date) is refused at now: a one-shot clock whose moment lies
// more than half a second in the past (by the span rule). Daily clocks are never refused.
bool IsClockMomentRefused(double now, double alarm, bool daily);
// A preset's seconds since 1970 as local time (_localtime64); false when it cannot be converted.
bool TimeToSystemTime(long long seconds, SYSTEMTIME& time);
