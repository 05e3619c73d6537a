// What the tab host decides without a window: its command line (which starts, which prints usage
// or an error, with which exit code) and the tab-rename rule. Plus the host's browser control
// class, whose external object must know no names.
#include <windows.h>
#include <mmsystem.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/CopyDataReports.h"
#include "common/GameTabKey.h"
#include "tabhost/HostOptions.h"
#include "tabhost/SpeakerMute.h"
#include "tabhost/TabRename.h"
#include "tabhost/WebBrowserExUI.h"
#include "tools/ScopedHandle.h"

namespace {

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

struct OptionsCase {
    std::vector<std::string> args;  // after the program path
    bool run;
    int exitCode;
    std::string firstLine;  // of the standard-error text; "usage" for the usage text
    std::string url;
    int parent;
};

TEST(HostOptions, ReadHostOptions_DecidesRunOrExitAsATable) {
    const OptionsCase cases[] = {
        {{}, false, 0, "usage", "", 0},
        {{"--help"}, false, 0, "usage", "", 0},
        {{"-?"}, false, 0, "usage", "", 0},
        {{"--url=http://h/g", "--help"}, false, 0, "usage", "", 0},
        {{"--pHwnd=123"}, false, 1, "need option: --url", "", 0},
        {{"--url=http://h/g"}, false, 1, "need option: --pHwnd", "", 0},
        {{"--url=x", "--pHwnd=12ab"}, false, 1, "invalid value for option --pHwnd: 12ab", "", 0},
        {{"--url=x", "--pHwnd=1.5"}, false, 1, "invalid value for option --pHwnd: 1.5", "", 0},
        {{"--url=x", "--pHwnd=1", "--extra=2"}, false, 1, "unknown option: --extra", "", 0},
        {{"--url=x", "--pHwnd"}, false, 1, "option needs a value: --pHwnd", "", 0},
        {{"--url=http://h/g?a=1&b=2", "--pHwnd=66052"}, true, 0, "", "http://h/g?a=1&b=2", 66052},
        {{"--url", "http://h/g", "--pHwnd", "-2"}, true, 0, "", "http://h/g", -2},
        {{"-u", "http://h/g", "-p77"}, true, 0, "", "http://h/g", 77},
        // Empty or zero values are read; the caller then ends without a window.
        {{"--url=", "--pHwnd=5"}, true, 0, "", "", 5},
        {{"--url=x", "--pHwnd=0"}, true, 0, "", "x", 0},
    };
    for (const OptionsCase& c : cases) {
        std::vector<std::string> args = {"C:\\Box\\Corvane.exe"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        const THostOptionsResult r = ReadHostOptions(args);
        EXPECT_EQ(r.run, c.run) << shown;
        EXPECT_EQ(r.exitCode, c.exitCode) << shown;
        if (c.run) {
            EXPECT_EQ(r.errorText, "") << shown;
            EXPECT_EQ(r.url, c.url) << shown;
            EXPECT_EQ(r.parentHandle, c.parent) << shown;
        } else if (c.firstLine == "usage") {
            EXPECT_EQ(r.errorText.rfind("usage: Corvane.exe --url=string --pHwnd=int", 0), 0u) << shown << r.errorText;
        } else {
            EXPECT_EQ(FirstLine(r.errorText), c.firstLine) << shown;
            // The error is followed by the usage text.
            EXPECT_NE(r.errorText.find("\nusage: Corvane.exe"), std::string::npos) << shown;
        }
    }
}

TEST(HostOptions, Usage_ListsBothOptionsWithTheirDescriptions) {
    const THostOptionsResult r = ReadHostOptions({"Corvane.exe"});
    EXPECT_NE(r.errorText.find("-u, --url"), std::string::npos) << r.errorText;
    EXPECT_NE(r.errorText.find("web game url"), std::string::npos);
    EXPECT_NE(r.errorText.find("-p, --pHwnd"), std::string::npos);
    EXPECT_NE(r.errorText.find("parent hwnd"), std::string::npos);
    EXPECT_NE(r.errorText.find("-?, --help"), std::string::npos);
    EXPECT_NE(r.errorText.find("print this message"), std::string::npos);
}

TEST(HostOptions, HostCommandLineArguments_SplitsLikeTheClientQuotesAndConvertsToTheCodePage) {
    const std::vector<std::string> args = HostCommandLineArguments(
        L"\"C:\\Box Dir\\Corvane.exe\" --url=\"http://h/g?say=\\\"hi\\\"&x=a b\" --pHwnd=42 \x4E2D\x6587");
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], "C:\\Box Dir\\Corvane.exe");
    EXPECT_EQ(args[1], "--url=http://h/g?say=\"hi\"&x=a b");
    EXPECT_EQ(args[2], "--pHwnd=42");
    EXPECT_EQ(args[3], "\xD6\xD0\xCE\xC4");  // 中文 in code page 936

    // A character code page 936 lacks becomes its default character; percent-encoded text
    // passes unchanged.
    const std::vector<std::string> thai = HostCommandLineArguments(L"Corvane.exe --url=http://h/\x0E01?n=%E0%B8%81");
    ASSERT_EQ(thai.size(), 2u);
    EXPECT_EQ(thai[1], "--url=http://h/?\?n=%E0%B8%81");
}

const wchar_t kStartUrl[] =
    L"http://h/game/play/1001/3/?ismicroclient=yes&gname=%E7%83%88%E7%84%B0&sname=S3&gid=1001&sid=3&username=u1";

struct RenameCase {
    const wchar_t* newUrl;
    bool reported;
    const wchar_t* newKey;
    const wchar_t* gid;
    const wchar_t* sid;
};

