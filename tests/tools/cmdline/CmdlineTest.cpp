/*
 * Checks the cmdline parser at two levels. The in-process tests build a fresh parser for nearly
 * every argument list, mostly with the shared host options, then compare the parse result, stored
 * values, error text, usage text and exit decision. The process tests start the probe program with
 * its output redirected into pipes, since parse_check may end the process that calls it. Strings
 * handed to the parser are in the ANSI code page, so non-ASCII text goes through WideToAnsi on
 * both the input and the expected side.
 */
#include "tools/cmdline/cmdline.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "tools/ScopedHandle.h"
#include "tools/TextTools.h"

namespace {

// The tab host's options.
void DefineHostOptions(cmdline::parser& p) {
    // The fourth argument makes the option required, so its absence gives "need option: --url"
    // instead of a silent fall back to the default.
    p.add<std::string>("url", 'u', "web game url", true, "");
    p.add<int>("pHwnd", 'p', "parent hwnd", true, 0);
}

TEST(Cmdline, AcceptsLongShortEqualsAndSeparateValueForms) {
    // The value itself holds '=' and '&', so only the first '=' after the option name may separate
    // name from value.
    const std::string url = "http://127.0.0.1/game?gname=" + WideToAnsi(L"\u4e2d") + "&x=1";
    const std::vector<std::vector<std::string>> argLists = {
        {"Corvane.exe", "--url=" + url, "--pHwnd=1234"},
        {"Corvane.exe", "--url", url, "--pHwnd", "1234"},
        {"Corvane.exe", "-u", url, "-p", "1234"},
        {"Corvane.exe", "-u" + url, "-p1234"},
        {"Corvane.exe", "--pHwnd=1234", "--url=" + url},
    };
    for (const auto& args : argLists) {
        cmdline::parser p;
        DefineHostOptions(p);
        ASSERT_TRUE(p.parse(args)) << p.error();
        EXPECT_EQ(p.get<std::string>("url"), url);
        EXPECT_EQ(p.get<int>("pHwnd"), 1234);
        EXPECT_TRUE(p.exist("url"));
        EXPECT_EQ(p.error(), "");
    }
}

// The whole message is compared. An option is named as it was typed when it is unknown or lacks
// its value, so "-p" at the end is reported as "-p", while a missing required option is named by
// its long form.
TEST(Cmdline, ErrorsNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"host", "--pHwnd=5"}, "need option: --url"},
        {{"host", "--url=x"}, "need option: --pHwnd"},
        {{"host", "--url=x", "--pHwnd=12ab"}, "invalid value for option --pHwnd: 12ab"},
        {{"host", "--url=x", "--pHwnd="}, "invalid value for option --pHwnd: "},
        {{"host", "--url=x", "--pHwnd=99999999999"}, "invalid value for option --pHwnd: 99999999999"},
        {{"host", "--url=x", "--pHwnd=5", "--color=red"}, "unknown option: --color"},
        {{"host", "--url=x", "--pHwnd=5", "-z"}, "unknown option: -z"},
        {{"host", "--pHwnd=5", "--url"}, "option needs a value: --url"},
        {{"host", "--url=x", "-p"}, "option needs a value: -p"},
        {{"host", "--url=a", "--url=b", "--pHwnd=5"}, "option given twice: --url"},
    };
    for (const Case& c : cases) {
        cmdline::parser p;
        DefineHostOptions(p);
        EXPECT_FALSE(p.parse(c.args)) << c.error;
        EXPECT_EQ(p.error(), c.error);
    }
}

// The entire text must be one signed decimal number that fits an int: 2147483647 passes and
// 2147483648 fails, as do blanks on either side. 65538 needs more than 16 bits, so a value cut to
// a short would show up as 2.
TEST(Cmdline, IntegerValuesAreWholeDecimalNumbersInRange) {
    struct Case {
        const char* text;
        bool ok;
        // Compared only when ok is true; the 0 in the failing rows is a filler.
        int value;
    } cases[] = {
        {"0", true, 0},           {"65538", true, 65538},     {"-7", true, -7},
        {"+7", true, 7},          {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"0x10", false, 0},         {" 5", false, 0},
        {"5 ", false, 0},         {"-", false, 0},            {"1.5", false, 0},
    };
    for (const Case& c : cases) {
        cmdline::parser p;
        DefineHostOptions(p);
        const bool ok = p.parse(std::vector<std::string>{"host", "--url=u", std::string("--pHwnd=") + c.text});
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok) {
            EXPECT_EQ(p.get<int>("pHwnd"), c.value) << c.text;
        }
    }
}

