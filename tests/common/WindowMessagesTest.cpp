/*
 * Guards the numbers of the custom window messages, which must not collide within one program and
 * must stay fixed between two. The first part runs through the list and collects the numbers in a
 * set; the second pins the values that cross the program boundary. A new message is covered by the
 * loop only once it is added to the array.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/WindowMessages.h"

namespace {

TEST(WindowMessages, CustomMessages_AreDistinctAndSkipTheUnusedNumber) {
    const UINT messages[] = {
        WM_TRAYICON_NOTIFY,  WM_RELOAD_USER_INFO,    WM_CLOCK_ALARM,       WM_SHOW_GAME_CENTER,
        WM_GAMELIST_READY,   WM_GAME_SELECTED,       WM_SERVERLIST_READY,  WM_HOST_REFRESH,
        WM_HOST_MUTE,        WM_HOST_UNMUTE,         WM_CLOCKS_CHANGED,    WM_HOST_OPEN_START_URL,
        WM_FORWARDED_KEY,    WM_OPEN_ADD_ACCOUNT,    WM_OPEN_MGR_ACCOUNT,  WM_EDIT_ACCOUNT,
        WM_REGISTER_SUCCESS, WM_FILL_NEW_ACCOUNT,    WM_GAME_TABS_CHANGED, WM_NEXT_NEWS,
        WM_LOGIN_RETRY,      WM_LOGIN_OFFLINE,       WM_CLEAN_DONE,        WM_CACHE_SIZE,
        WM_MEMORY_CLEAN_STARTED, WM_ADD_CLOCK_PRESET, WM_PROGRESS,         WM_UPDATE_DOWNLOADED,
        WM_SKINMENU_COMMAND,
    };
    std::set<UINT> seen;
    for (UINT message : messages) {
        EXPECT_TRUE(seen.insert(message).second) << message;
        // WM_USER is 1024, so the number that must stay free is 1092.
        EXPECT_NE(message, static_cast<UINT>(WM_USER + 68));
        EXPECT_GE(message, static_cast<UINT>(WM_USER));
    }
    // The host's reports and requests travel between two programs built from this list.
    EXPECT_EQ(WM_HOST_REFRESH, 1075u);
    EXPECT_EQ(WM_HOST_MUTE, 1076u);
    EXPECT_EQ(WM_HOST_UNMUTE, 1077u);
    EXPECT_EQ(WM_FORWARDED_KEY, 1080u);
    EXPECT_EQ(COPYDATA_HOST_READY, 0u);
    EXPECT_EQ(COPYDATA_TAB_RENAMED, 1u);
}

}  // namespace
