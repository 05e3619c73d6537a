// The account parameter as the service stand-in reads it back (decoded, digest and sign checked
// with the build's sign key), the reading of the service's verdicts, and the play addresses.
#include <gtest/gtest.h>

#include <string>

#include "TestEnvironment.h"
#include "client/windows/accounts/AccountRequests.h"
#include "common/GameTabKey.h"
#include "tools/TextTools.h"

namespace {

// The account functions take texts in the system code page, so the Chinese names need one that
// holds those characters.
std::string Ansi(const wchar_t* text) { return WideToAnsi(text); }

// The stand-in's scoped account check, so that this program's requests are its own.
std::string CheckUrl(const std::string& param) {
    return MakeAccountCheckUrl(TestEnv::ServiceBase() + "/standin/scope/account-requests", param);
}

TEST(AccountParam, ServiceAcceptsEveryKnownAccountAndRefusesTheRest) {
    struct Case {
        std::string user;
        std::string password;
        std::string signKey;
        EServiceAnswer answer;
        std::wstring msg;
    } cases[] = {
        {"alt01", "alt01pass", "", EServiceAnswer::Accepted, L"验证成功"},
        {"test", "test", "", EServiceAnswer::Accepted, L"验证成功"},
        {Ansi(L"小号甲"), "jia123", "", EServiceAnswer::Accepted, L"验证成功"},
        {Ansi(L"逍遥玩家"), "123456", "", EServiceAnswer::Accepted, L"验证成功"},
        {"alt01", "wrong", "", EServiceAnswer::Refused, L"账号或密码错误"},
        {"nobody", "alt01pass", "", EServiceAnswer::Refused, L"账号或密码错误"},
        {"   ", "x", "", EServiceAnswer::Refused, L"账号或密码错误"},  // blanks are sent as they are
        {"alt01", "alt01pass", "0123456789abcdefg", EServiceAnswer::Refused, L"签名错误"},
    };
    for (const Case& c : cases) {
        // An empty signKey means the build's own key. The last case has a valid account but signs
        // with another key, so the refusal comes from the signature and not from the password.
        const std::string param = c.signKey.empty() ? MakeAccountParam(c.user, c.password)
                                                    : MakeAccountParamWithKey(c.user, c.password, c.signKey);
        TServiceVerdict verdict;
        // The reason is compared too, since a wrong password and a wrong signature are both
        // Refused.
        EXPECT_EQ(AskService(CheckUrl(param), verdict), c.answer) << c.user;
        EXPECT_EQ(verdict.msg, WideToAnsi(c.msg)) << c.user;
    }
}

TEST(AccountParam, Base64SignsTravelUnchanged) {
    // Among these parameters some Base64 texts hold "+", "/" or "="; the service reads them raw.
    bool sawSpecial = false;
    // Nine pairs, of which three belong together; parameters without a special character are
    // skipped.
    for (const char* user : {"alt01", "alt02", "test"}) {
        for (const char* password : {"alt01pass", "alt02pass", "test"}) {
            const std::string param = MakeAccountParam(user, password);
            if (param.find_first_of("+/=") == std::string::npos) continue;
            sawSpecial = true;
            // The parameter must stand in the address as it is: percent-encoding would turn + into
            // %2B and the text would not be found.
            EXPECT_NE(CheckUrl(param).find("?userpram=" + param), std::string::npos);
            TServiceVerdict verdict;
            // Mixed pairs such as alt01 with alt02pass are refused, so either verdict will do;
            // NoAnswer alone would show a parameter spoiled on the way.
            EXPECT_NE(AskService(CheckUrl(param), verdict), EServiceAnswer::NoAnswer) << param;
            EXPECT_EQ(verdict.msg.empty(), false);
        }
    }
    // Without this the test would pass even if no parameter held a special character and the loop
    // checked nothing.
    EXPECT_TRUE(sawSpecial);
}

TEST(ServiceVerdict, OnlyAReadableStatusOneAccepts) {
    struct Case {
        const char* name;
        int transfer;
        std::string body;
        EServiceAnswer answer;
        std::string msg;
    } cases[] = {
        {"accepted", 0, R"({"status":1,"msg":"ok"})", EServiceAnswer::Accepted, "ok"},
        {"refused with reason", 0, u8R"({"status":0,"msg":"账号或密码错误"})", EServiceAnswer::Refused,
         Ansi(L"账号或密码错误")},
        {"other status", 0, R"({"status":2})", EServiceAnswer::Refused, ""},
        {"empty object reads status 0", 0, "{}", EServiceAnswer::Refused, ""},
        {"status as text", 0, R"({"status":"1"})", EServiceAnswer::NoAnswer, ""},
        {"status as bool", 0, R"({"status":true})", EServiceAnswer::NoAnswer, ""},
        // A whole number no int holds reads as another kind; nothing throws.
        {"status out of range", 0, R"({"status":2147483648,"msg":"x"})", EServiceAnswer::NoAnswer, ""},
        {"msg as number", 0, R"({"status":0,"msg":5})", EServiceAnswer::NoAnswer, ""},
        {"HTML page", 0, "<html>502</html>", EServiceAnswer::NoAnswer, ""},
        {"empty body", 0, "", EServiceAnswer::NoAnswer, ""},
        {"failed transfer with a good part", 28, R"({"status":1})", EServiceAnswer::NoAnswer, ""},
    };
    for (const Case& c : cases) {
        // A fresh verdict for each case: for NoAnswer msg has to stay empty even where the body
        // holds one, as in the case of status 2147483648, one above the largest int.
        TServiceVerdict verdict;
        EXPECT_EQ(JudgeServiceReply(c.transfer, c.body, verdict), c.answer) << c.name;
        EXPECT_EQ(verdict.msg, c.msg) << c.name;
    }
}

TEST(PlayUrl, EncodesIdsAndNamesAndGivesTheAccountsTabKey) {
    TAccountInfo account;
    account.strUser = Ansi(L"小号 & 甲");
    account.strGameId = "1003";
    account.strGameName = Ansi(L"仙侠奇缘 & 问道");
    account.strServerId = "5";
    account.strServerName = Ansi(L"青云 5服");
    const std::string play = MakePlayUrl("http://h:1", "10/03", "5?x", "AB+/=");
    // A slash or question mark in an id is encoded, so 10/03 stays one path segment as 10%2F03;
    // the account parameter is left raw.
    EXPECT_EQ(play, "http://h:1/box/game/play/10%2F03/5%3Fx/true?playpram=AB+/=");

    const std::string tab = MakePlayTabUrl(MakePlayUrl("http://h:1", "1003", "5", "QUJD"), account);
    // The first gid in the address must be the account's own, so an & within a name has not opened
    // a parameter ahead of it.
    EXPECT_EQ(tab.find("&gid=1003&"), tab.find("&gid="));
    EXPECT_EQ(std::wstring(GameTabKeyFromUrl(CDuiString(AnsiToWide(tab))).GetData()),
              L"仙侠奇缘 & 问道-青云 5服-小号 & 甲");
}

}  // namespace
