// CSimpleHttpByCurl: one synchronous GET or POST over libcurl's easy interface, the whole
// reply body appended to a string. Each call makes and frees its own handle, so an object may
// serve any number of calls, on any threads at once. It does not look at the HTTP status (an
// error page comes back like any body, with result 0), follows no redirects and fetches only
// http and https URLs. Connect time-out 8 s, total time-out 10 s. A reply body longer than
// CurlGlobal::kMaxReplyBytes fails the call with CURLE_FILESIZE_EXCEEDED and adds nothing to the
// response; no exception leaves a call.
#pragma once

#include <string>

class CSimpleHttpByCurl {
public:
    // Both return the libcurl result code: 0 when the transfer completed, 2 when no handle
    // could be made. On failure the response holds whatever part of the body had arrived, except
    // for an oversized reply, of which it holds nothing.
    int Get(const std::string& url, std::string* response);
    // The body is the post-field text up to its first NUL, sent with libcurl's default form
    // content type.
    int Post(const std::string& url, const std::string& postFields, std::string* response);

    // Prints the headers and data of each transfer to standard output.
    bool m_bDebug = false;

private:
    int Perform(const std::string& url, const std::string* postFields, std::string* response);
};
