// The logged-in user's record as the service sends it at login, the login parameter that later
// requests send again, and the client's two values of the product's registry key. The record
// lives in memory only and is refilled by every completed login. No lock: it is written and read
// on the UI thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "client/core/ProductNames.h"

struct TNewsInfo {
    std::string link;   // as received
    std::string title;  // system code page
};

// Each field is named like the member of the getUserInfoByUid reply it comes from. Texts are kept
// byte for byte except username and the news titles, which are converted to the system code page.
struct TUserInfo {
    std::string bbs_url;
    std::string cdk_url;
    std::string game_url;
    std::string box_page;
    std::string jifen_url;
    std::string kefu_url;
    int msg_num = 0;
    std::string msg_url;
    std::vector<TNewsInfo> news;
    std::string pay_url;
    std::string uid;
    std::string user_jifen;
    std::string user_level;
    std::string username;
    std::string index_url;
    std::string account;
    std::string questions;
    std::string itype;
};

extern TUserInfo g_userInfo;
// "uid=%s&access=%s" of the last login; sent again with the avatar change.
extern std::string g_loginParam;

// The service path of the user-data request.
constexpr const char kUserInfoPath[] = "/box/login/getUserInfoByUid";

// "uid=%s&access=%s" for a login URL: uid and token are the raw texts behind the first "uid=" and
// "token=" up to the next "&" (or the end), access is ScrambleParam("uid=%s&token=%s").
std::string MakeLoginParam(const std::string& loginUrl);

// Replaces info with the members of a reply. A reply that is not a JSON object leaves info as it
// was and gives false. Members of an unexpected kind read as empty text (numbers and booleans as
// their text) and msg_num outside the 32-bit range, or not a number, as 0.
bool ParseUserInfoReply(const std::string& reply, TUserInfo& info);

// The user-data request of a completed login (ANSI login URL): sets g_loginParam, posts it to the
// service and, when the reply parses, fills g_userInfo. True when the record's uid is the URL's.
bool FetchUserInfo(const std::string& loginUrl);

// True exactly when FirstLoginTime was absent or empty under the key; it is then written with the
// local time.
bool CheckFirstLogin(const std::wstring& productKey = ProductNames::kRegistryKey);
// The installation's game id (GID), empty when absent.
std::wstring ReadInstallGid(const std::wstring& productKey = ProductNames::kRegistryKey);
