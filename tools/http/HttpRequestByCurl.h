// CHttpRequestByCurl: one HTTP transfer over libcurl's multi interface with select waiting,
// run on the caller's thread or, with a completion event, on a worker thread of its own; the
// body goes into the caller's sink (m_pSink). It promises that a reply with status 400 or
// more is a failure and never reaches the sink, that a body longer than
// CurlGlobal::kMaxReplyBytes fails the transfer (the sink then holds at most that much), that
// only http and https URLs are fetched, that no exception leaves its libcurl callbacks, and
// that Stop returns only after the transfer has let go of the object. It follows no
// redirects, sets no proxy option, and runs one transfer at a time per object.
#pragma once

#include <curl/curl.h>

#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "tools/ToolsInterface.h"
#include "tools/system/ScopedHandle.h"

namespace HttpRequestByCURL {

enum HttpResult {
    HTTP_RESULT_OK = 2,         // every finished transfer reported CURLE_OK
    HTTP_RESULT_FAILED = 3,     // set-up, waiting or the transfer failed, or an error status came
    HTTP_RESULT_CANCELLED = 4,  // Stop was called while the transfer ran
};

class CHttpRequestByCurl : public ToolsInterface::CSetOperation, public ToolsInterface::IHttpRequest {
public:
    CHttpRequestByCurl() = default;
    // Does not stop a running transfer; it waits for a worker that is still finishing.
    ~CHttpRequestByCurl() override;
    CHttpRequestByCurl(const CHttpRequestByCurl&) = delete;
    CHttpRequestByCurl& operator=(const CHttpRequestByCurl&) = delete;

    // 0: a request without body, 1: a request whose body PrepareBody sets up.
    virtual int GetRequestType() = 0;
    virtual int PrepareBody(CURL* easy, std::vector<std::string>* formFields) = 0;

    // Synchronous without a completion event (returns an HttpResult); otherwise starts the
    // worker and returns its handle value at once (the completion event is signalled at the
    // end, also after a failure or Stop). The set-up (URL, user agent, headers, completion
    // event) is cleared when a transfer ends.
    int Start() override;
    // Ends a running transfer as cancelled and waits until it has let go of the object; called
    // from inside a callback of the transfer it only asks the transfer to end.
    void Stop() override;
    bool IsSucceeded() override;
    void SetUrl(const std::string& url) override;
    void SetUserAgent(const std::string& userAgent) override;
    void SetHeaders(std::list<std::string>& headers) override;
    // Only the fourth value is used: the total time-out of the transfer in milliseconds.
    void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) override;
    void SetCompletionEvent(HANDLE event) override;

    bool HoldsCurlHandlesForTesting() const { return m_pMulti != nullptr || m_pEasy != nullptr; }
    // How many times the last transfer waited for activity.
    unsigned ActivityWaitsForTesting() const { return m_activityWaits; }

protected:
    CURLM* m_pMulti = nullptr;
    CURL* m_pEasy = nullptr;
    HANDLE m_hCompletionEvent = nullptr;
    CScopedKernelHandle m_hStopEvent;
    CScopedKernelHandle m_hThread;
    int m_nTimeoutMs = -1;
    std::string m_url;
    std::string m_userAgent;
    std::list<std::string> m_headers;
    DWORD m_lastProgressTick = 0;
    bool m_bSucceeded = false;
    std::vector<std::string> m_formFields;
    curl_slist* m_pHeaderList = nullptr;
    curl_httppost* m_pFormFirst = nullptr;
    curl_httppost* m_pFormLast = nullptr;

private:
    enum WaitOutcome { kWaitReady, kWaitFailed, kWaitStopped };

    static unsigned __stdcall ThreadProc(void* param);
    int RunTransfer();
    bool SetUp();
    WaitOutcome WaitForActivity();
    bool StopSignalled(DWORD waitMs);
    void CleanUp();
    void ReportProgress(curl_off_t total, curl_off_t received);

    static size_t BodyWriter(char* data, size_t size, size_t count, void* user);
    static size_t BodyReader(char* buffer, size_t size, size_t count, void* user);
    static int ProgressRelay(void* user, curl_off_t downloadTotal, curl_off_t downloaded,
                             curl_off_t uploadTotal, curl_off_t uploaded);

    // Guards the stop event, the worker handle and the busy state between the transfer's
    // thread and a thread calling Stop.
    std::mutex m_stateLock;
    std::condition_variable m_idle;
    bool m_bBusy = false;
    DWORD m_transferThreadId = 0;
    unsigned m_activityWaits = 0;
    size_t m_bodyBytes = 0;  // of the running transfer, written to the sink
};

// The GET request: no body.
class CGetByCurl : public CHttpRequestByCurl {
public:
    int GetRequestType() override { return 0; }
    int PrepareBody(CURL*, std::vector<std::string>*) override { return 0; }
};

}  // namespace HttpRequestByCURL
