// The integer reader every JSON reply of the client goes through: numbers outside int's range,
// fractions and other kinds never throw and never read as a value.
#include <gtest/gtest.h>

#include <string>

#include "client/core/JsonReply.h"

namespace {

TEST(JsonReply, IntMemberReadsOnlyWholeNumbersInsideTheRange) {
    struct Case {
        const char* reply;
        EJsonInt read;
        int value;  // after the read; 77 when untouched
    } cases[] = {
        {R"({"status":1})", EJsonInt::Read, 1},
        {R"({"status":-3})", EJsonInt::Read, -3},
        {R"({"status":2147483647})", EJsonInt::Read, 2147483647},
        {R"({"status":-2147483648})", EJsonInt::Read, -2147483647 - 1},
        {R"({"status":1.0})", EJsonInt::Read, 1},
        // Outside the range: jsoncpp's asInt would throw on these.
        {R"({"status":2147483648})", EJsonInt::OtherKind, 77},
        {R"({"status":-2147483649})", EJsonInt::OtherKind, 77},
        {R"({"status":4294967297})", EJsonInt::OtherKind, 77},
        {R"({"status":18446744073709551615})", EJsonInt::OtherKind, 77},
        {R"({"status":99999999999999999999})", EJsonInt::OtherKind, 77},
        {R"({"status":1e300})", EJsonInt::OtherKind, 77},
        {R"({"status":2147483648.0})", EJsonInt::OtherKind, 77},
        {R"({"status":1.5})", EJsonInt::OtherKind, 77},
        {R"({"status":"1"})", EJsonInt::OtherKind, 77},
        {R"({"status":true})", EJsonInt::OtherKind, 77},
        {R"({"status":[1]})", EJsonInt::OtherKind, 77},
        {R"({"status":{"v":1}})", EJsonInt::OtherKind, 77},
        {R"({"status":null})", EJsonInt::OtherKind, 77},
        {R"({"other":1})", EJsonInt::Absent, 77},
        {R"([{"status":1}])", EJsonInt::Absent, 77},
        {R"(1)", EJsonInt::Absent, 77},
    };
    for (const auto& c : cases) {
        Json::Value root;
        ASSERT_TRUE(ParseJsonText(c.reply, root)) << c.reply;
        int value = 77;
        EXPECT_EQ(JsonIntMember(root, "status", value), c.read) << c.reply;
        EXPECT_EQ(value, c.value) << c.reply;
    }
}

}  // namespace
