#include "tools/http/HttpRequestByCurl.h"

#include <process.h>

#include <cstdint>
#include <utility>

#include "tools/http/CurlGlobal.h"

namespace HttpRequestByCURL {

namespace {

// Longest single select wait: keeps Stop noticed within a tenth of a second and never lets a
// long libcurl time-out turn into a zero wait that spins.
const long kMaxSelectWaitMs = 100;
// Pause when libcurl asks for an immediate call and no socket is ready, so that the loop
// yields instead of spinning.
const DWORD kIdleWaitMs = 1;
const DWORD kProgressIntervalMs = 500;

}  // namespace

// Frees whatever CleanUp has not already released. The easy handle leaves the multi handle first,
// and the header and form lists go last because the easy handle may still point to them.
CHttpRequestByCurl::~CHttpRequestByCurl() {
    if (m_hThread) {
        // The worker may still be returning after signalling the completion event.
        WaitForSingleObject(m_hThread.Get(), INFINITE);
        m_hThread.Reset();
    }
    m_hStopEvent.Reset();
    if (m_pMulti != nullptr && m_pEasy != nullptr) {
        curl_multi_remove_handle(m_pMulti, m_pEasy);
    }
    if (m_pEasy != nullptr) {
        curl_easy_cleanup(m_pEasy);
    }
    if (m_pMulti != nullptr) {
        curl_multi_cleanup(m_pMulti);
    }
    curl_slist_free_all(m_pHeaderList);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    curl_formfree(m_pFormFirst);
#pragma GCC diagnostic pop
}

int CHttpRequestByCurl::Start() {
    if (m_hThread) {
        // The previous worker has signalled its end; let it finish returning.
        WaitForSingleObject(m_hThread.Get(), INFINITE);
        m_hThread.Reset();
    }
    if (m_hCompletionEvent == nullptr) {
        return RunTransfer();
    }
    HANDLE completion = m_hCompletionEvent;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        // Created before the worker exists, so a Stop that comes before the worker has run is
        // recorded in the event; RunTransfer finds the event and keeps it.
        if (!m_hStopEvent) {
            m_hStopEvent.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        }
        m_bBusy = true;
        // No thread has id 0, so until the worker records its own id Stop cannot mistake its
        // caller for the transfer's thread.
        m_transferThreadId = 0;
    }
    // Suspended until the handle is stored, so that Stop always finds the worker to wait for.
    uintptr_t thread = _beginthreadex(nullptr, 0, &CHttpRequestByCurl::ThreadProc, this,
                                      CREATE_SUSPENDED, nullptr);
    if (thread == 0) {
        {
            std::lock_guard<std::mutex> lock(m_stateLock);
            m_bBusy = false;
        }
        // A Stop that came in after m_bBusy was set found no handle and is waiting on m_idle;
        // without this call it would sleep on.
        m_idle.notify_all();
        m_bSucceeded = false;
        return SetEvent(completion);
    }
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_hThread.Reset(reinterpret_cast<HANDLE>(thread));
    }
    // The local value is used because Stop may already have moved m_hThread away. It is still
    // open: Stop closes it only after the worker has ended, which needs this resume first.
    ResumeThread(reinterpret_cast<HANDLE>(thread));
    return static_cast<int>(thread);
}

unsigned __stdcall CHttpRequestByCurl::ThreadProc(void* param) {
    auto* self = static_cast<CHttpRequestByCurl*>(param);
    if (self == nullptr) {
        return 1;
    }
    self->RunTransfer();
    return 0;
}

void CHttpRequestByCurl::Stop() {
    CScopedKernelHandle thread;
    {
        std::unique_lock<std::mutex> lock(m_stateLock);
        if (m_hStopEvent) {
            SetEvent(m_hStopEvent.Get());
        }
        if (m_bBusy && m_transferThreadId == GetCurrentThreadId()) {
            // Inside a callback of the transfer: it ends by itself at its next wait.
            return;
        }
        // Taking the handle out under the lock leaves one caller to wait on it and close it. The
        // wait comes after the lock is released, because the worker needs m_stateLock in
        // StopSignalled and CleanUp before it can end.
        thread = std::move(m_hThread);
        if (!thread) {
            // A synchronous transfer on another thread: wait until it has cleaned up.
            m_idle.wait(lock, [this] { return !m_bBusy; });
        }
    }
    if (thread) {
        // The worker notices the stop event within its next wait; whatever it is doing, its
        // handles must not be freed under it, so wait on past the first 50 ms.
        if (WaitForSingleObject(thread.Get(), 50) == WAIT_TIMEOUT) {
            WaitForSingleObject(thread.Get(), INFINITE);
        }
        thread.Reset();
    }
    CleanUp();
}

