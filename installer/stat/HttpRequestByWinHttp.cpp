#include "installer/stat/HttpRequestByWinHttp.h"

#include <process.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace HttpRequestVel {

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this source file.
const char kBoundaryText[] = "--MULTI-PARTS-FORM-DATA-BOUNDARY";

namespace {

const char kDefaultUserAgent[] =
    "Mozilla/5.0 (Windows NT 5.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/30.0.1599.101 Safari/537.36";
// Serves both as the stack buffer size for replies and as the read size for body streams.
const DWORD kChunkSize = 1024;

HINTERNET OpenHttpSession(const std::string& userAgent) {
    const std::wstring agent = Utf8ToWide(userAgent);
    return WinHttpOpen(userAgent.empty() ? nullptr : agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                       WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
}

HINTERNET ConnectHttpHost(HINTERNET session, const std::string& host, INTERNET_PORT port) {
    return WinHttpConnect(session, Utf8ToWide(host).c_str(), port, 0);
}

HINTERNET OpenHttpRequest(HINTERNET connection, const wchar_t* verb, const std::string& objectName) {
    // A null-terminated list with no entries, so the request names no accepted media types.
    static LPCWSTR noTypes[] = {nullptr};
    return WinHttpOpenRequest(connection, verb, Utf8ToWide(objectName).c_str(), nullptr, WINHTTP_NO_REFERER,
                              noTypes, 0);
}

BOOL AddHttpHeaders(HINTERNET request, const std::string& header, DWORD flags) {
    const std::wstring text = Utf8ToWide(header);
    return WinHttpAddRequestHeaders(request, text.c_str(), static_cast<DWORD>(text.size()), flags);
}

}  // namespace

std::wstring Utf8ToWide(const std::string& utf8Text) {
    if (utf8Text.empty())
        return std::wstring();
    // Length -1 makes the count include the terminating NUL: "abc" needs 4 units. Building the
    // result from the buffer pointer drops that NUL again. Because conversion works on c_str(),
    // text behind an embedded NUL is not converted.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8Text.c_str(), -1, nullptr, 0);
    if (needed <= 0)
        return std::wstring();
    std::vector<wchar_t> buffer(static_cast<std::size_t>(needed));
    MultiByteToWideChar(CP_UTF8, 0, utf8Text.c_str(), -1, buffer.data(), needed);
    return std::wstring(buffer.data());
}

std::string WideToUtf8(const std::wstring& wideText) {
    if (wideText.empty())
        return std::string();
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wideText.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(needed));
    WideCharToMultiByte(CP_UTF8, 0, wideText.c_str(), -1, buffer.data(), needed, nullptr, nullptr);
    return std::string(buffer.data());
}

// Leaves parts untouched on failure. The scheme is cracked as well but not handed back.
bool SplitUrl(const std::string& url, TUrlParts& parts) {
    wchar_t scheme[64] = {};
    wchar_t host[1024] = {};
    wchar_t path[1024] = {};
    wchar_t extra[1024] = {};
    URL_COMPONENTS components;
    std::memset(&components, 0, sizeof(components));
    components.dwStructSize = sizeof(components);
    // Giving WinHTTP a buffer and its size for each component makes it copy that component there
    // as terminated text. A component that does not fit its buffer makes the whole call fail.
    components.lpszScheme = scheme;
    components.dwSchemeLength = 64;
    components.lpszHostName = host;
    components.dwHostNameLength = 1024;
    components.lpszUrlPath = path;
    components.dwUrlPathLength = 1024;
    components.lpszExtraInfo = extra;
    components.dwExtraInfoLength = 1024;
    const std::wstring wideUrl = Utf8ToWide(url);
    if (wideUrl.empty() || !WinHttpCrackUrl(wideUrl.c_str(), 0, ICU_ESCAPE, &components))
        return false;
    parts.host = WideToUtf8(host);
    parts.port = components.nPort;
    parts.path = WideToUtf8(path);
    parts.extraInfo = WideToUtf8(extra);
    return true;
}

CHttpRequestByWinHttp::CHttpRequestByWinHttp() { Reset(); }

CHttpRequestByWinHttp::~CHttpRequestByWinHttp() {
    CloseInternetHandles();
    Reset();
}

