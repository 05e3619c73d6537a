#include "PageFetcher.h"

#include <wininet.h>

#include <thread>
#include <vector>

#include "ComBase.h"
#include "tools/system/ScopedHandle.h"

namespace {

constexpr size_t kMaxPageBytes = 16 * 1024 * 1024;  // larger bodies are cut: a page, not a download

std::string QueryHeaderText(HINTERNET request, DWORD info) {
    char buffer[1024];
    DWORD size = sizeof(buffer) - 1;
    if (!HttpQueryInfoA(request, info, buffer, &size, nullptr)) return std::string();
    return std::string(buffer, size);
}

void Fetch(const FetchRequest& req, FetchResult& out) {
    out.serial = req.serial;
    out.finalUrl = req.url;
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    wchar_t host[512] = {}, path[8192] = {}, extra[8192] = {};
    parts.lpszHostName = host;
    parts.dwHostNameLength = 512;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = 8192;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = 8192;
    if (!InternetCrackUrlW(req.url.c_str(), static_cast<DWORD>(req.url.size()), 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
        out.status = ERROR_INTERNET_INVALID_URL;
        return;
    }
    std::wstring object = std::wstring(path) + extra;
    size_t hash = object.find(L'#');  // the fragment never goes on the wire
    if (hash != std::wstring::npos) object.resize(hash);
    if (object.empty()) object = L"/";

    CScopedInternetHandle session(InternetOpenW(L"Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0)",
                                                INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) { out.status = GetLastError(); return; }
    DWORD timeout = 30000;
    InternetSetOptionW(session.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
    InternetSetOptionW(session.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof(timeout));
    InternetSetOptionW(session.Get(), INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof(timeout));
    CScopedInternetHandle connection(InternetConnectW(session.Get(), host, parts.nPort, nullptr, nullptr,
                                                      INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) { out.status = GetLastError(); return; }
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    std::wstring verb(req.method.begin(), req.method.end());
    const wchar_t* accept[] = {L"*/*", nullptr};
    CScopedInternetHandle request(HttpOpenRequestW(connection.Get(), verb.c_str(), object.c_str(), nullptr, nullptr,
                                                   accept, flags, 0));
    if (!request) { out.status = GetLastError(); return; }
    BOOL sent = HttpSendRequestW(request.Get(), req.headers.empty() ? nullptr : req.headers.c_str(),
                                 req.headers.empty() ? 0 : static_cast<DWORD>(req.headers.size()),
                                 req.body.empty() ? nullptr : const_cast<char*>(req.body.data()),
                                 static_cast<DWORD>(req.body.size()));
    if (!sent) { out.status = GetLastError(); return; }
    DWORD status = 0, size = sizeof(status);
    HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
    out.status = status;
    out.transferred = true;
    out.contentType = QueryHeaderText(request.Get(), HTTP_QUERY_CONTENT_TYPE);
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read) || read == 0)
            break;
        out.body.append(buffer.data(), read);
        if (out.body.size() >= kMaxPageBytes) break;
    }
    wchar_t finalUrl[8192] = {};
    DWORD urlSize = sizeof(finalUrl);
    if (InternetQueryOptionW(request.Get(), INTERNET_OPTION_URL, finalUrl, &urlSize) && finalUrl[0])
        out.finalUrl = finalUrl;
}

}  // namespace

void FetchChannel::Close() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_closed = true;
    m_done.clear();
}

void FetchChannel::Deliver(FetchResult result) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_closed) return;
    m_done.push_back(std::move(result));
    PostMessageW(m_target, m_message, 0, 0);
}

bool FetchChannel::Take(FetchResult& result) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_done.empty()) return false;
    result = std::move(m_done.front());
    m_done.pop_front();
    return true;
}

bool StartPageFetch(std::shared_ptr<FetchChannel> channel, FetchRequest request) {
    ++g_liveObjects;
    try {
        std::thread([channel, request]() {
            FetchResult result;
            Fetch(request, result);
            channel->Deliver(std::move(result));
            --g_liveObjects;
        }).detach();
    } catch (...) {
        --g_liveObjects;
        return false;
    }
    return true;
}
