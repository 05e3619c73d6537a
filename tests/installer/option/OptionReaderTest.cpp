/*
 * Runs a table of option texts through ReadOptionValue, which looks up an option by its name and
 * gives its value as text. Every row carries a label that is printed when it fails. The rows show
 * the rule: the value starts behind the first match of the name, ends before the next character
 * equal to the name's first one, and loses quotes and spaces at both ends.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "installer/option/OptionReader.h"

namespace {

// The length -1 converts the terminating zero too, so the returned string ends at the text's end.
std::string Gbk(const wchar_t* text) {
    char buffer[512] = {};
    WideCharToMultiByte(936, 0, text, -1, buffer, sizeof(buffer), nullptr, nullptr);
    return buffer;
}

struct OptionCase {
    const char* label;
    std::string text;
    std::string name;
    std::string expected;
};

const std::string kClientOptions = "/S /Dir=\"C:\\Games\\Box\\\" /AutoRun=1";

class OptionReaderTable : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionReaderTable, ReadOptionValue_GivesTheOptionsValue) {
    const OptionCase& c = GetParam();
    EXPECT_EQ(c.expected, ReadOptionValue(c.text, c.name)) << c.label;
}

// Traced for the row with forward slashes: behind /Dir= stands "C:/Games/Box", the scan stops at
// the first slash, and without its quote the rest is C: alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionReaderTable,
    testing::Values(
        OptionCase{"folder loses its quotes, keeps its backslash", kClientOptions, "/Dir=", "C:\\Games\\Box\\"},
        OptionCase{"number option", kClientOptions, "/AutoRun=", "1"},
        OptionCase{"flag is cut at the next option's slash", kClientOptions, "/S", ""},
        OptionCase{"name in another case is not found", kClientOptions, "/dir=", ""},
        OptionCase{"missing option", kClientOptions, "/Lang=", ""},
        OptionCase{"empty name", kClientOptions, "", ""},
        OptionCase{"empty text", "", "/Dir=", ""},
        OptionCase{"value with the name's first character ends before it", "/S /Dir=\"C:/Games/Box\" /AutoRun=0",
                   "/Dir=", "C:"},
        OptionCase{"last option runs to the end, trailing quotes and spaces go", "/AutoRun=1 /Dir=\" D:\\x\\\"  ",
                   "/Dir=", "D:\\x\\"},
        OptionCase{"value of only quotes and spaces", "/Dir=\" \" \" /S", "/Dir=", ""},
        OptionCase{"first occurrence wins, even inside an earlier value", "/Name=\"a/Dir=b\" /Dir=c", "/Dir=", "b"},
        OptionCase{"name found at the very end gives nothing", "/S /Dir=", "/Dir=", ""},
        OptionCase{"Chinese folder in the system code page",
                   Gbk(L"/S /Dir=\"C:\\Program Files\\Kelvo游戏盒子\\\" /AutoRun=0"), "/Dir=",
                   Gbk(L"C:\\Program Files\\Kelvo游戏盒子\\")}));

}  // namespace