TEST(TabRename, MakeTabRenameReport_ReportsOnlyANewKeyWithAServer) {
    const CDuiString startKey = GameTabKeyFromUrl(kStartUrl);
    ASSERT_EQ(startKey, CDuiString(L"\x70C8\x7130-S3-u1"));
    const RenameCase cases[] = {
        // Another server of the same game.
        {L"http://h/game/play/1001/1/?gname=%E7%83%88%E7%84%B0&sname=S1&gid=1001&sid=1&username=u1", true,
         L"\x70C8\x7130-S1-u1", L"1001", L"1"},
        // The same key, whatever else the URL holds.
        {L"http://other/x?username=u1&sname=S3&gname=%E7%83%88%E7%84%B0&gid=9&sid=9", false, L"", L"", L""},
        // No server name: the bare game name has no "-".
        {L"http://h/game/site/1001?gname=Other", false, L"", L"", L""},
        {L"about:blank", false, L"", L"", L""},
        {L"", false, L"", L"", L""},
        // A server name but no ids: reported with empty ids.
        {L"http://h/p?gname=G&sname=S&username=", true, L"G-S-", L"", L""},
        // The start key differs in case only: exact comparison, so it is a new key.
        {L"http://h/p?gname=%E7%83%88%E7%84%B0&sname=s3&username=u1&gid=1&sid=2", true, L"\x70C8\x7130-s3-u1", L"1",
         L"2"},
    };
    for (const RenameCase& c : cases) {
        std::wstring report = L"untouched";
        const bool reported = MakeTabRenameReport(startKey, c.newUrl, report);
        EXPECT_EQ(reported, c.reported) << std::string(c.newUrl, c.newUrl + wcslen(c.newUrl));
        if (!c.reported) {
            EXPECT_EQ(report, L"untouched");
            continue;
        }
        const TTabRenamedReport parsed = ParseTabRenamedReport(report);
        EXPECT_EQ(parsed.oldText, startKey.Str());
        EXPECT_EQ(parsed.newText, c.newKey);
        EXPECT_EQ(parsed.gameId, c.gid);
        EXPECT_EQ(parsed.serverId, c.sid);
        EXPECT_EQ(report, L"OldText=" + startKey.Str() + L"|NewText=" + std::wstring(c.newKey) + L"|GameID=" +
                              std::wstring(c.gid) + L"|ServerID=" + std::wstring(c.sid) + L"|");
    }
}

TEST(HostBrowserControl, ExternalObjectKnowsNoNames) {
    corvane::CWebBrowserExUI control;
    EXPECT_STREQ(control.GetClass(), L"WebBrowserExUI");
    EXPECT_EQ(control.GetInterface(L"WebBrowserEx"), static_cast<void*>(&control));
    EXPECT_EQ(control.GetInterface(L"webbrowserEX"), static_cast<void*>(&control));

    IDispatch* external = nullptr;
    ASSERT_EQ(control.GetExternal(&external), S_OK);
    ASSERT_NE(external, nullptr);
    const wchar_t* names[] = {L"g_FunMin", L"g_FunClose", L"g_FunClockTip", L"anything"};
    for (const wchar_t* name : names) {
        LPOLESTR one = const_cast<LPOLESTR>(name);
        DISPID id = 12345;
        EXPECT_EQ(external->GetIDsOfNames(IID_NULL, &one, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
        EXPECT_EQ(id, DISPID_UNKNOWN);
    }
    // An id the page could guess is not one of the host's: it goes to the browser-event sink,
    // which serves no such call.
    DISPPARAMS none = {};
    VARIANT result;
    EXPECT_NE(external->Invoke(501, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              S_OK);
    external->Release();
}

// The mute control of the speakers line on mixer device 0: -1 when there is none.
int ReadSpeakerMute() {
    CScopedMixer mixer;
    if (mixerOpen(mixer.Receive(), 0, 0, 0, 0) != MMSYSERR_NOERROR) {
        mixer.Release();
        return -1;
    }
    const HMIXEROBJ object = reinterpret_cast<HMIXEROBJ>(mixer.Get());
    int state = -1;
    MIXERLINEW line = {};
    line.cbStruct = sizeof(line);
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    MIXERCONTROLW control = {};
    control.cbStruct = sizeof(control);
    MIXERLINECONTROLSW controls = {};
    controls.cbStruct = sizeof(controls);
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    controls.pamxctrl = &control;
    if (mixerGetLineInfoW(object, &line, MIXER_GETLINEINFOF_COMPONENTTYPE) ==
        MMSYSERR_NOERROR) {
        controls.dwLineID = line.dwLineID;
        if (mixerGetLineControlsW(object, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
            MMSYSERR_NOERROR) {
            MIXERCONTROLDETAILS_BOOLEAN value = {};
            MIXERCONTROLDETAILS details = {};
            details.cbStruct = sizeof(details);
            details.dwControlID = control.dwControlID;
            details.cChannels = 1;
            details.cbDetails = sizeof(value);
            details.paDetails = &value;
            if (mixerGetControlDetailsW(object, &details, MIXER_GETCONTROLDETAILSF_VALUE) ==
                MMSYSERR_NOERROR)
                state = value.fValue ? 1 : 0;
        }
    }
    return state;
}

TEST(SpeakerMute, SetSpeakerMute_SwitchesTheSpeakersMuteOrDoesNothingWithoutOne) {
    const int before = ReadSpeakerMute();
    SetSpeakerMute(true);
    const int muted = ReadSpeakerMute();
    SetSpeakerMute(false);
    const int unmuted = ReadSpeakerMute();
    if (before < 0) {
        // No mixer, speakers line or mute control here: both requests leave nothing behind.
        EXPECT_EQ(muted, -1);
        EXPECT_EQ(unmuted, -1);
        return;
    }
    EXPECT_EQ(muted, 1);
    EXPECT_EQ(unmuted, 0);
}

}  // namespace
