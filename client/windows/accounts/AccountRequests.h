// The two service requests of the alternative accounts without a window: the account parameter
// that carries an account's credentials (the account check and entering a game), the request
// addresses, and the reading of their replies. The plain password never leaves the client: the
// service receives its MD5 digest and a sign made with the build's sign key, which is never sent.
#pragma once

#include <string>

#include "client/core/config/ConfigStore.h"

constexpr const char kAccountCheckPath[] = "/box/login/isvalidateuser";

// ScrambleParam("username=%s&password=%s&sign=%s") with the user name, the password's MD5 and
// MD5(user + password MD5 + sign key). Texts in the system code page.
std::string MakeAccountParam(const std::string& user, const std::string& password);
std::string MakeAccountParamWithKey(const std::string& user, const std::string& password, const std::string& signKey);

// base + "/box/login/isvalidateuser?userpram=" + the parameter (Base64 text put in as it is, as
// the service reads it).
std::string MakeAccountCheckUrl(const std::string& serviceBase, const std::string& accountParam);
// base + "/box/game/play/<gid>/<sid>/true?playpram=<parameter>", ids URL-encoded.
std::string MakePlayUrl(const std::string& serviceBase, const std::string& gid, const std::string& sid,
                        const std::string& accountParam);
// The play URL with the query the game tab reads: "&gname=&gid=&sname=&sid=&username=", names
// as URL-encoded UTF-8 and ids URL-encoded.
std::string MakePlayTabUrl(const std::string& playUrl, const TAccountInfo& account);

// The reply of the account check or of the play request: one JSON object with an integer
// "status" (absent: 0) and a text "msg" (UTF-8, absent: ""). False for anything else.
struct TServiceVerdict {
    int status = 0;
    std::string msg;  // system code page
};
bool ParseServiceVerdict(const std::string& body, TServiceVerdict& verdict);

// Outcome of a request whose answer decides: only a readable status 1 lets the account in.
enum class EServiceAnswer {
    Accepted,  // status 1
    Refused,   // another status; the verdict's msg says why
    NoAnswer,  // no reply, a failed transfer or a body that is not the reply
};
EServiceAnswer JudgeServiceReply(int transferResult, const std::string& body, TServiceVerdict& verdict);

// GET of url with the client's plain HTTP client (connect 8 s, total 10 s), judged as above.
EServiceAnswer AskService(const std::string& url, TServiceVerdict& verdict);
