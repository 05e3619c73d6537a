// The interfaces of the tools library's byte stream and HTTP transfer. A transfer writes its
// response body into an IMemFileOperation sink that the caller owns; the caller reads the sink
// back once the transfer has ended. The request objects neither own nor delete their sink.
#pragma once

#include <windows.h>

#include <cstdint>
#include <list>
#include <string>

namespace ToolsInterface {

// A stdio-like byte stream. The operations mirror the run-time library's buffered file
// functions; the defaults of ClearError, Error and Flush suit streams that never fail that way.
class IMemFileOperation {
public:
    virtual ~IMemFileOperation() {}
    virtual bool IsDiskFile() = 0;
    virtual void ClearError() {}
    virtual bool Close() = 0;
    virtual int Eof() = 0;
    virtual int Error() { return 0; }
    virtual int Flush() { return 0; }
    virtual int GetChar() = 0;
    virtual int GetPos(std::uint64_t* position) = 0;
    virtual char* GetString(char* buffer, unsigned count) = 0;
    virtual bool Open() = 0;
    virtual int PutChar(int value) = 0;
    virtual int PutString(const char* text) = 0;
    virtual unsigned Read(void* destination, unsigned itemSize, unsigned itemCount) = 0;
    virtual int Seek(long offset, int origin) = 0;
    virtual int SetPos(const std::uint64_t* position) = 0;
    virtual long Tell() = 0;
    virtual unsigned Write(const void* source, unsigned itemSize, unsigned itemCount) = 0;
    virtual void Rewind() = 0;
};

// First base of every request object: the sink that receives the response body, assigned by
// the caller before Start.
class CSetOperation {
public:
    virtual ~CSetOperation() {}
    IMemFileOperation* m_pSink = nullptr;
};

// Progress report of a transfer: total bytes and bytes received so far, as decimal text.
typedef void (*HttpProgressFunc)(const std::string& total, const std::string& received);

// One HTTP transfer. Without a completion event Start runs the transfer on the calling thread
// and returns the implementation's result; with one, Start returns at once and the event is
// signalled when the transfer has ended. IsSucceeded tells the outcome afterwards.
class IHttpRequest {
public:
    virtual ~IHttpRequest() {}
    virtual int Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsSucceeded() = 0;
    virtual void SetUrl(const std::string& url) = 0;
    virtual void SetUserAgent(const std::string& userAgent) = 0;
    virtual void SetHeaders(std::list<std::string>& headers) = 0;
    virtual void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) = 0;
    virtual void SetCompletionEvent(HANDLE event) = 0;

    HttpProgressFunc m_pfnProgress = nullptr;
};

}  // namespace ToolsInterface
