/*
 * Checks how a login becomes a user record: reply text is parsed into a TUserInfo, a handover URL
 * is turned into the login parameter, and FetchUserInfo does both against a running service. The
 * parser tests work on local records. The fetch tests read the globals g_userInfo and
 * g_loginParam, which FetchUserInfo writes, so they reset or refill the record first instead of
 * counting on the order of tests. The registry tests at the end use a key of their own.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "client/core/UserInfo.h"
#include "tools/CryptoTools.h"
#include "tools/RegistryTools.h"
#include "tools/TextTools.h"

namespace {

// Each value set here differs from a default TUserInfo, so a test can tell a field left alone from
// one that was reset to empty or 0.
TUserInfo FilledRecord() {
    TUserInfo info;
    info.uid = "old";
    info.username = "previous user";
    info.box_page = "http://h/old";
    info.msg_num = 9;
    info.news.push_back({"http://h/n", "old news"});
    return info;
}

TEST(UserInfoReply, UnusableReply_LeavesTheRecordAsItWas) {
    // The first three are no complete JSON; the next four are valid JSON with an array, a string,
    // a number and null at the top, where only an object is accepted. The last nests 100000 arrays
    // and must be refused without using up the stack.
    const std::string replies[] = {
        "",
        "<html><body>502 Bad Gateway</body></html>",
        "{\"uid\":\"10001\",\"username\":\"cut",
        "[{\"uid\":\"10001\"}]",
        "\"just text\"",
        "42",
        "null",
        std::string(100000, '[') + std::string(100000, ']'),
    };
    for (const std::string& reply : replies) {
        TUserInfo info = FilledRecord();
        EXPECT_FALSE(ParseUserInfoReply(reply, info)) << reply.substr(0, 40);
        EXPECT_EQ(info.uid, "old");
        EXPECT_EQ(info.username, "previous user");
        EXPECT_EQ(info.msg_num, 9);
        EXPECT_EQ(info.news.size(), 1u);
    }
}

TEST(UserInfoReply, ParsedReply_ReplacesEveryFieldAndTheNews) {
    TUserInfo info = FilledRecord();
    // The u8 literals fix the reply's bytes as UTF-8 whatever the compiler's own character set.
    // From C++20 on they are char8_t text, which no longer converts to std::string.
    const std::string reply =
        u8"{\"uid\":\"10001\",\"username\":\"逍遥玩家\",\"user_level\":\"3\",\"user_jifen\":\"1200\","
        u8"\"itype\":\"7\",\"msg_num\":2,\"box_page\":\"http://h/box/hall?名=1\",\"game_url\":\"g\","
        u8"\"bbs_url\":\"b\",\"cdk_url\":\"c\",\"jifen_url\":\"j\",\"kefu_url\":\"k\",\"msg_url\":\"m\","
        u8"\"pay_url\":\"p\",\"index_url\":\"i\",\"account\":\"a\",\"questions\":\"q\","
        u8"\"news\":[{\"link\":\"http://h/news/1\",\"title\":\"开服公告\"},{\"link\":\"l2\",\"title\":\"t2\"}]}";
    ASSERT_TRUE(ParseUserInfoReply(reply, info));
    EXPECT_EQ(info.uid, "10001");
    EXPECT_EQ(info.username, WideToAnsi(L"逍遥玩家"));        // shown in the system code page
    EXPECT_EQ(info.box_page, u8"http://h/box/hall?名=1");     // kept byte for byte
    EXPECT_EQ(info.user_level, "3");
    EXPECT_EQ(info.user_jifen, "1200");
    EXPECT_EQ(info.itype, "7");
    EXPECT_EQ(info.msg_num, 2);
    EXPECT_EQ(info.game_url, "g");
    EXPECT_EQ(info.bbs_url, "b");
    EXPECT_EQ(info.cdk_url, "c");
    EXPECT_EQ(info.jifen_url, "j");
    EXPECT_EQ(info.kefu_url, "k");
    EXPECT_EQ(info.msg_url, "m");
    EXPECT_EQ(info.pay_url, "p");
    EXPECT_EQ(info.index_url, "i");
    EXPECT_EQ(info.account, "a");
    EXPECT_EQ(info.questions, "q");
    ASSERT_EQ(info.news.size(), 2u);
    EXPECT_EQ(info.news[0].link, "http://h/news/1");
    EXPECT_EQ(info.news[0].title, WideToAnsi(L"开服公告"));
    EXPECT_EQ(info.news[1].title, "t2");

    // A second login's reply without news leaves no news of the first.
    ASSERT_TRUE(ParseUserInfoReply("{\"uid\":\"10002\"}", info));
    EXPECT_EQ(info.uid, "10002");
    // Members absent from a good reply go back to empty or 0, so nothing of user 10001 is mixed
    // into the record of 10002.
    EXPECT_TRUE(info.username.empty());
    EXPECT_TRUE(info.box_page.empty());
    EXPECT_EQ(info.msg_num, 0);
    EXPECT_TRUE(info.news.empty());
}

// What one reply must leave in a record that started with uid "old", 9 messages and one news
// entry. An empty uid or a 0 here therefore shows a reset.
struct MemberCase {
    const char* reply;
    const char* uid;
    int msgNum;
    size_t newsCount;
};

TEST(UserInfoReply, MembersOfAnotherKind_ReadAsSafeValues) {
    // An odd member does not fail the parse. For uid, numbers and booleans become their text,
    // while null, objects and arrays give an empty string. msg_num takes only whole numbers that
    // fit an int: 2147483647 is kept, 2147483648 gives 0, and so do 1.5, true and the string "5".
    // In the last row the two objects among six entries count, even the one with a number as its
    // title and no link.
    const MemberCase cases[] = {
        {"{\"uid\":10001}", "10001", 0, 0},
        {"{\"uid\":true}", "true", 0, 0},
        {"{\"uid\":false}", "false", 0, 0},
        {"{\"uid\":null}", "", 0, 0},
        {"{\"uid\":{\"a\":1}}", "", 0, 0},
        {"{\"uid\":[\"10001\"]}", "", 0, 0},
        {"{\"msg_num\":\"5\"}", "", 0, 0},
        {"{\"msg_num\":2147483647}", "", 2147483647, 0},
        {"{\"msg_num\":-3}", "", -3, 0},
        {"{\"msg_num\":2147483648}", "", 0, 0},
        {"{\"msg_num\":99999999999999999999}", "", 0, 0},
        {"{\"msg_num\":1.5}", "", 0, 0},
        {"{\"msg_num\":true}", "", 0, 0},
        {"{\"news\":\"not a list\"}", "", 0, 0},
        {"{\"news\":{\"link\":\"l\"}}", "", 0, 0},
        {"{\"news\":[1,\"two\",null,[],{\"link\":\"l\"},{\"title\":5}]}", "", 0, 2},
    };
    for (const MemberCase& c : cases) {
        TUserInfo info = FilledRecord();
        ASSERT_TRUE(ParseUserInfoReply(c.reply, info)) << c.reply;
        EXPECT_EQ(info.uid, c.uid) << c.reply;
        EXPECT_EQ(info.msg_num, c.msgNum) << c.reply;
        EXPECT_EQ(info.news.size(), c.newsCount) << c.reply;
    }
}

struct LoginParamCase {
    const char* url;
    const char* uid;
    const char* token;
};

TEST(LoginParam, MakeLoginParam_TakesRawUidAndTokenFromTheUrl) {
    const LoginParamCase cases[] = {
        {"http://h/box/login/handover?uid=10001&token=abc123", "10001", "abc123"},  // token last
        {"http://h/box/login/handover?token=t0k&uid=7", "7", "t0k"},                // uid last
        {"http://h/x?uid=5&token=a%2Bb&next=1", "5", "a%2Bb"},                      // not decoded
        {"http://h/x?uid=&token=", "", ""},
        {"http://h/x?nothing=1", "", ""},
    };
    for (const LoginParamCase& c : cases) {
        // For the first URL this is "uid=10001&access=" followed by ScrambleParam of
        // "uid=10001&token=abc123". The uid comes before the token even when the URL has them the
        // other way round, and a missing one counts as empty.
        const std::string expected = std::string("uid=") + c.uid + "&access=" +
                                     ScrambleParam(std::string("uid=") + c.uid + "&token=" + c.token);
        EXPECT_EQ(MakeLoginParam(c.url), expected) << c.url;
    }
}

using TestSupport::LoginHandoverUrl;

// Whether the service received a user-data request with exactly this form body after since
// (other test programs may post too).
bool UserInfoRequestPosted(const std::string& body, long long since) {
    for (const TestSupport::LoggedRequest& r : TestSupport::LoggedRequests("/box/login/getUserInfoByUid", since))
        if (r.method == "POST" && r.body == body) return true;
    return false;
}

TEST(FetchUserInfo, LoginOnTheService_FillsTheRecordAndTheLoginParam) {
    const std::string url = LoginHandoverUrl("test", "test");
    ASSERT_NE(url.find("token="), std::string::npos) << url;
    // An empty record, so that the checks below cannot be met by what an earlier fetch left.
    g_userInfo = TUserInfo();
    // Read before the fetch: the log search takes only requests after this number, so a later
    // reading would miss the post.
    const long long seq = TestSupport::LogSequence();
    EXPECT_TRUE(FetchUserInfo(url));
    EXPECT_EQ(g_loginParam, MakeLoginParam(url));
    EXPECT_EQ(g_userInfo.uid, "10002");
    EXPECT_EQ(g_userInfo.username, "test");
    EXPECT_FALSE(g_userInfo.box_page.empty());
    EXPECT_FALSE(g_userInfo.news.empty());
    // The service received exactly the login parameter as the form body.
    EXPECT_TRUE(UserInfoRequestPosted(g_loginParam, seq));

    // A change of user to a player with a Chinese name.
    const std::string second = LoginHandoverUrl("%E5%BC%A0%E4%B8%89", "zhangsan");
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(FetchUserInfo(second));
    EXPECT_EQ(g_userInfo.uid, "10003");
    EXPECT_EQ(g_userInfo.username, WideToAnsi(L"张三"));
}

TEST(FetchUserInfo, RefusedOrFailedRequest_KeepsThePreviousUser) {
    const std::string url = LoginHandoverUrl("test", "test");
    ASSERT_FALSE(url.empty());
    ASSERT_TRUE(FetchUserInfo(url));
    const TUserInfo before = g_userInfo;

    // A token the service never issued: it refuses, the record stays.
    EXPECT_FALSE(FetchUserInfo(TestEnv::ServiceUrl("/box/login/handover?uid=10001&token=forged")));
    EXPECT_EQ(g_userInfo.uid, before.uid);
    EXPECT_EQ(g_userInfo.username, before.username);
    EXPECT_EQ(g_userInfo.news.size(), before.news.size());
    // The login parameter is the one of this (refused) login all the same.
    EXPECT_EQ(g_loginParam, MakeLoginParam(TestEnv::ServiceUrl("/box/login/handover?uid=10001&token=forged")));
}

class FirstLoginTest : public ::testing::Test {
protected:
    // Runs after each test, also after a failed ASSERT, so the next test finds no key although
    // both use the same one.
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }
    // The process id keeps test programs running at the same time out of each other's values.
    const std::wstring key = L"Software\\KelvoClientTest\\" + std::to_wstring(GetCurrentProcessId());
};

TEST_F(FirstLoginTest, CheckFirstLogin_WritesTheTimeOnlyOnce) {
    EXPECT_TRUE(CheckFirstLogin(key));
    std::wstring written;
    ASSERT_EQ(RegReadString(HKEY_CURRENT_USER, key, L"FirstLoginTime", written, 260), 1);
    ASSERT_EQ(written.size(), 19u);  // "YYYY-MM-DD hh:mm:ss"
    EXPECT_EQ(written[4], L'-');
    EXPECT_EQ(written[10], L' ');
    EXPECT_EQ(written[16], L':');
    EXPECT_FALSE(CheckFirstLogin(key));

    // Whatever text is there counts as the mark: it need not be a valid time, and CheckFirstLogin
    // must not overwrite it.
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, key, L"FirstLoginTime", L"any text"));
    EXPECT_FALSE(CheckFirstLogin(key));
    RegReadString(HKEY_CURRENT_USER, key, L"FirstLoginTime", written, 260);
    EXPECT_EQ(written, L"any text");

    // A reinstallation clears the key: the next login is a first one again.
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    EXPECT_TRUE(CheckFirstLogin(key));
}

TEST_F(FirstLoginTest, ReadInstallGid_GivesTheInstallersValueOrNothing) {
    EXPECT_EQ(ReadInstallGid(key), L"");
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, key, L"GID", L"1024"));
    EXPECT_EQ(ReadInstallGid(key), L"1024");
}

}  // namespace