bool CHttpRequestByCurl::IsSucceeded() {
    return m_bSucceeded;
}

void CHttpRequestByCurl::SetUrl(const std::string& url) {
    m_url = url;
}

void CHttpRequestByCurl::SetUserAgent(const std::string& userAgent) {
    m_userAgent = userAgent;
}

void CHttpRequestByCurl::SetHeaders(std::list<std::string>& headers) {
    m_headers = headers;
}

void CHttpRequestByCurl::SetTimeouts(int, int, int, int receiveMs) {
    m_nTimeoutMs = receiveMs;
}

void CHttpRequestByCurl::SetCompletionEvent(HANDLE event) {
    m_hCompletionEvent = event;
}

int CHttpRequestByCurl::RunTransfer() {
    HANDLE completion = m_hCompletionEvent;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_bBusy = true;
        m_transferThreadId = GetCurrentThreadId();
        if (!m_hStopEvent) {
            m_hStopEvent.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        }
    }
    if (m_pSink != nullptr) {
        m_pSink->Open();
    }
    m_lastProgressTick = 0;
    m_bSucceeded = false;
    m_activityWaits = 0;
    m_bodyBytes = 0;

    int result = HTTP_RESULT_OK;
    int running = 0;
    if (!SetUp()) {
        result = HTTP_RESULT_FAILED;
    } else {
        CURLMcode code;
        while ((code = curl_multi_perform(m_pMulti, &running)) == CURLM_CALL_MULTI_PERFORM) {
            if (StopSignalled(10)) {
                result = HTTP_RESULT_CANCELLED;
                break;
            }
        }
        if (code != CURLM_OK && code != CURLM_CALL_MULTI_PERFORM) {
            result = HTTP_RESULT_FAILED;
        }
        while (result == HTTP_RESULT_OK && running != 0) {
            WaitOutcome wait = WaitForActivity();
            if (wait == kWaitFailed) {
                result = HTTP_RESULT_FAILED;
                break;
            }
            if (wait == kWaitStopped) {
                result = HTTP_RESULT_CANCELLED;
                break;
            }
            code = curl_multi_perform(m_pMulti, &running);
            if (code == CURLM_OK) {
                continue;
            }
            if (code == CURLM_CALL_MULTI_PERFORM) {
                if (StopSignalled(10)) {
                    result = HTTP_RESULT_CANCELLED;
                }
                continue;
            }
            // A multi error leaves the transfer unfinished: never report that as success.
            result = StopSignalled(100) ? HTTP_RESULT_CANCELLED : HTTP_RESULT_FAILED;
            break;
        }
        if (result == HTTP_RESULT_OK) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(m_pMulti, &left)) {
                if (message->msg != CURLMSG_DONE || message->data.result != CURLE_OK) {
                    result = HTTP_RESULT_FAILED;
                }
            }
        }
        if (result == HTTP_RESULT_OK) {
            // An error status fails the transfer also when the reply had no body to refuse.
            long status = 0;
            if (curl_easy_getinfo(m_pEasy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
                status >= 400) {
                result = HTTP_RESULT_FAILED;
            }
        }
    }

    CleanUp();
    m_bSucceeded = (result == HTTP_RESULT_OK);
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_bBusy = false;
        m_transferThreadId = 0;
    }
    m_idle.notify_all();
    // Last touch of the transfer: the caller may delete the object once this is signalled.
    if (completion != nullptr) {
        SetEvent(completion);
    }
    return result;
}

