// The service stand-in as a test talks to it, over WinINet (independently of the project's own
// HTTP classes, which some suites test): plain requests, its request log (sequence numbers,
// entries, counts), and its fault switches. The routes are described in
// standins/service/README.md. Several test programs share one stand-in: a test reads the log
// sequence number first and asks only for what came after it, or for paths of its own.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

namespace TestSupport {

// A request to the stand-in: a path ("/x?y") or a full URL of it. POST bodies are sent as form
// data. The HTTP status (0 when the stand-in cannot be reached) and the reply body.
int StandInRequest(const std::string& method, const std::string& pathOrUrl, const std::string& body,
                   std::string* reply);
// The body of a GET, "" on failure.
std::string StandInGet(const std::string& pathOrUrl);

// The sequence number of the last logged request (-1 when the stand-in cannot be asked).
long long LogSequence();

struct LoggedRequest {
    std::string method;
    std::string body;
    std::string query;
    std::string userAgent;
};
// Requests logged after `since` for exactly this path, oldest first.
std::vector<LoggedRequest> LoggedRequests(const std::string& path, long long since);
// The same as the stand-in's JSON array (an empty array on failure).
Json::Value LoggedEntries(const std::string& path, long long since);
// Only the POSTs whose body begins with bodyPrefix (tests running at the same time post to the
// same paths).
std::vector<LoggedRequest> LoggedPosts(const std::string& path, long long since, const std::string& bodyPrefix);
// Only the requests a browser control made (other test programs fetch pages with other clients).
std::vector<LoggedRequest> LoggedPageLoads(const std::string& path, long long since);

// How many requests the stand-in logged since its start for exactly this path, or for every path
// beginning with prefix; -1 when it cannot be asked.
int LoggedCount(const std::string& path);
int LoggedCountWithPrefix(const std::string& prefix);
// The last logged request of the path as JSON text ("" when none or on failure).
std::string LastLogged(const std::string& path);

// Switches a fault on ({"path": ..., "mode": ...}); true when the stand-in took it. Faults of a
// path end with ClearFaults.
bool SetFault(const std::string& faultJson);
void ClearFaults(const std::string& path);

// The hand-over URL the stand-in's login page leads to after a login with these (already URL
// encoded) credentials, as a full URL; "" when the login failed.
std::string LoginHandoverUrl(const std::string& user, const std::string& password);

}  // namespace TestSupport
