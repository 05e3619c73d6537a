#include "tools/http/SimpleHttpByCurl.h"

#include <cstdio>

#include "tools/http/CurlGlobal.h"

namespace {

// The reply of one call: appended to target, at most kMaxReplyBytes of it.
struct TReplySink {
    std::string* target = nullptr;
    size_t received = 0;
    bool tooLarge = false;
};

size_t StringWriter(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<TReplySink*>(user);
    if (sink == nullptr || sink->target == nullptr || data == nullptr) {
        return static_cast<size_t>(-1);  // ends the transfer with a write error
    }
    const size_t bytes = size * count;
    if (bytes > static_cast<size_t>(CurlGlobal::kMaxReplyBytes) - sink->received) {
        sink->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    try {
        sink->target->append(data, bytes);
    } catch (...) {
        return 0;  // no memory for it: an exception must not unwind through libcurl
    }
    sink->received += bytes;
    return count;
}

int DebugCallback(CURL*, curl_infotype type, char* data, size_t size, void*) {
    const char* frame = nullptr;
    switch (type) {
    case CURLINFO_HEADER_IN: frame = "[HEADER_IN]"; break;
    case CURLINFO_HEADER_OUT: frame = "[HEADER_OUT]"; break;
    case CURLINFO_DATA_IN: frame = "[DATA_IN]"; break;
    case CURLINFO_DATA_OUT: frame = "[DATA_OUT]"; break;
    default: return 0;
    }
    std::fputs(frame, stdout);
    // The data carries no NUL, so it is written by length.
    std::fwrite(data, 1, size, stdout);
    std::fputs("\n", stdout);
    return 0;
}

}  // namespace

int CSimpleHttpByCurl::Get(const std::string& url, std::string* response) {
    return Perform(url, nullptr, response);
}

int CSimpleHttpByCurl::Post(const std::string& url, const std::string& postFields,
                            std::string* response) {
    return Perform(url, &postFields, response);
}

int CSimpleHttpByCurl::Perform(const std::string& url, const std::string* postFields,
                               std::string* response) {
    CURL* easy = CurlGlobal::MakeEasyHandle();
    if (easy == nullptr) {
        return CURLE_FAILED_INIT;
    }
    if (m_bDebug) {
        curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &DebugCallback);
    }
    CurlGlobal::RestrictToHttp(easy);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    if (postFields != nullptr) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // No length: the body ends at the text's first NUL.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postFields->c_str());
    }
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, static_cast<curl_read_callback>(nullptr));
    TReplySink sink;
    sink.target = response;
    const size_t before = response != nullptr ? response->size() : 0;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &StringWriter);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    // A reply that announces more than the bound is refused before its body.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, CurlGlobal::kMaxReplyBytes);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 8L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 10L);
    CURLcode result = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    if (sink.tooLarge) {
        result = CURLE_FILESIZE_EXCEEDED;
    }
    if (result == CURLE_FILESIZE_EXCEEDED && response != nullptr) {
        // Nothing of an oversized reply is handed on, so no caller can take its start for a reply.
        response->resize(before);
    }
    return result;
}