bool CHttpRequestByCurl::SetUp() {
    if (m_pEasy == nullptr) {
        m_pEasy = CurlGlobal::MakeEasyHandle();
        if (m_pEasy == nullptr) {
            return false;
        }
    }
    CURL* easy = m_pEasy;
    if (curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CHttpRequestByCurl::ProgressRelay) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CHttpRequestByCurl::BodyWriter) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &CHttpRequestByCurl::BodyReader) != CURLE_OK ||
        // No stream unless PrepareBody gives one: libcurl's default read data is stdin.
        curl_easy_setopt(easy, CURLOPT_READDATA, static_cast<void*>(nullptr)) != CURLE_OK ||
        CurlGlobal::RestrictToHttp(easy) != CURLE_OK) {
        return false;
    }
    if (curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str()) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_nTimeoutMs < 0 ? 0 : m_nTimeoutMs)) != CURLE_OK ||
        // A reply that announces more than the bound is refused before its body.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, CurlGlobal::kMaxReplyBytes) != CURLE_OK) {
        return false;
    }
    for (const std::string& line : m_headers) {
        curl_slist* list = curl_slist_append(m_pHeaderList, line.c_str());
        if (list == nullptr) {
            return false;
        }
        m_pHeaderList = list;
    }
    if (m_pHeaderList != nullptr) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_pHeaderList);
    }
    if (!m_userAgent.empty() &&
        curl_easy_setopt(easy, CURLOPT_USERAGENT, m_userAgent.c_str()) != CURLE_OK) {
        return false;
    }
    if (GetRequestType() == 1 && PrepareBody(easy, &m_formFields) != 0) {
        return false;
    }
    if (m_pMulti == nullptr) {
        m_pMulti = curl_multi_init();
        if (m_pMulti == nullptr) {
            return false;
        }
    }
    return curl_multi_add_handle(m_pMulti, easy) == CURLM_OK;
}

// Waits for a ready socket, the end of the wait time or a stop. While libcurl has no sockets to
// watch, it drives the transfer itself.
CHttpRequestByCurl::WaitOutcome CHttpRequestByCurl::WaitForActivity() {
    ++m_activityWaits;
    long waitMs = kMaxSelectWaitMs;
    long curlTimeout = -1;
    // libcurl's own deadline can only shorten the wait: 30 gives 30 ms, 250 stays at 100, and -1,
    // meaning no deadline, also stays at 100.
    if (curl_multi_timeout(m_pMulti, &curlTimeout) == CURLM_OK && curlTimeout >= 0 &&
        curlTimeout < waitMs) {
        waitMs = curlTimeout;
    }
    for (;;) {
        fd_set readSet;
        fd_set writeSet;
        fd_set errorSet;
        FD_ZERO(&readSet);
        FD_ZERO(&writeSet);
        FD_ZERO(&errorSet);
        int maxFd = -1;
        if (curl_multi_fdset(m_pMulti, &readSet, &writeSet, &errorSet, &maxFd) != CURLM_OK) {
            return kWaitFailed;
        }
        if (maxFd == -1) {
            // Nothing to select on (a name lookup, a retry pause): poll at a steady pace.
            if (StopSignalled(100)) {
                return kWaitStopped;
            }
            int running = 0;
            CURLMcode code = curl_multi_perform(m_pMulti, &running);
            if (code != CURLM_OK && code != CURLM_CALL_MULTI_PERFORM) {
                return kWaitFailed;
            }
            // The caller's running count is still from its last call. Returning ready makes it
            // perform once more, which brings the count to 0 and ends its loop.
            if (running == 0) {
                return kWaitReady;
            }
            continue;
        }
        timeval wait;
        wait.tv_sec = waitMs / 1000;
        wait.tv_usec = (waitMs % 1000) * 1000;
        int ready = select(maxFd + 1, &readSet, &writeSet, &errorSet, &wait);
        if (ready == SOCKET_ERROR) {
            return kWaitFailed;
        }
        // Only a zero wait with no ready socket pauses here; otherwise the stop check returns at
        // once.
        if (StopSignalled(ready == 0 && waitMs == 0 ? kIdleWaitMs : 0)) {
            return kWaitStopped;
        }
        return kWaitReady;
    }
}

// Doubles as the loop's pause by waiting up to waitMs. The event resets itself when a wait
// succeeds, so a stop is reported once and the caller has to end the transfer on that answer. The
// lock is dropped before waiting, or Stop could not signal meanwhile.
bool CHttpRequestByCurl::StopSignalled(DWORD waitMs) {
    HANDLE stopEvent;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        stopEvent = m_hStopEvent.Get();
    }
    // Only the transfer's own clean-up closes the event, so it stays valid here.
    return stopEvent != nullptr && WaitForSingleObject(stopEvent, waitMs) == WAIT_OBJECT_0;
}

