#include "client/core/UserInfo.h"

#include <climits>
#include <memory>

#include <json/json.h>

#include "BuildSettings.h"
#include "client/core/JsonReply.h"
#include "tools/CryptoTools.h"
#include "tools/RegistryTools.h"
#include "tools/TextTools.h"
#include "tools/http/SimpleHttpByCurl.h"

TUserInfo g_userInfo;
std::string g_loginParam;

namespace {

// A member read as text: strings as they are, numbers and booleans as their text, anything else
// (absent, null, array, object) as empty text.
std::string TextMember(const Json::Value& object, const char* name) {
    // find takes the begin and end of the key and gives null for an absent member, so absence
    // needs no exception or default value.
    const Json::Value* value = object.find(name, name + std::char_traits<char>::length(name));
    if (!value) return std::string();
    if (value->isString()) return value->asString();
    if (value->isBool()) return value->asBool() ? "true" : "false";
    if (value->isNumeric()) return value->asString();
    return std::string();
}

int IntMember(const Json::Value& object, const char* name) {
    int value = 0;
    return JsonIntMember(object, name, value) == EJsonInt::Read ? value : 0;
}

std::vector<TNewsInfo> NewsMember(const Json::Value& object) {
    std::vector<TNewsInfo> news;
    const Json::Value* list = object.find("news", "news" + 4);
    if (!list || !list->isArray()) return news;
    for (Json::ArrayIndex i = 0; i < list->size(); ++i) {
        const Json::Value& item = (*list)[i];
        // Entries that are not objects are dropped, so the result can be shorter than the array.
        // An object lacking link or title still gets an entry, with empty text for it.
        if (!item.isObject()) continue;
        news.push_back({TextMember(item, "link"), Utf8ToAnsi(TextMember(item, "title"))});
    }
    return news;
}

}  // namespace

std::string MakeLoginParam(const std::string& loginUrl) {
    // The added "&" closes a value that stands last. For "...?uid=7&token=ab" the searches give
    // "7" and "ab", and ScrambleParam receives "uid=7&token=ab".
    const std::string url = loginUrl + "&";
    const std::string uid = GetTextBetween(url, "uid=", "&");
    const std::string token = GetTextBetween(url, "token=", "&");
    const std::string access = ScrambleParam(FormatString("uid=%s&token=%s", uid.c_str(), token.c_str()));
    return FormatString("uid=%s&access=%s", uid.c_str(), access.c_str());
}

bool ParseUserInfoReply(const std::string& reply, TUserInfo& info) {
    Json::Value root;
    if (!ParseJsonText(reply, root) || !root.isObject()) return false;
    // Filled aside and assigned at the end, so the record changes as a whole and a member absent
    // from this reply does not keep its value from an earlier login.
    TUserInfo read;
    read.bbs_url = TextMember(root, "bbs_url");
    read.questions = TextMember(root, "questions");
    read.cdk_url = TextMember(root, "cdk_url");
    read.game_url = TextMember(root, "game_url");
    read.index_url = TextMember(root, "index_url");
    read.jifen_url = TextMember(root, "jifen_url");
    read.kefu_url = TextMember(root, "kefu_url");
    read.msg_num = IntMember(root, "msg_num");
    read.msg_url = TextMember(root, "msg_url");
    read.news = NewsMember(root);
    read.pay_url = TextMember(root, "pay_url");
    read.uid = TextMember(root, "uid");
    read.user_jifen = TextMember(root, "user_jifen");
    read.user_level = TextMember(root, "user_level");
    read.username = Utf8ToAnsi(TextMember(root, "username"));
    read.account = TextMember(root, "account");
    read.box_page = TextMember(root, "box_page");
    read.itype = TextMember(root, "itype");
    info = read;
    return true;
}

bool FetchUserInfo(const std::string& loginUrl) {
    const std::string url = loginUrl + "&";
    const std::string uid = GetTextBetween(url, "uid=", "&");
    // Set before the request, so the parameter is that of the latest attempt even when the reply
    // does not parse.
    g_loginParam = MakeLoginParam(loginUrl);

    std::string reply;
    CSimpleHttpByCurl http;
    http.Post(std::string(BuildSettings::kServiceBase) + kUserInfoPath, g_loginParam, &reply);
    ParseUserInfoReply(reply, g_userInfo);
    return g_userInfo.uid == uid;
}

// The check has a side effect: once a time has been stored, the next call for the same key gives
// false, so the answer must be kept if it is needed twice.
bool CheckFirstLogin(const std::wstring& productKey) {
    std::wstring firstLogin;
    RegReadString(HKEY_CURRENT_USER, productKey, L"FirstLoginTime", firstLogin, 260);
    if (!firstLogin.empty()) return false;
    RegWriteString(HKEY_CURRENT_USER, productKey, L"FirstLoginTime", AnsiToWide(GetLocalTimeText()));
    return true;
}

std::wstring ReadInstallGid(const std::wstring& productKey) {
    std::wstring gid;
    RegReadString(HKEY_CURRENT_USER, productKey, L"GID", gid, 260);
    return gid;
}