// Restores the defaults, including the completion event, so a fresh object runs its request on the
// calling thread. A resolve timeout of 0 means no limit to WinHTTP; the other three are
// milliseconds.
void CHttpRequestByWinHttp::Reset() {
    m_url.clear();
    m_objectName.clear();
    m_headers.clear();
    m_contentLength.clear();
    m_success = 0;
    m_userAgent = kDefaultUserAgent;
    m_resolveTimeout = 0;
    m_connectTimeout = 60000;
    m_sendTimeout = 30000;
    m_receiveTimeout = 3000;
    m_completionEvent = nullptr;
    m_lastProgressTick = 0;
    m_worker.Reset();
    m_cancelEvent.Reset();
}

// Closes child handles before their parents: request, then connection, then session.
void CHttpRequestByWinHttp::CloseInternetHandles() {
    m_request.Reset();
    m_connection.Reset();
    m_session.Reset();
}

void CHttpRequestByWinHttp::SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) {
    m_resolveTimeout = resolveMs;
    m_connectTimeout = connectMs;
    m_sendTimeout = sendMs;
    m_receiveTimeout = receiveMs;
}

int CHttpRequestByWinHttp::Start() {
    // A zero wait only polls the thread handle: a timeout means the worker has not ended, and
    // starting again would have two threads using the same members.
    if (m_worker && WaitForSingleObject(m_worker.Get(), 0) == WAIT_TIMEOUT)
        return WAIT_TIMEOUT;
    m_requestType = GetRequestType();
    if (!m_completionEvent) {
        Perform();
        return 0;
    }
    // Created before the thread, which reads it in IsCancelled. A new event for each worker also
    // keeps a Stop meant for an earlier run from cancelling this one.
    m_cancelEvent.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    m_worker.Reset(reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, &CHttpRequestByWinHttp::WorkerMain, this, 0, nullptr)));
    // Without a worker nobody else would signal the event, and a caller waiting on it would hang.
    if (!m_worker)
        return SetEvent(m_completionEvent);
    // This is the handle m_worker still holds, not a duplicate for the caller.
    return static_cast<int>(reinterpret_cast<INT_PTR>(m_worker.Get()));
}

unsigned __stdcall CHttpRequestByWinHttp::WorkerMain(void* self) {
    static_cast<CHttpRequestByWinHttp*>(self)->Perform();
    return 0;
}

// Only raises a signal and returns at once. The signal is looked at while the request is being
// opened, so a transfer already sending or receiving runs on to its end.
void CHttpRequestByWinHttp::Stop() {
    if (m_cancelEvent)
        SetEvent(m_cancelEvent.Get());
}

bool CHttpRequestByWinHttp::IsCancelled() const {
    // The event resets itself when a wait succeeds, so this check consumes the signal: one Stop
    // gives one true answer, and the caller has to act on it.
    return m_cancelEvent && WaitForSingleObject(m_cancelEvent.Get(), 0) == WAIT_OBJECT_0;
}

// Request types other than 0 and 1 send nothing and leave the result at failure. After a failed
// send the handles stay open until the next Connect or the destructor.
void CHttpRequestByWinHttp::Perform() {
    m_success = 0;
    if (Connect()) {
        if (m_requestType == 0)
            SendGet();
        else if (m_requestType == 1)
            SendPost();
        if (m_success == 1) {
            ReceiveResponse();
            CloseInternetHandles();
        }
    }
    // Signalled last and on failure too, so a waiter that wakes finds the final result and closed
    // reply sink.
    if (m_completionEvent)
        SetEvent(m_completionEvent);
}

bool CHttpRequestByWinHttp::Connect() {
    // Handles left open by an earlier failed request are closed here rather than overwritten.
    CloseInternetHandles();
    TUrlParts parts;
    if (!SplitUrl(m_url, parts))
        return false;
    m_session.Reset(OpenHttpSession(m_userAgent));
    if (!m_session)
        return false;
    // Set on the session before connecting, so that the connection and request made from it
    // inherit these limits.
    if (!WinHttpSetTimeouts(m_session.Get(), m_resolveTimeout, m_connectTimeout, m_sendTimeout, m_receiveTimeout))
        return false;
    m_connection.Reset(ConnectHttpHost(m_session.Get(), parts.host, parts.port));
    if (!m_connection)
        return false;
    // The query belongs to the requested object: path "/a" and extra info "?b=1" give "/a?b=1".
    m_objectName = parts.path + parts.extraInfo;
    return true;
}