// Clears the settings meant for one transfer, while the time-out stays for the next. Pointers
// become null as they are freed, so a second call frees nothing twice. It takes m_stateLock
// itself, so a caller must not hold it.
void CHttpRequestByCurl::CleanUp() {
    if (m_pSink != nullptr) {
        m_pSink->Close();
    }
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        if (m_hStopEvent) {
            SetEvent(m_hStopEvent.Get());
            m_hStopEvent.Reset();
        }
    }
    if (m_pMulti != nullptr && m_pEasy != nullptr) {
        curl_multi_remove_handle(m_pMulti, m_pEasy);
    }
    if (m_pEasy != nullptr) {
        curl_easy_cleanup(m_pEasy);
        m_pEasy = nullptr;
    }
    if (m_pMulti != nullptr) {
        curl_multi_cleanup(m_pMulti);
        m_pMulti = nullptr;
    }
    curl_slist_free_all(m_pHeaderList);
    m_pHeaderList = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    curl_formfree(m_pFormFirst);  // the form parts of a request with a body
#pragma GCC diagnostic pop
    m_pFormFirst = nullptr;
    m_pFormLast = nullptr;
    m_hCompletionEvent = nullptr;
    m_url.clear();
    m_userAgent.clear();
    m_headers.clear();
}

// Passes progress on as decimal text. At 400 of 1000 bytes, 300 ms after the last report, nothing
// is sent; at 1000 of 1000 it is sent regardless of the interval. A total of 0, libcurl's value
// for an unknown size, is not reported.
void CHttpRequestByCurl::ReportProgress(curl_off_t total, curl_off_t received) {
    if (m_pfnProgress == nullptr) {
        return;
    }
    std::uint32_t total32 = static_cast<std::uint32_t>(total);
    std::uint32_t received32 = static_cast<std::uint32_t>(received);
    if (total32 == 0) {
        return;
    }
    std::string totalText = std::to_string(total32);
    std::string receivedText = std::to_string(received32);
    DWORD now = GetTickCount();
    // The unsigned subtraction stays right when GetTickCount wraps: from 4294967196 to 500 it
    // gives 600.
    if (totalText == receivedText || now - m_lastProgressTick > kProgressIntervalMs) {
        m_lastProgressTick = now;
        m_pfnProgress(totalText, receivedText);
    }
}

size_t CHttpRequestByCurl::BodyWriter(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<CHttpRequestByCurl*>(user);
    size_t bytes = size * count;
    if (self == nullptr) {
        return bytes;
    }
    if (self->m_pEasy == nullptr) {
        return 0;
    }
    long status = 0;
    if (curl_easy_getinfo(self->m_pEasy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
        status >= 400) {
        return 0;  // an error page never reaches the sink
    }
    if (self->m_pSink == nullptr || bytes > static_cast<size_t>(CurlGlobal::kMaxReplyBytes) - self->m_bodyBytes) {
        return 0;  // past the bound the transfer fails as a write error
    }
    try {
        const unsigned written = self->m_pSink->Write(data, 1, static_cast<unsigned>(bytes));
        self->m_bodyBytes += written;
        return written;
    } catch (...) {
        return 0;  // a sink's exception must not unwind through libcurl
    }
}

// Returning 0 tells libcurl that the body has ended, which is also the answer when no stream was
// set.
size_t CHttpRequestByCurl::BodyReader(char* buffer, size_t size, size_t count, void* user) {
    auto* body = static_cast<ToolsInterface::IMemFileOperation*>(user);
    if (body == nullptr) {
        return 0;
    }
    return body->Read(buffer, static_cast<unsigned>(size), static_cast<unsigned>(count));
}

int CHttpRequestByCurl::ProgressRelay(void* user, curl_off_t downloadTotal, curl_off_t downloaded,
                                      curl_off_t, curl_off_t) {
    auto* self = static_cast<CHttpRequestByCurl*>(user);
    if (self == nullptr) {
        return -1;
    }
    try {
        self->ReportProgress(downloadTotal, downloaded);
    } catch (...) {
        return -1;  // the progress function's exception must not unwind through libcurl
    }
    return 0;
}

}  // namespace HttpRequestByCURL
