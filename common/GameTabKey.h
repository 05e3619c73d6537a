// The game tab key: the text by which a game page's tab is found again (game name, server name,
// user name). Shared by the client and the tab host, so it needs nothing but the text tools.
#pragma once

#include "core/UIString.h"

// The game name alone when the server name is empty; else "game-server-user" (ending in "-" when
// the user name is empty).
CDuiString MakeGameTabKey(const CDuiString& gameName, const CDuiString& serverName,
                          const CDuiString& userName);

// The key of a game URL from its gname, sname and username query values (URL-decoded as UTF-8
// when they hold a "%"). Empty exactly when the URL has neither a gname nor an sname value.
CDuiString GameTabKeyFromUrl(const CDuiString& url);
