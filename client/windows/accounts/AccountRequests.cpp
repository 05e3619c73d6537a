#include "client/windows/accounts/AccountRequests.h"

#include "BuildSettings.h"
#include "client/windows/lists/JsonKinds.h"
#include "tools/CryptoTools.h"
#include "tools/TextTools.h"
#include "tools/http/SimpleHttpByCurl.h"

std::string MakeAccountParamWithKey(const std::string& user, const std::string& password, const std::string& signKey) {
    const std::string passwordDigest = Md5Hex(password);
    const std::string sign = Md5Hex(user + passwordDigest + signKey);
    return ScrambleParam(
        FormatString("username=%s&password=%s&sign=%s", user.c_str(), passwordDigest.c_str(), sign.c_str()));
}

std::string MakeAccountParam(const std::string& user, const std::string& password) {
    return MakeAccountParamWithKey(user, password, BuildSettings::kAccountSignKey);
}

std::string MakeAccountCheckUrl(const std::string& serviceBase, const std::string& accountParam) {
    return serviceBase + kAccountCheckPath + "?userpram=" + accountParam;
}

std::string MakePlayUrl(const std::string& serviceBase, const std::string& gid, const std::string& sid,
                        const std::string& accountParam) {
    return serviceBase + FormatString("/box/game/play/%s/%s/true?playpram=%s", UrlEncode(gid).c_str(),
                                      UrlEncode(sid).c_str(), accountParam.c_str());
}

std::string MakePlayTabUrl(const std::string& playUrl, const TAccountInfo& account) {
    return playUrl + FormatString("&gname=%s&gid=%s&sname=%s&sid=%s&username=%s",
                                  UrlEncodeUtf8(account.strGameName).c_str(), UrlEncode(account.strGameId).c_str(),
                                  UrlEncodeUtf8(account.strServerName).c_str(),
                                  UrlEncode(account.strServerId).c_str(), UrlEncodeUtf8(account.strUser).c_str());
}

bool ParseServiceVerdict(const std::string& body, TServiceVerdict& verdict) {
    Json::Value root;
    if (!ParseJsonObject(body, root)) return false;
    TServiceVerdict parsed;
    if (IntMemberOf(root, "status", parsed.status) == EMember::WrongKind) return false;
    std::string msg;
    if (TextMemberOf(root, "msg", msg) == EMember::WrongKind) return false;
    parsed.msg = Utf8ToAnsi(msg);
    verdict = parsed;
    return true;
}

EServiceAnswer JudgeServiceReply(int transferResult, const std::string& body, TServiceVerdict& verdict) {
    verdict = TServiceVerdict();
    if (transferResult != 0 || !ParseServiceVerdict(body, verdict)) return EServiceAnswer::NoAnswer;
    return verdict.status == 1 ? EServiceAnswer::Accepted : EServiceAnswer::Refused;
}

EServiceAnswer AskService(const std::string& url, TServiceVerdict& verdict) {
    CSimpleHttpByCurl http;
    std::string body;
    const int result = http.Get(url, &body);
    return JudgeServiceReply(result, body, verdict);
}
