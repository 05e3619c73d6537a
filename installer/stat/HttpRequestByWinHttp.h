// The installer plug-in's HTTP client: the tools library's request interface over WinHTTP.
// CHttpRequestByWinHttp runs one request (connect, send, receive into the sink) on the calling
// thread, or on a worker when a completion event is set; CHttpTransByPost sends form fields as a
// URL-encoded or multipart body. Every request goes out as plain HTTP to the URL's port. Success
// means the request was sent and its whole reply received into the sink; the HTTP status is not
// judged. The destructor neither stops nor waits for a running worker: wait for the completion
// event first.
#pragma once

#include <windows.h>
#include <winhttp.h>

#include <list>
#include <string>
#include <vector>

#include "tools/ToolsInterface.h"
#include "tools/system/ScopedHandle.h"

namespace HttpRequestVel {

// One form field of a POST body. The data stream is read from its start and not owned.
struct TPostFieldInfo {
    std::string name;
    ToolsInterface::IMemFileOperation* data = nullptr;
    bool isFile = false;
    char fileName[128] = {};
};

// UTF-8 <-> UTF-16, as every text handed to WinHTTP is converted.
std::wstring Utf8ToWide(const std::string& utf8Text);
std::string WideToUtf8(const std::wstring& wideText);

// The parts of a URL as WinHTTP cracks it (texts in UTF-8); false when it cannot be cracked.
struct TUrlParts {
    std::string host;
    INTERNET_PORT port = 0;
    std::string path;
    std::string extraInfo;
};
bool SplitUrl(const std::string& url, TUrlParts& parts);

class CHttpRequestByWinHttp : public ToolsInterface::CSetOperation, public ToolsInterface::IHttpRequest {
public:
    CHttpRequestByWinHttp();
    ~CHttpRequestByWinHttp() override;
    CHttpRequestByWinHttp(const CHttpRequestByWinHttp&) = delete;
    CHttpRequestByWinHttp& operator=(const CHttpRequestByWinHttp&) = delete;

    virtual int GetRequestType() = 0;            // 0 GET, 1 POST
    virtual DWORD GetBodyLength() = 0;           // bytes WriteBody will write
    virtual DWORD WriteBody() = 0;               // writes the body to the open request
    virtual void AddRequestHeaders(HINTERNET request) = 0;

    // 258 (WAIT_TIMEOUT) while an earlier worker still runs; 0 after a request on the calling
    // thread; else the worker's handle (or, when no worker can be made, the result of signalling
    // the completion event).
    int Start() override;
    void Stop() override;
    bool IsSucceeded() override { return m_success != 0; }
    void SetUrl(const std::string& url) override { m_url = url; }
    void SetUserAgent(const std::string& userAgent) override { m_userAgent = userAgent; }
    void SetHeaders(std::list<std::string>& headers) override { m_headers = headers; }
    void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) override;
    void SetCompletionEvent(HANDLE event) override { m_completionEvent = event; }

    // The Content-Length header of the last reply as decimal text, "" when it had none.
    const std::string& ContentLengthText() const { return m_contentLength; }

protected:
    HINTERNET RequestHandle() const { return m_request.Get(); }
    const std::list<std::string>& ExtraHeaders() const { return m_headers; }

private:
    static unsigned __stdcall WorkerMain(void* self);
    void Reset();
    void CloseInternetHandles();
    bool IsCancelled() const;
    void Perform();
    bool Connect();
    // Opens the request with the given verb and adds its header lines; false when that fails or
    // the transfer was cancelled meanwhile.
    bool OpenRequestWithHeaders(const wchar_t* verb);
    void SendGet();
    void SendPost();
    void ReceiveResponse();
    void ReportProgress(unsigned long long received);

    CScopedWinHttpHandle m_session;
    CScopedWinHttpHandle m_connection;
    CScopedWinHttpHandle m_request;
    std::string m_objectName;
    std::list<std::string> m_headers;
    int m_resolveTimeout = 0;
    int m_connectTimeout = 60000;
    int m_sendTimeout = 30000;
    int m_receiveTimeout = 3000;
    CScopedKernelHandle m_worker;
    CScopedKernelHandle m_cancelEvent;
    HANDLE m_completionEvent = nullptr;
    int m_success = 0;
    int m_requestType = 0;
    std::string m_url;
    std::string m_userAgent;
    std::string m_contentLength;
    DWORD m_lastProgressTick = 0;
};

class CHttpTransByPost : public CHttpRequestByWinHttp {
public:
    int GetRequestType() override { return 1; }
    DWORD GetBodyLength() override { return WriteFormFields(false); }
    DWORD WriteBody() override { return WriteFormFields(true); }
    void AddRequestHeaders(HINTERNET request) override;

    // The header line and the multipart frame lines, filled by AddRequestHeaders.
    std::string m_contentType;
    std::string m_boundaryLine;
    std::string m_closingLine;
    // The fields of the body, assigned by the caller.
    std::vector<TPostFieldInfo> m_fields;

private:
    DWORD WriteFormFields(bool write);
    DWORD Emit(bool write, const void* bytes, DWORD length);
    DWORD EmitText(bool write, const std::string& text) {
        return Emit(write, text.data(), static_cast<DWORD>(text.size()));
    }
};

extern const char kBoundaryText[];  // "--MULTI-PARTS-FORM-DATA-BOUNDARY"

}  // namespace HttpRequestVel
