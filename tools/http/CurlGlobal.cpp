/*
 * Starts libcurl once for the process, creates easy handles on top of that, and limits a handle to
 * web protocols.
 */
#include "tools/http/CurlGlobal.h"

#include <mutex>

namespace CurlGlobal {

bool EnsureInitialized() {
    static std::once_flag once;
    static CURLcode result = CURLE_FAILED_INIT;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_ALL); });
    // A failed first attempt is remembered too: later calls return false without trying again.
    return result == CURLE_OK;
}

CURL* MakeEasyHandle() {
    if (!EnsureInitialized()) {
        return nullptr;
    }
    return curl_easy_init();
}

CURLcode RestrictToHttp(CURL* easy) {
    CURLcode result = curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (result == CURLE_OK) {
        result = curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    return result;
}

}  // namespace CurlGlobal
