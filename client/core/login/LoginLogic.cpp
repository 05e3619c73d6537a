#include "client/core/login/LoginLogic.h"

#include <wininet.h>

#include <climits>

#include "BuildSettings.h"
#include "tools/TextTools.h"

namespace {

bool Contains(const std::wstring& text, const wchar_t* part) {
    return *part && text.find(part) != std::wstring::npos;
}

bool RealConnectedState() {
    DWORD flags = 0;
    return ::InternetGetConnectedState(&flags, 0) != FALSE;
}

ConnectedStateProbe g_connectedStateProbe = &RealConnectedState;

LONG ClampedSum(LONG base, int from, int to) {
    long long value = static_cast<long long>(base) + (static_cast<long long>(to) - from);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<LONG>(value);
}

}  // namespace

bool IsLoginHandOverUrl(const std::wstring& url) {
    const CDuiString text(url);
    return !GetUrlQueryValue(text, L"uid").IsEmpty() && !GetUrlQueryValue(text, L"token").IsEmpty();
}

std::wstring LoginPageUrl(bool changeUser) {
    std::wstring url = std::wstring(BuildSettings::kServiceBaseW) + L"/box/login";
    if (changeUser) url += L"?changeuser=1";
    return url;
}

ELoginPageEvent ClassifyLoginNavigation(const std::wstring& url) {
    if (Contains(url, L"login")) return ELoginPageEvent::LoginPage;
    if (Contains(url, L"about:blank")) return ELoginPageEvent::Blank;
    return ELoginPageEvent::Other;
}

bool IsPartnerLoginRequest(const std::wstring& url) { return Contains(url, L"tencent") || Contains(url, L"sina"); }

EPartnerPageEvent ClassifyPartnerNavigation(const std::wstring& url, const std::wstring& qqDomain,
                                            const std::wstring& weiboDomain) {
    if (Contains(url, qqDomain.c_str()) || Contains(url, weiboDomain.c_str())) return EPartnerPageEvent::Show;
    if (Contains(url, L"about:blank")) return EPartnerPageEvent::Hide;
    return EPartnerPageEvent::Other;
}

POINT DraggedWindowOrigin(POINT origin, int x0, int y0, int x1, int y1) {
    return POINT{ClampedSum(origin.x, x0, x1), ClampedSum(origin.y, y0, y1)};
}

bool IsNetworkConnected() { return g_connectedStateProbe(); }

ConnectedStateProbe SetConnectedStateProbeForTesting(ConnectedStateProbe probe) {
    ConnectedStateProbe previous = g_connectedStateProbe;
    g_connectedStateProbe = probe ? probe : &RealConnectedState;
    return previous;
}
