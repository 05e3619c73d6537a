// Shared libcurl set-up of the HTTP clients: the one-time global initialisation, the
// protocol restriction every easy handle gets and the size bound of replies kept in memory.
#pragma once

#include <curl/curl.h>

namespace CurlGlobal {

// The largest reply body the client keeps in memory (JSON replies, the game and server lists):
// far above any real reply, small enough that an endless or oversized one cannot exhaust the
// process. A longer body fails its request.
constexpr curl_off_t kMaxReplyBytes = 4 * 1024 * 1024;

// Runs curl_global_init once per process, safely when several threads make their first
// handle at the same time. Returns false when libcurl could not be initialised.
bool EnsureInitialized();

// curl_easy_init after EnsureInitialized; null on failure.
CURL* MakeEasyHandle();

// Lets the handle fetch only http and https URLs (redirects, when a user turns them on, too),
// so a URL from outside cannot reach files or other protocols. Returns the libcurl result.
CURLcode RestrictToHttp(CURL* easy);

}  // namespace CurlGlobal
