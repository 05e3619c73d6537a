#include "ServiceLog.h"

#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <memory>

#include "TestEnvironment.h"
#include "tools/ScopedHandle.h"

namespace TestSupport {

namespace {

std::string FullUrl(const std::string& pathOrUrl) {
    return pathOrUrl.compare(0, 7, "http://") == 0 ? pathOrUrl : TestEnv::ServiceUrl(pathOrUrl);
}

// Line ends and spaces are let through, so "42\r\n" passes, while the empty text of a failed GET
// does not.
bool IsNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789\r\n ") == std::string::npos;
}

// The search goes on behind the & just written, so each entity is decoded once: "&amp;amp;"
// becomes "&amp;" and not "&".
std::string ReplaceAmpersandEntities(std::string text) {
    for (size_t at = text.find("&amp;"); at != std::string::npos; at = text.find("&amp;", at + 1))
        text.replace(at, 5, "&");
    return text;
}

}  // namespace

int StandInRequest(const std::string& method, const std::string& pathOrUrl, const std::string& body,
                   std::string* reply) {
    const std::string url = FullUrl(pathOrUrl);
    // A direct connection passes by any proxy set up for the user.
    CScopedInternetHandle net(::InternetOpenA("kelvo-test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    URL_COMPONENTSA parts = {sizeof(parts)};
    // With buffers given, InternetCrackUrlA copies the parts out as terminated strings. No buffer
    // is given for the extra info, so the query stays attached to the path in object.
    char host[256] = {}, object[4096] = {};
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof(host);
    parts.lpszUrlPath = object;
    parts.dwUrlPathLength = sizeof(object);
    if (!net || !::InternetCrackUrlA(url.c_str(), 0, 0, &parts)) return 0;
    CScopedInternetHandle conn(
        ::InternetConnectA(net.Get(), host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    CScopedInternetHandle req(conn ? ::HttpOpenRequestA(conn.Get(), method.c_str(), object, nullptr, nullptr, nullptr,
                                                        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0)
                                   : nullptr);
    const char* headers = "Content-Type: application/x-www-form-urlencoded\r\n";
    const bool post = method == "POST";
    // Length -1 tells WinINet that the header text is null-terminated.
    if (!req || !::HttpSendRequestA(req.Get(), post ? headers : nullptr, post ? -1L : 0, const_cast<char*>(body.data()),
                                    static_cast<DWORD>(body.size())))
        return 0;
    DWORD code = 0, len = sizeof(code);
    ::HttpQueryInfoA(req.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &len, nullptr);
    std::string text;
    char buf[4096];
    DWORD got = 0;
    while (::InternetReadFile(req.Get(), buf, sizeof(buf), &got) && got) text.append(buf, got);
    // Written only after an answer has come; on the earlier returns of 0 the caller's string keeps
    // its old content.
    if (reply) *reply = text;
    return static_cast<int>(code);
}

std::string StandInGet(const std::string& pathOrUrl) {
    std::string reply;
    // Any other status counts as a failure, so the text of an error page is not mistaken for a
    // reply.
    return StandInRequest("GET", pathOrUrl, "", &reply) == 200 ? reply : std::string();
}

long long LogSequence() {
    const std::string text = StandInGet("/__log/seq");
    return IsNumber(text) ? std::atoll(text.c_str()) : -1;
}

Json::Value LoggedEntries(const std::string& path, long long since) {
    // The path goes into the query as it is, so it must not hold characters that need URL
    // encoding, such as &.
    const std::string text = StandInGet("/__log?path=" + path + "&since=" + std::to_string(since));
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // The empty text of a failed GET does not parse either, so it ends here as an empty array.
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isArray())
        return Json::Value(Json::arrayValue);
    return root;
}

std::vector<LoggedRequest> LoggedRequests(const std::string& path, long long since) {
    std::vector<LoggedRequest> out;
    for (const Json::Value& entry : LoggedEntries(path, since)) {
        LoggedRequest r;
        r.method = entry.get("method", "").asString();
        // asString throws on an object or array, so the type is asked first; a missing member
        // reads as null and gives "".
        r.body = entry["body"].isString() ? entry["body"].asString() : std::string();
        r.query = entry["query"].isString() ? entry["query"].asString() : std::string();
        const Json::Value& headers = entry["headers"];
        if (headers.isObject() && headers["User-Agent"].isString()) r.userAgent = headers["User-Agent"].asString();
        out.push_back(r);
    }
    return out;
}

std::vector<LoggedRequest> LoggedPosts(const std::string& path, long long since, const std::string& bodyPrefix) {
    std::vector<LoggedRequest> out;
    for (const LoggedRequest& r : LoggedRequests(path, since)) {
        // A body shorter than the prefix does not match, and an empty prefix lets every POST
        // through.
        if (r.method == "POST" && r.body.compare(0, bodyPrefix.size(), bodyPrefix) == 0) out.push_back(r);
    }
    return out;
}

std::vector<LoggedRequest> LoggedPageLoads(const std::string& path, long long since) {
    std::vector<LoggedRequest> out;
    for (const LoggedRequest& r : LoggedRequests(path, since)) {
        if (r.userAgent.find("MSIE") != std::string::npos) out.push_back(r);
    }
    return out;
}

int LoggedCount(const std::string& path) {
    const std::string text = StandInGet("/__log/count?path=" + path);
    return IsNumber(text) ? std::atoi(text.c_str()) : -1;
}

int LoggedCountWithPrefix(const std::string& prefix) {
    const std::string text = StandInGet("/__log/count?prefix=" + prefix);
    return IsNumber(text) ? std::atoi(text.c_str()) : -1;
}

std::string LastLogged(const std::string& path) { return StandInGet("/__log/last?path=" + path); }

bool SetFault(const std::string& faultJson) {
    std::string reply;
    // The status alone is not enough: the reply must be exactly "ok".
    return StandInRequest("POST", "/__fault", faultJson, &reply) == 200 && reply == "ok";
}

void ClearFaults(const std::string& path) { StandInRequest("POST", "/__fault/clear?path=" + path, "", nullptr); }

std::string LoginHandoverUrl(const std::string& user, const std::string& password) {
    const std::string page = StandInGet("/box/login/check?username=" + user + "&password=" + password);
    const size_t at = page.find("/box/login/handover?");
    if (at == std::string::npos) return std::string();
    // The link ends at the quote or tag that follows it in the page; if none follows, end - at is
    // huge and substr takes the rest. The link is relative and HTML-escaped, hence the base in
    // front and the entity decoding.
    const size_t end = page.find_first_of("\"'<", at);
    return ReplaceAmpersandEntities(TestEnv::ServiceBase() + page.substr(at, end - at));
}

}  // namespace TestSupport
