/*
 * Runs the desktop shortcut helpers over tables of cases, from the text on a game tab to the link
 * file on disk. The tab text is split into names, the names are packed into one --shortcut option,
 * and the option's value is parsed again into a page address, so the cases follow a shortcut from
 * its writing to the client's start. The reply that names a first-login page is parsed here as
 * well. The last two tests write real links, so they start COM first and remove their files before
 * they end.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <string>

#include "DeviceMapping.h"
#include "TestEnvironment.h"
#include "client/core/mainwnd/DesktopShortcut.h"
#include "tools/TextTools.h"
#include "tools/system/ScopedHandle.h"

namespace {

// "Foo-Bar-S2-bob" has its first dash at 3 and its last at 10: the game is "Foo", the server the
// "Bar-S2" between them, the user "bob". In "A-b" both are the same dash, so the server is empty.
// The link name is the text before the last dash, or the whole text when there is none.
TEST(DesktopShortcut, SplitTabText_CutsAtTheFirstAndLastDash) {
    struct Case {
        const wchar_t* text;
        const wchar_t* game;
        const wchar_t* server;
        const wchar_t* user;
        const wchar_t* link;
    } cases[] = {
        {L"GameA-S1-alice", L"GameA", L"S1", L"alice", L"GameA-S1"},
        // A game whose name holds a "-".
        {L"Foo-Bar-S2-bob", L"Foo", L"Bar-S2", L"bob", L"Foo-Bar-S2"},
        {L"神魔传-双线1服-玩家甲", L"神魔传", L"双线1服", L"玩家甲", L"神魔传-双线1服"},
        {L"GameA-S1-", L"GameA", L"S1", L"", L"GameA-S1"},
        {L"A-b", L"A", L"", L"b", L"A"},
        // No dash: the game name; the other two stay as they were.
        {L"GameA", L"GameA", L"(kept)", L"(kept)", L"GameA"},
    };
    for (const auto& c : cases) {
        // The marker tells an output that was left alone from one that was set to empty.
        std::wstring game = L"(kept)", server = L"(kept)", user = L"(kept)";
        SplitTabText(c.text, &game, &server, &user);
        EXPECT_EQ(game, c.game) << c.text;
        EXPECT_EQ(server, c.server) << c.text;
        EXPECT_EQ(user, c.user) << c.text;
        EXPECT_EQ(ShortcutLinkName(c.text), c.link) << c.text;
    }
}

// A device name counts up to the first dot, in either case and with trailing spaces dropped, so
// "nul .x" is refused. "COM10" and "LPT-S1" are longer names and pass.
TEST(DesktopShortcut, IsPlainFileNamePart_RefusesWhatCouldLeaveTheFolder) {
    struct Case {
        const wchar_t* name;
        bool plain;
    } cases[] = {
        {L"12", true}, {L"GameA-S1", true}, {L"神魔传 双线1服", true}, {L"a.b", true},
        {L"", false}, {L".", false}, {L"..", false}, {L"..\\..\\x", false}, {L"a/b", false},
        {L"C:x", false}, {L"a*", false}, {L"a?", false}, {L"a\"b", false}, {L"<a>", false},
        {L"a|b", false}, {L"a\tb", false},
        // Device names: a link or icon file under them would be written to the device.
        {L"LPT1.x-S1", false}, {L"lpt9", false}, {L"AUX", false}, {L"Con.ico", false}, {L"nul .x", false},
        {L"COM10-S1", true}, {L"LPT-S1", true}, {L"console", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPlainFileNamePart(c.name), c.plain) << c.name;
}

// What the client's own start sees of a link's arguments.
std::wstring OptionAfterStart(const std::wstring& arguments) {
    const std::wstring commandLine = L"\"C:\\Kelvo\\Lantrel.exe\" " + arguments;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(commandLine.c_str(), &count);
    // One program and one option make a count of 2. Any other split returns its count as text, so
    // the failed comparison shows how the line fell apart.
    std::wstring option = count == 2 ? argv[1] : L"(split into " + std::to_wstring(count) + L")";
    // The argument array is one block the caller must free; the option has been copied out of it
    // by now.
    LocalFree(argv);
    return option;
}

TEST(DesktopShortcut, ShortcutArguments_ComeBackWholeThroughTheCommandLine) {
    EXPECT_EQ(ShortcutArguments(L"12", L"3", L"GameA", L"S1", L"alice"),
              L"--shortcut=\"gid=12|sid=3|gName=GameA|sName=S1|user=alice||\"");
    // A quote inside the name must be escaped to survive the split. Backslashes count as plain
    // characters unless a quote follows, and here a "|" follows, so the two of the last name must
    // come back as two.
    const wchar_t* names[] = {L"神魔传 双线", L"say \"hi\"", L"back\\", L"tail\\\\"};
    for (const wchar_t* name : names) {
        EXPECT_EQ(OptionAfterStart(ShortcutArguments(L"12", L"3", name, L"S1", L"bob")),
                  std::wstring(L"--shortcut=gid=12|sid=3|gName=") + name + L"|sName=S1|user=bob||")
            << name;
    }
}

// Both ids lead to the play page, a gid alone to the server-opening page without any server part,
// and a missing gid to no address at all. The username comes from the last argument, not from the
// value's user field.
TEST(DesktopShortcut, ShortcutPageAddress_OpensTheServerOrTheServerOpeningPage) {
    const std::string base = "http://127.0.0.1:1";
    // The value carries the name in WideToAnsi's encoding, while the expected address holds its
    // UTF-8 bytes: 神 becomes %E7%A5%9E.
    const std::string game = WideToAnsi(L"神魔");
    struct Case {
        std::string value;
        std::string page;
    } cases[] = {
        {"gid=12|sid=3|gName=" + game + "|sName=S 1|user=ignored||",
         base + "/game/play/12/3/?ismicroclient=yes&gname=%E7%A5%9E%E9%AD%94&sname=S%201&gid=12&sid=3&username=bob"},
        {"gid=12|sid=|gName=" + game + "|sName=|user=||",
         base + "/box/welcome/kaifu?gid=12&gname=%E7%A5%9E%E9%AD%94&username=bob"},
        {"gid=|sid=3|gName=A|sName=B|user=||", ""},
        {"", ""},
        // Ids stay ids: no extra path or query parts.
        {"gid=1/../x?y=2|sid=|gName=A|sName=|user=||", base + "/box/welcome/kaifu?gid=1%2F%2E%2E%2Fx%3Fy%3D2&gname=A&username=bob"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortcutPageAddress(base, ParseShortcutValue(c.value), "bob"), c.page) << c.value;
}

TEST(DesktopShortcut, FirstLoginPageFromReply_OpensOnlyForStatusOne) {
    // "/box/welcome/kaifu?gid=1001&gname=烈焰传奇", URL-encoded as the service sends it.
    const std::string data = "%2Fbox%2Fwelcome%2Fkaifu%3Fgid%3D1001%26gname%3D%E7%83%88%E7%84%B0%E4%BC%A0%E5%A5%87";
    // The reply's name is percent-coded UTF-8; the page is expected in WideToAnsi's encoding, so
    // decoding includes a conversion.
    const std::string page = "/box/welcome/kaifu?gid=1001&gname=" + WideToAnsi(L"烈焰传奇");
    // The status must be the number 1: 1.0 passes, the string "1" does not. 4294967297 is 2^32 +
    // 1, which would turn into 1 if it were cut to 32 bits.
    struct Case {
        std::string reply;
        std::string page;
    } cases[] = {
        {R"({"status":1,"data":")" + data + R"("})", page},
        {R"({"status":1.0,"data":")" + data + R"("})", page},
        {R"({"status":0,"data":")" + data + R"("})", ""},
        {R"({"status":"1","data":")" + data + R"("})", ""},
        {R"({"data":")" + data + R"("})", ""},
        // Integers no int holds: refused like any other status, and nothing throws.
        {R"({"status":2147483648,"data":")" + data + R"("})", ""},
        {R"({"status":4294967297,"data":")" + data + R"("})", ""},
        {R"({"status":-9223372036854775808,"data":")" + data + R"("})", ""},
        {R"({"status":1e40,"data":")" + data + R"("})", ""},
        {R"({"status":1,"data":5})", ""},
        {R"({"status":1})", ""},
        {R"([{"status":1}])", ""},
        {"<html>502</html>", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstLoginPageFromReply(c.reply), c.page) << c.reply;
}

// The process id keeps test programs that run at the same time apart. The returned path has no
// backslash at its end, so callers add one.
std::wstring TempFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"kelvo-shortcut-test-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

TEST(DesktopShortcut, CreateShellLink_WritesALinkWithTargetArgumentsIconAndDescription) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const std::wstring folder = TempFolder();
    const std::wstring link = folder + L"\\神魔传-双线1服.lnk";
    const std::wstring arguments = ShortcutArguments(L"12", L"3", L"神魔传", L"双线1服", L"玩家甲");
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring icon = folder + L"\\12.ico";

    ASSERT_EQ(CreateShellLink(self, link, icon, arguments), S_OK);
    EXPECT_NE(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);

    // A new link object loads the file, so the values compared below come from the disk and not
    // from the object that wrote them.
    IShellLinkW* shellLink = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<void**>(&shellLink)), S_OK);
    IPersistFile* file = nullptr;
    ASSERT_EQ(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    ASSERT_EQ(file->Load(link.c_str(), STGM_READ), S_OK);
    wchar_t text[1024] = {};
    shellLink->GetArguments(text, 1024);
    EXPECT_EQ(std::wstring(text), arguments);
    shellLink->GetDescription(text, 1024);
    EXPECT_EQ(std::wstring(text), L"Kelvo游戏快捷方式");
    // Starts at a value the link does not hold, so a 0 must have been read.
    int iconIndex = -1;
    shellLink->GetIconLocation(text, 1024, &iconIndex);
    EXPECT_EQ(std::wstring(text), icon);
    EXPECT_EQ(iconIndex, 0);
    // Both interfaces are released before CoUninitialize, and the link is deleted before its
    // folder, which can be removed only when empty.
    file->Release();
    shellLink->Release();

    DeleteFileW(link.c_str());
    RemoveDirectoryW(folder.c_str());
    CoUninitialize();
}

// A save that reaches a device leaves no link: no success is reported. (The name rules refuse
// such names before anything is saved; this is the last guard.)
TEST(DesktopShortcut, CreateShellLink_FailsWhenTheSavedBytesWentToADevice) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const std::wstring folder = TestEnv::MakeTempFolder(L"shortcut-device");
    const std::wstring canary = folder + L"printer.bin";
    // Makes an empty file. The temporary handle object ends with this statement, so the unshared
    // handle is not open when the link's bytes arrive.
    CScopedFileHandle(CreateFileW(canary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    {
        // The mapping lasts until the end of this block, so it is gone before the file behind it
        // is deleted.
        TestSupport::CDeviceMappedToFile printer(L"LPT8", canary);
        ASSERT_TRUE(printer.Mapped());
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        const std::wstring link = folder + L"LPT8.x-S1.lnk";
        EXPECT_TRUE(FAILED(CreateShellLink(self, link, folder + L"12.ico", ShortcutArguments(L"12", L"3", L"LPT8.x", L"S1", L"bob"))));
        WIN32_FILE_ATTRIBUTE_DATA written = {};
        ASSERT_TRUE(GetFileAttributesExW(canary.c_str(), GetFileExInfoStandard, &written));
        // The file began at 0 bytes. A size above 0 shows that the save did reach the device and
        // that the failure was not an earlier one.
        EXPECT_GT(written.nFileSizeLow, 0u) << "the link's bytes went to the device";
    }
    DeleteFileW(canary.c_str());
    RemoveDirectoryW(folder.c_str());
    CoUninitialize();
}

}  // namespace