bool CHttpRequestByWinHttp::OpenRequestWithHeaders(const wchar_t* verb) {
    m_request.Reset(OpenHttpRequest(m_connection.Get(), verb, m_objectName));
    // Cancellation is checked both before and after the headers are added, the last chance to stop
    // before anything is sent.
    if (!m_request || IsCancelled())
        return false;
    AddRequestHeaders(m_request.Get());
    return !IsCancelled();
}

void CHttpRequestByWinHttp::SendGet() {
    if (!OpenRequestWithHeaders(L"GET")) {
        m_success = 0;
        return;
    }
    m_success = WinHttpSendRequest(m_request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)
                    ? 1
                    : 0;
}

void CHttpRequestByWinHttp::SendPost() {
    if (!OpenRequestWithHeaders(L"POST")) {
        m_success = 0;
        return;
    }
    // Must come after OpenRequestWithHeaders, which fills the frame lines counted here. The total
    // is announced to WinHTTP as the body length before any body byte is written.
    const DWORD total = GetBodyLength();
    if (!WinHttpSendRequest(m_request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, total, 0)) {
        m_success = 0;
        return;
    }
    const DWORD written = WriteBody();
    // A failed write counts as 0 bytes, so the sum falls short of the announced total and the
    // request is reported as failed.
    m_success = written == total ? 1 : 0;
}

void CHttpRequestByWinHttp::ReceiveResponse() {
    // Open and the Close at the end enclose every path, so the sink is closed even when no reply
    // arrives.
    if (m_pSink)
        m_pSink->Open();
    m_contentLength.clear();

    if (!WinHttpReceiveResponse(m_request.Get(), nullptr)) {
        // The request went out but no reply came back: the transfer failed.
        m_success = 0;
    } else {
        DWORD size = 0;
        // The first query passes no buffer and only asks for the size in bytes. A missing header
        // gives a different error, and m_contentLength stays empty. For "1234" the size is 10
        // bytes with the NUL, so the buffer gets 10 / 2 + 1 = 6 characters.
        WinHttpQueryHeaders(m_request.Get(), WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                            WINHTTP_NO_HEADER_INDEX);
        if (GetLastError() == ERROR_INSUFFICIENT_BUFFER && size > 0) {
            std::vector<wchar_t> value(size / sizeof(wchar_t) + 1, L'\0');
            if (WinHttpQueryHeaders(m_request.Get(), WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                                    value.data(), &size, WINHTTP_NO_HEADER_INDEX))
                m_contentLength = WideToUtf8(value.data());
        }

        unsigned long long received = 0;
        for (;;) {
            DWORD available = 0;
            if (!WinHttpQueryDataAvailable(m_request.Get(), &available)) {
                m_success = 0;
                break;
            }
            // Zero available bytes after a successful query marks the end of the reply.
            if (available == 0)
                break;
            unsigned char stackBuffer[kChunkSize];
            unsigned char* chunk = stackBuffer;
            unsigned char* heapBuffer = nullptr;
            // Blocks up to 1024 bytes use the stack; a larger one gets a heap buffer for this
            // round, freed below before the loop can end.
            if (available > kChunkSize) {
                heapBuffer = static_cast<unsigned char*>(std::malloc(available));
                if (!heapBuffer) {
                    m_success = 0;
                    break;
                }
                chunk = heapBuffer;
            }
            DWORD read = 0;
            const BOOL readOk = WinHttpReadData(m_request.Get(), chunk, available, &read);
            bool keepGoing = true;
            if (!readOk) {
                m_success = 0;
                keepGoing = false;
            } else if (read > 0) {
                // Data counts as received only when the sink takes all of it. A short write, or
                // having no sink at all, marks the transfer as failed, yet the loop goes on
                // reading the reply to its end.
                if (m_pSink && m_pSink->Write(chunk, 1, read) == read) {
                    received += read;
                    ReportProgress(received);
                } else {
                    m_success = 0;
                }
            }
            std::free(heapBuffer);
            if (!keepGoing)
                break;
        }

        // A reply cut short of the length it announced is a failed transfer too.
        if (m_success == 1 && !m_contentLength.empty()) {
            char* end = nullptr;
            const unsigned long long announced = std::strtoull(m_contentLength.c_str(), &end, 10);
            // Compared only when the header is a plain decimal number to its last character. With
            // 5000 announced and 4096 received, the transfer fails.
            if (end && *end == '\0' && received < announced)
                m_success = 0;
        }
    }

    if (m_pSink)
        m_pSink->Close();
}

