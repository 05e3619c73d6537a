/*
 * Builds the command line that starts the host program and proves that the URL comes back
 * unchanged when Windows splits it again. One test fixes the exact text, one sends awkward URLs
 * through CommandLineToArgvW, and one checks the escaping rule alone. Both directions must agree,
 * since a wrongly escaped quote or backslash would shift or merge the arguments.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "common/HostCommandLine.h"

namespace {

// The argument array is a single block, so one LocalFree releases it, after the strings are
// copied. A failed split gives an empty list, which the caller's size check reports.
std::vector<std::wstring> SplitLikeTheHost(const std::wstring& commandLine) {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(commandLine.c_str(), &count);
    std::vector<std::wstring> args;
    if (!argv) return args;
    for (int i = 0; i < count; ++i) args.emplace_back(argv[i]);
    LocalFree(argv);
    return args;
}

// Going through LONG_PTR extends the sign, so -2 stays -2 in a 64-bit handle.
HWND HandleOf(long value) { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(value)); }

TEST(HostCommandLine, BuildHostCommandLine_HasTheHostsFormat) {
    EXPECT_EQ(BuildHostCommandLine(L"C:\\Box\\Corvane.exe", L"http://h/p?a=1&b=2", HandleOf(66052)),
              L"\"C:\\Box\\Corvane.exe\" --url=\"http://h/p?a=1&b=2\" --pHwnd=66052");
    // The handle is written as a signed decimal number.
    EXPECT_EQ(BuildHostCommandLine(L"x.exe", L"u", HandleOf(-2)), L"\"x.exe\" --url=\"u\" --pHwnd=-2");
}

TEST(HostCommandLine, BuildHostCommandLine_UrlSurvivesCommandLineToArgvW) {
    const std::wstring longUrl = L"http://h/game/play?x=" + std::wstring(9000, L'a') + L"\"\\";
    const std::wstring urls[] = {
        L"http://h/game/play/5/2/?gname=%E4%B8%AD&sname=S1&username=u",
        L"",
        L"a b  c",
        L"say \"hi\"",
        L"\"",
        L"\"\"",
        L"ends with backslash\\",
        L"two backslashes\\\\",
        L"\\",
        L"\\\\\\",
        L"backslash then quote \\\" here",
        L"three backslashes then quote \\\\\\\"",
        L"C:\\path\\with spaces\\",
        L"mid\\dle\\\\back\\\\\\slashes",
        L"中文 路径\\\"",
        L"tab\there",
        longUrl,
    };
    const std::wstring host = L"C:\\Program Files\\Kelvo Box\\Corvane.exe";
    for (const std::wstring& url : urls) {
        const std::vector<std::wstring> args = SplitLikeTheHost(BuildHostCommandLine(host, url, HandleOf(1234)));
        // ASSERT leaves the test here, before args[0] to args[2] are read from a list that is too
        // short.
        ASSERT_EQ(args.size(), 3u) << std::string(url.begin(), url.end());
        EXPECT_EQ(args[0], host);
        EXPECT_EQ(args[1], L"--url=" + url) << args[1].size() << " vs " << url.size();
        EXPECT_EQ(args[2], L"--pHwnd=1234");
    }
}

// The closing quote is not part of the result, but backslashes at the end are doubled for it: two
// become four.
TEST(HostCommandLine, EscapeQuotedArgument_DoublesOnlyBackslashesBeforeQuotes) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"a\\b", L"a\\b"},            // a backslash before an ordinary character stays single
        {L"a\"b", L"a\\\"b"},
        {L"a\\\"b", L"a\\\\\\\"b"},    // one backslash before a quote: 2n+1 = 3
        {L"a\\", L"a\\\\"},            // before the closing quote: doubled
        {L"a\\\\", L"a\\\\\\\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeQuotedArgument(c.in), c.out);
}

}  // namespace
