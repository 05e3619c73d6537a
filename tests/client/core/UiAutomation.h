// Test helpers that drive windows the way a person (or an accessibility tool) would: find a
// window, press and fill the elements of a page or skin by name through accessibility, pump
// messages while waiting, and read the service stand-in's request log.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <functional>
#include <string>
#include <vector>

namespace UiTest {

// Pumps this thread's messages until done() or the time-out; true when done() became true.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
void Pump(DWORD ms);

// The first descendant window of that class (or null).
HWND FindDescendant(HWND parent, const wchar_t* className);
// Every visible or hidden top-level window with this class and title, of any process.
std::vector<HWND> TopLevelWindows(const wchar_t* className, const wchar_t* title);

// Accessibility of a window's client area: the child named `name` (element id of a page, control
// name of a skin). False when there is none or the action failed.
bool ClickByName(HWND window, const std::wstring& name);
bool FillByName(HWND window, const std::wstring& name, const std::wstring& value);
std::wstring ValueByName(HWND window, const std::wstring& name);
bool HasChildNamed(HWND window, const std::wstring& name);

// Requests the service stand-in logged after sequence number `since` for exactly this path, as
// (method, body) pairs, and the current last sequence number.
struct LoggedRequest {
    std::string method;
    std::string body;
    std::string query;
    std::string userAgent;
};
std::vector<LoggedRequest> LoggedRequests(const std::string& path, long long since);
// The same, only those whose body begins with bodyPrefix (tests running at the same time post to
// the same paths).
std::vector<LoggedRequest> LoggedPosts(const std::string& path, long long since, const std::string& bodyPrefix);
// Only the requests a browser control made (other test programs fetch pages with other clients).
std::vector<LoggedRequest> LoggedPageLoads(const std::string& path, long long since);
long long LogSequence();
// A plain GET or form POST to the stand-in: status and body.
int HttpRequest(const std::string& method, const std::string& path, const std::string& body, std::string* reply);

}  // namespace UiTest