void CHttpRequestByWinHttp::ReportProgress(unsigned long long received) {
    if (!m_pfnProgress)
        return;
    const std::string receivedText = std::to_string(received);
    const DWORD now = GetTickCount();
    // Calls back at most about twice a second, except that reaching the announced length is
    // reported at once. The unsigned subtraction stays right when the tick count wraps to 0.
    // Without a Content-Length the callback gets "" as the total, and the last bytes may go
    // unreported.
    if (receivedText == m_contentLength || now - m_lastProgressTick > 500) {
        m_lastProgressTick = now;
        m_pfnProgress(m_contentLength, receivedText);
    }
}

void CHttpTransByPost::AddRequestHeaders(HINTERNET request) {
    // One file field, or one field with a file name, switches the whole body to multipart.
    bool multipart = false;
    for (const TPostFieldInfo& field : m_fields) {
        if (field.isFile || field.fileName[0] != '\0')
            multipart = true;
    }
    if (multipart) {
        // The boundary text itself begins with two dashes, so delimiter lines begin with four. The
        // closing line starts with a line break because field data is written without one behind
        // it.
        m_boundaryLine = std::string("--") + kBoundaryText + "\r\n";
        m_closingLine = std::string("\r\n--") + kBoundaryText + "--\r\n";
        m_contentType = std::string("Content-Type: multipart/form-data; boundary=") + kBoundaryText;
    } else {
        m_boundaryLine.clear();
        m_closingLine.clear();
        m_contentType = "Content-Type:application/x-www-form-urlencoded";
    }
    m_contentType += "\r\n";
    // Replaces a Content-Type already on the request, or adds one when there is none.
    AddHttpHeaders(request, m_contentType, WINHTTP_ADDREQ_FLAG_REPLACE | WINHTTP_ADDREQ_FLAG_ADD);
    for (const std::string& header : ExtraHeaders())
        AddHttpHeaders(request, header, WINHTTP_ADDREQ_FLAG_ADD);
}

// With write false this only returns the length, which lets one routine both measure and send the
// body. A failed or partial write returns 0, so the caller's total no longer matches the measured
// one.
DWORD CHttpTransByPost::Emit(bool write, const void* bytes, DWORD length) {
    if (!write || length == 0)
        return length;
    DWORD written = 0;
    if (!WinHttpWriteData(RequestHandle(), bytes, length, &written) || written != length)
        return 0;
    return written;
}

DWORD CHttpTransByPost::WriteFormFields(bool write) {
    DWORD total = 0;
    for (const TPostFieldInfo& field : m_fields) {
        if (field.data)
            field.data->Seek(0, 0);
        // fileName is a fixed array: never read past it, even when it lacks its NUL.
        const std::string fileName(field.fileName, strnlen(field.fileName, sizeof(field.fileName)));
        if (field.isFile || !fileName.empty()) {
            // A part of the multipart body; a file's part also names the file and its type.
            total += EmitText(write, "\r\n");
            total += EmitText(write, m_boundaryLine);
            total += EmitText(write, "Content-Disposition:form-data;");
            total += EmitText(write, "name");
            total += EmitText(write, "=");
            total += EmitText(write, "\"");
            total += EmitText(write, field.name);
            total += EmitText(write, "\"");
            if (field.isFile) {
                total += EmitText(write, ";");
                total += EmitText(write, "filename");
                total += EmitText(write, "=");
                total += EmitText(write, "\"");
                total += EmitText(write, fileName);
                total += EmitText(write, "\"");
                total += EmitText(write, "\r\n");
                total += EmitText(write, "Content-Type:application/octet-stream");
            }
            total += EmitText(write, "\r\n");
            total += EmitText(write, "\r\n");
        } else {
            total += EmitText(write, "&");
            total += EmitText(write, field.name);
            total += EmitText(write, "=");
        }
        if (field.data && !field.data->Eof()) {
            char chunk[kChunkSize];
            while (!field.data->Eof()) {
                const unsigned got = field.data->Read(chunk, 1, kChunkSize);
                if (got == 0)
                    break;  // a stream positioned beyond its end never reaches Eof
                total += Emit(write, chunk, got);
            }
        }
    }
    total += EmitText(write, m_closingLine);
    return total;
}

}  // namespace HttpRequestVel