TEST(Cmdline, OptionalOptionKeepsDefaultAndEmptyValueIsAValue) {
    cmdline::parser p;
    p.add<std::string>("shortcut", 0, "game shortcut", false, "");
    ASSERT_TRUE(p.parse(std::vector<std::string>{"Lantrel.exe"}));
    EXPECT_FALSE(p.exist("shortcut"));
    EXPECT_EQ(p.get<std::string>("shortcut"), "");
    // The value contains further '=' and '|' characters and ends in "||"; all of it must come back
    // unchanged.
    const std::string value = "gid=12|sid=3|gName=" + WideToAnsi(L"\u4e2d") + "|sName=s|user=u||";
    ASSERT_TRUE(p.parse(std::vector<std::string>{"Lantrel.exe", "--shortcut=" + value}));
    EXPECT_EQ(p.get<std::string>("shortcut"), value);

    cmdline::parser host;
    DefineHostOptions(host);
    // An empty value satisfies a required string option, whereas "--pHwnd=" is rejected because an
    // int needs digits.
    ASSERT_TRUE(host.parse(std::vector<std::string>{"host", "--url=", "--pHwnd=5"}));
    EXPECT_EQ(host.get<std::string>("url"), "");
}

TEST(Cmdline, CommandLineTextIsSplitLikeCommandLineToArgvW) {
    // The C++ escapes hide the real text. The second line holds "a\"b", which yields a"b; the
    // third ends in two backslashes and a closing quote, which yields C:\dir\; the last has three
    // backslashes before a quote, which yield one backslash and a literal quote.
    const std::wstring lines[] = {
        L"\"C:\\Program Files\\Box\\Corvane.exe\" --url=\"http://h/p?a=1&b=\u4e2d \u6587\" --pHwnd=65538",
        L"prog --url=\"a\\\"b\" --pHwnd=1",
        L"prog --url=\"C:\\dir\\\\\" --pHwnd=1",
        L"prog  \t --url=plain   -p 3",
        L"prog --url=\"\" --pHwnd=0",
        L"prog --url=a\\\\\\\"b --pHwnd=0",
    };
    for (const std::wstring& line : lines) {
        int count = 0;
        LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(argv, nullptr);
        std::vector<std::string> expected;
        for (int i = 1; i < count; ++i)
            expected.push_back(WideToAnsi(argv[i]));
        // The array and its strings share one allocation, so they are copied into expected before
        // this call.
        LocalFree(argv);
        // Here the text is converted first and split afterwards, while expected was split first
        // and converted afterwards; both orders must agree.
        std::vector<std::string> split = cmdline::split_command_line(WideToAnsi(line));
        // Erasing the first element of an empty vector is undefined, so the test stops here in
        // that case.
        ASSERT_FALSE(split.empty());
        split.erase(split.begin());  // the program name follows other rules
        EXPECT_EQ(split, expected) << line;

        cmdline::parser p;
        DefineHostOptions(p);
        EXPECT_TRUE(p.parse(WideToAnsi(line))) << p.error();
    }
}

TEST(Cmdline, UsageListsOptionsWithDescriptionsAndHelp) {
    cmdline::parser p;
    DefineHostOptions(p);
    p.add("help", '?', "print this message");
    // The result is ignored because the required options are missing. The call supplies the
    // program name, which usage shows without its folder.
    p.parse(std::vector<std::string>{"C:\\Box\\Corvane.exe"});
    const std::string usage = p.usage();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(usage.rfind("usage: Corvane.exe --url=string --pHwnd=int [options] ...\n", 0), 0u) << usage;
    for (const char* part : {"-u, --url", "web game url (string)", "-p, --pHwnd", "parent hwnd (int)", "-?, --help",
                             "print this message\n"})
        EXPECT_NE(usage.find(part), std::string::npos) << part << "\n" << usage;

    cmdline::parser optional;
    optional.add<std::string>("shortcut", 0, "game shortcut", false, "");
    optional.add<int>("count", 'c', "count", false, 3);
    EXPECT_NE(optional.usage().find("game shortcut (string [=])"), std::string::npos) << optional.usage();
    EXPECT_NE(optional.usage().find("count (int [=3])"), std::string::npos) << optional.usage();
}

TEST(Cmdline, CheckTextDecidesUsageErrorOrGoOn) {
    struct Case {
        std::vector<std::string> args;
        int code;
        bool printsUsage;
        const char* firstLine;
    } cases[] = {
        {{"host"}, 0, true, "usage: "},
        {{"host", "--help"}, 0, true, "usage: "},
        {{"host", "-?"}, 0, true, "usage: "},
        {{"host", "--url=x", "--help"}, 0, true, "usage: "},
        {{"host", "--pHwnd=5"}, 1, true, "need option: --url"},
        {{"host", "--bogus"}, 1, true, "unknown option: --bogus"},
        {{"host", "--url=x", "--pHwnd=7"}, 0, false, ""},
    };
    for (const Case& c : cases) {
        cmdline::parser p;
        DefineHostOptions(p);
        p.add("help", '?', "print this message");
        const bool parsed = p.parse(c.args);
        // Starts at a value no row expects, so a code left unset is noticed.
        int code = -1;
        // The second argument is true when only the program name was given. That case and a help
        // request give usage with code 0 even though parsing failed for want of required options;
        // other failures give code 1.
        const std::string text = p.check_text(parsed, c.args.size() <= 1, code);
        EXPECT_EQ(code, c.code) << c.firstLine;
        EXPECT_EQ(text.empty(), !c.printsUsage) << c.firstLine;
        EXPECT_EQ(text.compare(0, std::string(c.firstLine).size(), c.firstLine), 0) << text;
        if (c.code == 1) {
            EXPECT_EQ(text, p.error() + "\n" + p.usage());
        }
    }
}

