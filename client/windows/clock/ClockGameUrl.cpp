#include "client/windows/clock/ClockGameUrl.h"

#include "BuildSettings.h"
#include "client/core/JsonReply.h"
#include "client/core/UserInfo.h"
#include "tools/TextTools.h"
#include "tools/http/SimpleHttpByCurl.h"

std::string GameUrlRequestPath(const std::string& gid, const std::string& sid) {
    return "/box/login/getGameUrl?gid=" + UrlEncode(gid) + "&sid=" + UrlEncode(sid);
}

std::string GameUrlFromReply(const std::string& body, const std::string& username) {
    Json::Value root;
    if (!ParseJsonText(body, root)) return std::string();
    const Json::Value* url = JsonMember(root, "url");
    if (!url || !url->isString() || url->asString().empty()) return std::string();
    const std::string address = Utf8ToAnsi(url->asString());
    if (address.empty()) return std::string();
    // The name goes into an address: encoded, so "&", "#" or blanks in it cannot change it.
    return address + "&username=" + UrlEncodeUtf8(username);
}

std::string QueryGameUrl(const std::string& gid, const std::string& sid) {
    std::string body;
    CSimpleHttpByCurl().Get(std::string(BuildSettings::kServiceBase) + GameUrlRequestPath(gid, sid), &body);
    return GameUrlFromReply(body, g_userInfo.username);
}
