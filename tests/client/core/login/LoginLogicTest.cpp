// The login windows' decisions that need no window, as tables.
#include <gtest/gtest.h>

#include <climits>

#include "BuildSettings.h"
#include "client/core/login/LoginLogic.h"

namespace {

TEST(LoginHandOver, NeedsANonEmptyUidAndANonEmptyToken) {
    const struct {
        const wchar_t* url;
        bool handOver;
    } cases[] = {
        {L"http://h/box/login/handover?uid=10001&token=abc", true},
        {L"http://h/box/login/handover?token=abc&uid=10001", true},
        {L"http://h/x?a=1&uid=%E7%8E%A9&token=t6#frag", true},
        {L"http://h/box/login/handover?uid=10001&token=", false},
        {L"http://h/box/login/handover?uid=&token=abc", false},
        {L"http://h/box/login/handover?uid=10001", false},
        {L"http://h/box/login/handover?token=abc", false},
        {L"http://h/box/login", false},
        {L"about:blank", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsLoginHandOverUrl(c.url), c.handOver) << std::wstring(c.url).size();
}

TEST(LoginPage, IsTheServicesLoginPathWithTheChangeUserQueryOnlyWhenAsked) {
    const std::wstring base = BuildSettings::kServiceBaseW;
    EXPECT_EQ(LoginPageUrl(false), base + L"/box/login");
    EXPECT_EQ(LoginPageUrl(true), base + L"/box/login?changeuser=1");
}

TEST(LoginPage, CompletedNavigationsShowHideOrLeaveTheWindow) {
    const struct {
        const wchar_t* url;
        ELoginPageEvent event;
    } cases[] = {
        {L"http://h/box/login", ELoginPageEvent::LoginPage},
        {L"http://h/box/login/check", ELoginPageEvent::LoginPage},
        {L"http://h/box/Login", ELoginPageEvent::Other},  // case-sensitive
        {L"about:blank", ELoginPageEvent::Blank},
        {L"http://h/box/hall", ELoginPageEvent::Other},
        {L"", ELoginPageEvent::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyLoginNavigation(c.url), c.event);
}

TEST(LoginPopup, OpensOnlyForTencentOrSinaAddresses) {
    const struct {
        const wchar_t* url;
        bool partner;
    } cases[] = {
        {L"http://h/partner/tencent/graph.qq.com/authorize", true},
        {L"http://h/partner/sina/api.weibo.com/authorize", true},
        {L"http://h/partner/Tencent/x", false},
        {L"http://h/box/login/box_reg", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPartnerLoginRequest(c.url), c.partner);
}

TEST(LoginPopup, ShowsOnPartnerPagesHidesOnBlankAndIgnoresOthers) {
    const struct {
        const wchar_t* url;
        const wchar_t* qq;
        const wchar_t* weibo;
        EPartnerPageEvent event;
    } cases[] = {
        {L"http://h/partner/tencent/graph.qq.com/authorize", L"graph.qq.com", L"api.weibo.com", EPartnerPageEvent::Show},
        {L"http://h/partner/sina/api.weibo.com/confirm", L"graph.qq.com", L"api.weibo.com", EPartnerPageEvent::Show},
        {L"http://h/partner/tencent/GRAPH.QQ.COM/authorize", L"graph.qq.com", L"api.weibo.com", EPartnerPageEvent::Other},
        {L"about:blank", L"graph.qq.com", L"api.weibo.com", EPartnerPageEvent::Hide},
        {L"http://h/elsewhere", L"graph.qq.com", L"api.weibo.com", EPartnerPageEvent::Other},
        // An empty domain setting marks no page as a partner page.
        {L"http://h/elsewhere", L"", L"", EPartnerPageEvent::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyPartnerNavigation(c.url, c.qq, c.weibo), c.event);
}

TEST(LoginDrag, MovesByTheDifferenceOfThePagesPoints) {
    const struct {
        int x0, y0, x1, y1;
        POINT expected;
    } cases[] = {
        {10, 10, 25, 5, {115, 95}},
        {3, 3, 3, 3, {100, 100}},
        {0, 0, 0, 0, {100, 100}},
        {-5, 20, 5, 0, {110, 80}},
        {INT_MIN, 0, INT_MAX, 0, {INT_MAX, 100}},
        {INT_MAX, INT_MAX, INT_MIN, INT_MIN, {INT_MIN, INT_MIN}},
    };
    for (const auto& c : cases) {
        POINT p = DraggedWindowOrigin(POINT{100, 100}, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}

TEST(NetworkProbe, CanBeReplacedForTestingAndRestored) {
    auto offline = []() { return false; };
    ConnectedStateProbe previous = SetConnectedStateProbeForTesting(offline);
    EXPECT_FALSE(IsNetworkConnected());
    SetConnectedStateProbeForTesting(nullptr);
    EXPECT_TRUE(IsNetworkConnected());  // Wine always answers connected
    SetConnectedStateProbeForTesting(previous);
}

}  // namespace
