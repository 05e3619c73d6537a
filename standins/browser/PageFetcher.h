// Fetches one page over HTTP with WinINet on a worker thread, following redirects as a browser
// does, and hands the outcome to the browser's thread through a FetchChannel (a queue plus a
// posted window message). A request cannot be aborted once sent: the browser drops outcomes it
// no longer waits for, and the channel outlives the browser until the last worker is done.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>

struct FetchRequest {
    unsigned serial = 0;
    std::wstring url;
    std::string method = "GET";
    std::string body;
    std::wstring headers;  // extra request headers, "Name: value\r\n" lines
};

struct FetchResult {
    unsigned serial = 0;
    bool transferred = false;  // a reply arrived (of whatever status)
    DWORD status = 0;          // HTTP status, or a WinINet error code when nothing arrived
    std::wstring finalUrl;     // after redirects
    std::string contentType;
    std::string body;
};

class FetchChannel {
public:
    FetchChannel(HWND target, UINT message) : m_target(target), m_message(message) {}
    void Close();
    void Deliver(FetchResult result);
    bool Take(FetchResult& result);

private:
    std::mutex m_lock;
    HWND m_target;
    UINT m_message;
    bool m_closed = false;
    std::deque<FetchResult> m_done;
};

// Starts the worker; false when no thread could be started (nothing will be delivered).
bool StartPageFetch(std::shared_ptr<FetchChannel> channel, FetchRequest request);
