// CLibcurlDownloader: downloads one URL into a file on the calling thread, with optional
// progress reports to a CLibcurlCallback. It promises that a download that fails, is cut
// short, is stopped, passes its size bound or gets an error status (400 or more) returns false
// and leaves no file at the path; a finished file stays open (write-shared only) until the
// object is destroyed. No exception leaves its libcurl callbacks. Only http and https URLs are
// fetched; no total time limit is set and redirects are not followed.
#pragma once

#include <curl/curl.h>

#include <windows.h>

#include <atomic>

#include "tools/system/ScopedHandle.h"

// Progress of a download: total and received bytes (total 0 while unknown).
class CLibcurlCallback {
public:
    virtual void OnProgress(void* userData, double total, double received) = 0;

protected:
    ~CLibcurlCallback() = default;
};

// A progress sink that ignores every report.
class CLibcurlCallbackEx : public CLibcurlCallback {
public:
    void OnProgress(void*, double, double) override {}
};

class CLibcurlDownloader {
public:
    CLibcurlDownloader();
    ~CLibcurlDownloader();
    CLibcurlDownloader(const CLibcurlDownloader&) = delete;
    CLibcurlDownloader& operator=(const CLibcurlDownloader&) = delete;

    // The file path is in the system code page. Deletes any file at the path and creates it
    // afresh; false without any transfer when it cannot be created.
    bool FetchToFile(const char* url, const char* filePath);

    // Open to the user for further options before FetchToFile (user agent, connect time-out).
    CURL* m_pCurl = nullptr;
    CScopedFileHandle m_hFile;
    // The libcurl result of the last transfer; users store their own option results here too.
    int m_nLastResult = 0;
    void* m_pUserData = nullptr;
    CLibcurlCallback* m_pCallback = nullptr;  // not owned
    // The most bytes the file may get; 0: no bound. A reply that announces more is refused
    // before its body, one without a length fails once it passes the bound.
    curl_off_t m_nMaxFileBytes = 0;
    // Not owned; set from any thread, a true value ends the running download within about a
    // second (libcurl's slowest progress pace) as a failure.
    const std::atomic<bool>* m_pStop = nullptr;

private:
    bool StopRequested() const { return m_pStop != nullptr && m_pStop->load(); }

    static size_t WriteToFile(char* data, size_t size, size_t count, void* user);
    static int ProgressRelay(void* user, curl_off_t downloadTotal, curl_off_t downloaded,
                             curl_off_t uploadTotal, curl_off_t uploaded);

    curl_off_t m_nWritten = 0;  // bytes of the running download in the file
};
