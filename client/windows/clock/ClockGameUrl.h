// The address that opens an alarm clock's game for the logged-in player: one synchronous request
// "/box/login/getGameUrl?gid=..&sid=.." to the service (10 s at most, on the calling thread).
#pragma once

#include <string>

// The request path with gid and sid URL-encoded (system code page bytes as they are).
std::string GameUrlRequestPath(const std::string& gid, const std::string& sid);
// The game address of a reply: its "url" member (UTF-8, non-empty string) in the system code
// page, followed by "&username=" and the URL-encoded (UTF-8) user name; "" for anything else.
std::string GameUrlFromReply(const std::string& body, const std::string& username);
// Asks the service for the clock's game address; "" when it gives none.
std::string QueryGameUrl(const std::string& gid, const std::string& sid);
