/*
 * Drives a window from test code and reads back what an HTTP service logged. Controls are looked
 * up by accessible name, and the child id found is then used to click, fill or read them. The pump
 * functions keep the calling thread's messages moving while a test waits. The log functions go
 * through HttpRequest and narrow the parsed entries by method, body prefix or user agent.
 */
#include "UiAutomation.h"

#include <wininet.h>
#include <wrl/client.h>

#include <json/json.h>

#include <memory>

#include "TestEnvironment.h"

using Microsoft::WRL::ComPtr;

namespace UiTest {

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0. The clock is read only between passes, so a slow handler can overrun the limit.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction survives the tick counter wrapping: start 0xFFFFFFF0 and now 0x10
        // give 0x20, which is 32 ms.
        if (GetTickCount() - start > timeoutMs) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Wakes on new input or after 20 ms, so a condition changed by another thread without a
        // message is still noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

void Pump(DWORD ms) {
    PumpUntil([]() { return false; }, ms);
}

namespace {
struct DescendantSearch {
    const wchar_t* cls;
    HWND found;
};
BOOL CALLBACK MatchDescendant(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<DescendantSearch*>(lp);
    wchar_t cls[128] = {};
    GetClassNameW(hwnd, cls, 128);
    if (wcscmp(cls, s->cls) == 0) {
        s->found = hwnd;
        // Returning FALSE stops the enumeration, so the first match is kept.
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND FindDescendant(HWND parent, const wchar_t* className) {
    DescendantSearch search = {className, nullptr};
    // EnumChildWindows with a null parent would walk the top-level windows instead, hence the
    // guard.
    if (parent) EnumChildWindows(parent, &MatchDescendant, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Each search resumes behind the previous hit until none is left. A null class or title matches
// any window.
std::vector<HWND> TopLevelWindows(const wchar_t* className, const wchar_t* title) {
    std::vector<HWND> found;
    HWND after = nullptr;
    while ((after = FindWindowExW(nullptr, after, className, title)) != nullptr) found.push_back(after);
    return found;
}

namespace {

ComPtr<IAccessible> AccessibleOf(HWND window) {
    ComPtr<IAccessible> acc;
    if (window)
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   reinterpret_cast<void**>(acc.GetAddressOf()));
    return acc;
}

// Child ids start at 1 because 0 means the object itself, which leaves 0 free to signal "not
// found". With duplicate names the lowest id wins.
long ChildNamed(IAccessible* acc, const std::wstring& name) {
    if (!acc) return 0;
    long count = 0;
    acc->get_accChildCount(&count);
    for (long i = 1; i <= count; ++i) {
        VARIANT child;
        child.vt = VT_I4;
        child.lVal = i;
        BSTR text = nullptr;
        // A success code can still come with a null name, so both are checked.
        if (SUCCEEDED(acc->get_accName(child, &text)) && text) {
            const bool match = name == text;
            SysFreeString(text);
            if (match) return i;
        }
    }
    return 0;
}

VARIANT ChildVariant(long id) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::string HttpBase() { return TestEnv::ServiceBase(); }

}  // namespace

bool ClickByName(HWND window, const std::wstring& name) {
    ComPtr<IAccessible> acc = AccessibleOf(window);
    long child = ChildNamed(acc.Get(), name);
    // A null acc makes ChildNamed return 0, and the short circuit then keeps it from being
    // dereferenced.
    return child && acc->accDoDefaultAction(ChildVariant(child)) == S_OK;
}

bool FillByName(HWND window, const std::wstring& name, const std::wstring& value) {
    ComPtr<IAccessible> acc = AccessibleOf(window);
    long child = ChildNamed(acc.Get(), name);
    if (!child) return false;
    BSTR text = SysAllocString(value.c_str());
    HRESULT hr = acc->put_accValue(ChildVariant(child), text);
    // An input BSTR stays owned by the caller, so it is freed whether or not the call succeeded.
    SysFreeString(text);
    return hr == S_OK;
}

std::wstring ValueByName(HWND window, const std::wstring& name) {
    ComPtr<IAccessible> acc = AccessibleOf(window);
    long child = ChildNamed(acc.Get(), name);
    // The marker lets a test tell a missing control from one whose value is empty.
    if (!child) return L"<none>";
    BSTR value = nullptr;
    std::wstring out;
    if (SUCCEEDED(acc->get_accValue(ChildVariant(child), &value)) && value) out.assign(value, SysStringLen(value));
    SysFreeString(value);
    return out;
}

bool HasChildNamed(HWND window, const std::wstring& name) {
    ComPtr<IAccessible> acc = AccessibleOf(window);
    return ChildNamed(acc.Get(), name) != 0;
}

// Returns the HTTP status, or 0 if the request could not be sent, in which case reply is left
// untouched. Error statuses still fill reply with the response body.
int HttpRequest(const std::string& method, const std::string& path, const std::string& body, std::string* reply) {
    const std::string url = HttpBase() + path;
    HINTERNET net = InternetOpenA("kelvo-test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!net) return 0;
    URL_COMPONENTSA parts = {sizeof(parts)};
    char host[256] = {}, object[2048] = {};
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof(host);
    parts.lpszUrlPath = object;
    parts.dwUrlPathLength = sizeof(object);
    int status = 0;
    if (InternetCrackUrlA(url.c_str(), 0, 0, &parts)) {
        HINTERNET conn = InternetConnectA(net, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
        HINTERNET req = conn ? HttpOpenRequestA(conn, method.c_str(), object, nullptr, nullptr, nullptr,
                                                INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0)
                             : nullptr;
        const char* headers = "Content-Type: application/x-www-form-urlencoded\r\n";
        // A header length of -1 tells WinINet to measure the null-terminated string itself.
        if (req && HttpSendRequestA(req, method == "POST" ? headers : nullptr, method == "POST" ? -1L : 0,
                                    const_cast<char*>(body.data()), static_cast<DWORD>(body.size()))) {
            DWORD code = 0, len = sizeof(code);
            HttpQueryInfoA(req, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &len, nullptr);
            status = static_cast<int>(code);
            std::string text;
            char buf[4096];
            // A successful read of zero bytes marks the end of the response.
            DWORD got = 0;
            while (InternetReadFile(req, buf, sizeof(buf), &got) && got) text.append(buf, got);
            if (reply) *reply = text;
        }
        if (req) InternetCloseHandle(req);
        if (conn) InternetCloseHandle(conn);
    }
    InternetCloseHandle(net);
    return status;
}

long long LogSequence() {
    std::string text;
    if (HttpRequest("GET", "/__log/seq", "", &text) != 200) return 0;
    return std::atoll(text.c_str());
}

// A failed request, a status other than 200, malformed JSON and a non-array root all give an empty
// list, just like a log without entries.
std::vector<LoggedRequest> LoggedRequests(const std::string& path, long long since) {
    std::vector<LoggedRequest> out;
    std::string text;
    if (HttpRequest("GET", "/__log?path=" + path + "&since=" + std::to_string(since), "", &text) != 200) return out;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isArray()) return out;
    for (const Json::Value& entry : root) {
        LoggedRequest r;
        r.method = entry.get("method", "").asString();
        // Missing or non-string fields become empty strings, as asString would throw on an object
        // or array.
        r.body = entry["body"].isString() ? entry["body"].asString() : std::string();
        r.query = entry["query"].isString() ? entry["query"].asString() : std::string();
        const Json::Value& headers = entry["headers"];
        if (headers.isObject() && headers["User-Agent"].isString()) r.userAgent = headers["User-Agent"].asString();
        out.push_back(r);
    }
    return out;
}

std::vector<LoggedRequest> LoggedPosts(const std::string& path, long long since, const std::string& bodyPrefix) {
    std::vector<LoggedRequest> out;
    for (const LoggedRequest& r : LoggedRequests(path, since)) {
        // An empty prefix accepts every POST. A body shorter than the prefix compares unequal, so
        // "a=" does not match "a=1".
        if (r.method == "POST" && r.body.compare(0, bodyPrefix.size(), bodyPrefix) == 0) out.push_back(r);
    }
    return out;
}

std::vector<LoggedRequest> LoggedPageLoads(const std::string& path, long long since) {
    std::vector<LoggedRequest> out;
    for (const LoggedRequest& r : LoggedRequests(path, since)) {
        // The user agent alone decides here; the method is not checked.
        if (r.userAgent.find("MSIE") != std::string::npos) out.push_back(r);
    }
    return out;
}

}  // namespace UiTest