// Runs the probe program (the host's options through parse_check) and collects its exit code
// and standard error.
struct ProbeResult {
    // Stays at this value if the pipes or the process can't be created, which matches no expected
    // exit code.
    DWORD exitCode = 0xFFFFFFFF;
    std::string errorText;
    std::string outputText;
};

// Reads a pipe to its end; the run-time library writes text-mode line ends, read back as "\n".
std::string ReadAll(HANDLE pipe) {
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    // The read fails once the pipe is empty and its last write handle is closed, which ends the
    // loop.
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    std::string lines;
    // Runs on the collected text, so a "\r\n" pair split between two reads is still joined. A lone
    // '\r' is kept.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lines += text[i];
    return lines;
}

ProbeResult RunProbe(const std::wstring& arguments) {
    ProbeResult result;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    CScopedKernelHandle errRead, errWrite, outRead, outWrite;
    if (!CreatePipe(errRead.Receive(), errWrite.Receive(), &inherit, 0) ||
        !CreatePipe(outRead.Receive(), outWrite.Receive(), &inherit, 0))
        return result;
    // All four pipe ends were created inheritable; the child needs only the write ends, so the
    // read ends are taken out of inheritance.
    SetHandleInformation(errRead.Get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdError = errWrite.Get();
    si.hStdOutput = outWrite.Get();
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    const std::wstring program = TestEnv::ProgramFolder() + L"cmdline_probe.exe";
    // CreateProcessW may modify the command line buffer, so it must be a writable string. The
    // quotes keep a program path with spaces in one piece.
    std::wstring line = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    PROCESS_INFORMATION pi = {};
    const BOOL started =
        CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // Only the child keeps the write ends, so the reads end when it does.
    errWrite.Reset();
    outWrite.Reset();
    if (started) {
        CScopedKernelHandle process(pi.hProcess), thread(pi.hThread);
        // Reading comes before waiting, because a child blocked on a full pipe could not exit.
        result.errorText = ReadAll(errRead.Get());
        result.outputText = ReadAll(outRead.Get());
        // A closed pipe doesn't prove that the process has ended. If the wait runs out, the exit
        // code reads as STILL_ACTIVE (259) and the comparison in the test fails.
        WaitForSingleObject(process.Get(), 30000);
        GetExitCodeProcess(process.Get(), &result.exitCode);
    }
    return result;
}

TEST(CmdlineProcess, ParseCheckExitsWithUsageOrErrorOnStandardError) {
    struct Case {
        std::wstring arguments;
        DWORD exitCode;
        const char* errorStart;
        const char* output;
    } cases[] = {
        {L"", 0, "usage: cmdline_probe.exe", ""},
        {L"help", 1, "need option: --url\n", ""},  // a bare word is no option
        {L"--help", 0, "usage: ", ""},
        {L"--pHwnd=5", 1, "need option: --url\nusage: ", ""},
        {L"--url=x --pHwnd=12ab", 1, "invalid value for option --pHwnd: 12ab\nusage: ", ""},
        {L"--url=\"http://h/a?gname=\u4e2d\" --pHwnd=65538", 0, "", ""},
    };
    for (const Case& c : cases) {
        const ProbeResult r = RunProbe(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(r.errorText.compare(0, std::string(c.errorStart).size(), c.errorStart), 0)
            << c.arguments << "\n" << r.errorText;
        // An empty prefix matches any text, so rows that expect success need this exact check.
        if (*c.errorStart == 0) {
            EXPECT_EQ(r.errorText, "") << c.arguments;
        }
        if (*c.output) {
            EXPECT_EQ(r.outputText, c.output) << c.arguments;
        }
    }
    // Follows a non-ASCII value through the UTF-16 command line, the probe's conversion and its
    // standard output.
    const ProbeResult r = RunProbe(L"--url=\"http://h/a?gname=\u4e2d\" --pHwnd=65538");
    EXPECT_EQ(r.outputText, "url=http://h/a?gname=" + WideToAnsi(L"\u4e2d") + " pHwnd=65538\n");
}

}  // namespace
