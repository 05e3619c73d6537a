/*
 * Builds a tab key from names given directly or taken from a game URL, so both ways give the same
 * key.
 */
#include "common/GameTabKey.h"

#include "tools/TextTools.h"

CDuiString MakeGameTabKey(const CDuiString& gameName, const CDuiString& serverName,
                          const CDuiString& userName) {
    // Without a server name, the user name is dropped too.
    if (serverName.IsEmpty()) return gameName;
    return gameName + L"-" + serverName + L"-" + userName;
}

CDuiString GameTabKeyFromUrl(const CDuiString& url) {
    return MakeGameTabKey(GetUrlQueryValue(url, L"gname"), GetUrlQueryValue(url, L"sname"),
                          GetUrlQueryValue(url, L"username"));
}
