// Shared libcurl set-up of the HTTP clients: the one-time global initialisation and the
// protocol restriction every easy handle gets.
#pragma once

#include <curl/curl.h>

namespace CurlGlobal {

// Runs curl_global_init once per process, safely when several threads make their first
// handle at the same time. Returns false when libcurl could not be initialised.
bool EnsureInitialized();

// curl_easy_init after EnsureInitialized; null on failure.
CURL* MakeEasyHandle();

// Lets the handle fetch only http and https URLs (redirects, when a user turns them on, too),
// so a URL from outside cannot reach files or other protocols. Returns the libcurl result.
CURLcode RestrictToHttp(CURL* easy);

}  // namespace CurlGlobal
