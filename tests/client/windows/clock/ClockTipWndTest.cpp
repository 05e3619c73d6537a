// The alarm poller against a stand-in main window of this thread, and the alarm pop-up with the
// client's skin: its place, texts and sound (through the sound seam), and its game address asked
// of the service stand-in. The clocks live in a store on a test file.
#include <windows.h>
#include <ole2.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "tests/client/windows/ClockWindowTesting.h"
#include "MessagePump.h"
#include "PlainWindow.h"
#include "ServiceLog.h"
#include "SkinForTests.h"
#include "WindowSearch.h"
#include "WindowPicture.h"
#include "common/WindowMessages.h"
#include "client/core/DateSpan.h"
#include "client/core/UserInfo.h"
#include "client/windows/clock/AlarmPoller.h"
#include "client/windows/clock/ClockGameUrl.h"
#include "client/windows/clock/ClockTipWnd.h"
#include "tools/TextTools.h"

namespace {

using TestSupport::Pump;
using TestSupport::PumpUntil;

using ClockTesting::kSecond;
using ClockTesting::Now;

TClockInfo Clock(double moment, bool daily, const char* gid = "1001", const char* sid = "1") {
    TClockInfo clock;
    clock.TimeSet = moment;
    clock.strGameId = gid;
    clock.strGameName = WideToAnsi(L"烈焰传奇");
    clock.strServerId = sid;
    clock.strServerName = WideToAnsi(L"双线1区");
    clock.strNote = WideToAnsi(L"攻城战");
    clock.bTipEveryDay = daily;
    return clock;
}

// What the stand-in main window received from the poller.
struct TReceived {
    UINT message;
    WPARAM wParam;
    bool slotHeldAClock;  // for WM_CLOCK_ALARM: the clock was still stored when it arrived
    double at;
};
std::vector<TReceived> g_received;

LRESULT CALLBACK MainStandInProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOCK_ALARM || message == WM_CLOCKS_CHANGED) {
        bool held = false;
        if (message == WM_CLOCK_ALARM && wParam <= 2) held = !AlarmClockStore().GetClocks()[wParam].strGameId.empty();
        g_received.push_back({message, wParam, held, Now()});
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A main window whose player edits the alarming clock's slot while the alarm is handled.
LRESULT CALLBACK EditingMainStandInProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOCK_ALARM && wParam <= 2) {
        TClockInfo later;
        later.TimeSet = Now() + 3600 * kSecond;
        later.strGameId = "1003";
        AlarmClockStore().UpdateClock(static_cast<int>(wParam) + 1, later);
    }
    return MainStandInProc(hwnd, message, wParam, lParam);
}

HWND MakeMainStandIn() {
    return TestSupport::CreatePlainWindow(L"ClockTestMainStandIn", &MainStandInProc, L"", WS_OVERLAPPED, 0, 0, 10, 10);
}

size_t Count(UINT message) {
    size_t n = 0;
    for (const TReceived& r : g_received) n += r.message == message;
    return n;
}

struct TSound {
    std::wstring file;
    DWORD flags;
};
std::vector<TSound> g_sounds;

class CTestClockTipWnd : public CClockTipWnd {
public:
    using CClockTipWnd::CClockTipWnd;
    CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
    CPaintManagerUI& PaintManager() { return m_PaintManager; }
};

std::vector<HWND> OpenTips() { return TestSupport::TopLevelWindows(WindowIds::kClockTip.className, WindowIds::kClockTip.title); }

class ClockTest : public ClockTesting::SkinWindowTest {
protected:
    void SetUp() override {
        m_folder = TestEnv::MakeTempFolder(L"clocks");
        m_store.reset(new CConfigStore(m_folder + L"\\config.xml"));
        SetAlarmClockStoreForTesting(m_store.get());
        g_received.clear();
        g_sounds.clear();
        CClockTipWnd::SetSoundPlayerForTesting([](const wchar_t* file, DWORD flags) {
            g_sounds.push_back({file ? file : L"", flags});
        });
        m_main = MakeMainStandIn();
    }
    void TearDown() override {
        StopAlarmPoller();
        // Closing a pop-up lets a waiting alarm pop up: close until none is left.
        for (int round = 0; round < 5 && !OpenTips().empty(); ++round) {
            for (HWND w : OpenTips()) DestroyWindow(w);
            Pump(30);
        }
        DestroyWindow(m_main);
        CClockTipWnd::SetSoundPlayerForTesting(nullptr);
        CClockTipWnd::SetGameUrlQueryForTesting(nullptr);
        CClockTipWnd::SetGameOpener(nullptr);
        SetAlarmClockStoreForTesting(nullptr);
        m_store.reset();
        DeleteFileW((m_folder + L"\\config.xml").c_str());
        RemoveDirectoryW(m_folder.c_str());
    }

    static CTestClockTipWnd* OpenTip(const TClockInfo& clock) {
        return ClockTesting::CreateDialogWindow(new CTestClockTipWnd(clock), WindowIds::kClockTip, nullptr, WS_EX_TOPMOST);
    }
    static void Click(CTestClockTipWnd* window, const wchar_t* name) { ClockTesting::ActivateNamed(window->PaintManager(), name); }
    static bool Gone(HWND window) {
        return PumpUntil([&]() { return !IsWindow(window); }, 3000);
    }

    std::wstring m_folder;
    std::unique_ptr<CConfigStore> m_store;
    HWND m_main = nullptr;
};

TEST_F(ClockTest, OneShotClockTwoSecondsAhead_FiresOnceWhileStoredThenIsDeleted) {
    const double moment = Now() + 2 * kSecond;
    ASSERT_EQ(m_store->UpdateClock(2, Clock(moment, false)), EStoreResult::Saved);
    StartAlarmPoller(m_main);
    ASSERT_TRUE(PumpUntil([]() { return Count(WM_CLOCKS_CHANGED) > 0; }, 8000));
    Pump(4500);  // a second firing would come after the 3-second pause

    ASSERT_EQ(Count(WM_CLOCK_ALARM), 1u);
    EXPECT_EQ(g_received[0].message, static_cast<UINT>(WM_CLOCK_ALARM));
    EXPECT_EQ(g_received[0].wParam, 1u);
    EXPECT_TRUE(g_received[0].slotHeldAClock) << "the main window reads the clock before it goes";
    EXPECT_GE(g_received[0].at, moment + 0.5 * kSecond - 1e-9);
    EXPECT_LT(g_received[0].at, moment + 9.5 * kSecond);
    EXPECT_EQ(Count(WM_CLOCKS_CHANGED), 1u);
    EXPECT_TRUE(CConfigStore(m_folder + L"\\config.xml").GetClocks()[1].strGameId.empty()) << "deleted on disk";
}

TEST_F(ClockTest, TwoClocksInOneMinute_BothFireAndTheOneShotGoes) {
    const double moment = Now() + 1 * kSecond;
    ASSERT_EQ(m_store->UpdateClock(1, Clock(moment, true, "1002", "7")), EStoreResult::Saved);
    ASSERT_EQ(m_store->UpdateClock(3, Clock(moment, false)), EStoreResult::Saved);
    StartAlarmPoller(m_main);
    ASSERT_TRUE(PumpUntil([]() { return Count(WM_CLOCK_ALARM) >= 2; }, 12000));
    Pump(4000);

    ASSERT_EQ(Count(WM_CLOCK_ALARM), 2u);
    std::vector<WPARAM> indexes;
    for (const TReceived& r : g_received)
        if (r.message == WM_CLOCK_ALARM) indexes.push_back(r.wParam);
    EXPECT_EQ(indexes, (std::vector<WPARAM>{0, 2}));
    const std::vector<TClockInfo> stored = m_store->GetClocks();
    EXPECT_EQ(stored[0].strGameId, "1002") << "the daily clock stays";
    EXPECT_TRUE(stored[2].strGameId.empty());
}

TEST_F(ClockTest, ClockEditedDuringItsAlarm_IsKept) {
    const double moment = Now() + 1 * kSecond;
    ASSERT_EQ(m_store->UpdateClock(1, Clock(moment, false)), EStoreResult::Saved);
    // The player stores another clock in that slot while the alarm is being shown.
    SetWindowLongPtrW(m_main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditingMainStandInProc));
    StartAlarmPoller(m_main);
    ASSERT_TRUE(PumpUntil([]() { return Count(WM_CLOCKS_CHANGED) > 0; }, 8000));
    EXPECT_EQ(m_store->GetClocks()[0].strGameId, "1003");
}

TEST_F(ClockTest, StopWhileThePollerWaitsInASend_Returns) {
    // A main window that is busy in its own handler when the alarm comes: the stop pumps sends.
    const double moment = Now() + 1 * kSecond;
    ASSERT_EQ(m_store->UpdateClock(1, Clock(moment, false)), EStoreResult::Saved);
    StartAlarmPoller(m_main);
    Sleep(2500);  // no pumping: the poller now waits in SendMessage
    StopAlarmPoller();
    EXPECT_FALSE(IsAlarmPollerRunning());
    EXPECT_EQ(Count(WM_CLOCK_ALARM), 1u);
}

TEST_F(ClockTest, RestartAfterStart_LeavesOnePollerForTheSameWindow) {
    StartAlarmPoller(m_main);
    RestartAlarmPoller();
    RestartAlarmPoller();
    EXPECT_TRUE(IsAlarmPollerRunning());
    const double moment = Now() + 1 * kSecond;
    ASSERT_EQ(m_store->UpdateClock(1, Clock(moment, true)), EStoreResult::Saved);
    ASSERT_TRUE(PumpUntil([]() { return Count(WM_CLOCK_ALARM) > 0; }, 8000));
    RestartAlarmPoller();  // a clock stored meanwhile
    Pump(4000);
    EXPECT_EQ(Count(WM_CLOCK_ALARM), 1u) << "one poller, and a daily clock once a day";
}

TEST_F(ClockTest, Tip_SitsInTheWorkAreaCornerWithTheClocksTextsAndPlaysItsSoundOnce) {
    TClockInfo clock = Clock(Now(), false);
    clock.bTipMusic = true;
    CTestClockTipWnd* tip = OpenTip(clock);
    RECT work, own;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(tip->GetHWND(), &own);
    EXPECT_EQ(own.right, work.right);
    EXPECT_EQ(own.bottom, work.bottom);
    EXPECT_TRUE(GetWindowLongW(tip->GetHWND(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(std::wstring(tip->Find(L"Info")->GetText()), L"烈焰传奇  双线1区");
    EXPECT_EQ(std::wstring(tip->Find(L"Note")->GetText()), L"备注：攻城战");
    ASSERT_EQ(g_sounds.size(), 1u);
    EXPECT_EQ(g_sounds[0].file, GetExeDirectory() + L"clock.wav");
    EXPECT_EQ(g_sounds[0].flags, static_cast<DWORD>(SND_FILENAME | SND_ASYNC));
    TestSupport::WindowPicture(tip->GetHWND()).SaveBeside(L"clock-tip.bmp");

    HWND hwnd = tip->GetHWND();
    Click(tip, L"getBtn");
    ASSERT_TRUE(Gone(hwnd));
    ASSERT_EQ(g_sounds.size(), 2u) << "getBtn stops the sound";
    EXPECT_EQ(g_sounds[1].file, L"");
    EXPECT_EQ(g_sounds[1].flags, static_cast<DWORD>(SND_FILENAME));
}

std::string FileBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
unsigned Little(const std::string& bytes, size_t at, size_t size) {
    unsigned value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= static_cast<unsigned>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The file the pop-up names is the build's chime: a short PCM wave beside the program, the same
// one the client has beside Lantrel.exe, so the player never hears the system's default sound.
TEST_F(ClockTest, TipSound_NamesAShortWaveFileBesideTheProgramAsBesideTheClient) {
    TClockInfo clock = Clock(Now(), false);
    clock.bTipMusic = true;
    OpenTip(clock);
    ASSERT_EQ(g_sounds.size(), 1u);
    const std::wstring& file = g_sounds[0].file;
    const DWORD attributes = GetFileAttributesW(file.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << WideToAnsi(file) << " is missing";
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_DIRECTORY);

    const std::string wave = FileBytes(file);
    ASSERT_GE(wave.size(), 44u);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Little(wave, 20, 2), 1u) << "plain PCM";
    const unsigned channels = Little(wave, 22, 2), rate = Little(wave, 24, 4), bits = Little(wave, 34, 2);
    EXPECT_EQ(wave.substr(36, 4), "data");
    const unsigned dataBytes = Little(wave, 40, 4);
    ASSERT_GT(channels * rate * bits, 0u);
    ASSERT_LE(44u + dataBytes, wave.size());
    const double seconds = dataBytes / (channels * rate * (bits / 8.0));
    EXPECT_GT(seconds, 0.3);
    EXPECT_LT(seconds, 3.0) << "a chime, played once";

    const std::wstring besideClient = TestEnv::ProgramFolder() + L"..\\..\\..\\client\\clock.wav";
    EXPECT_EQ(FileBytes(besideClient), wave) << WideToAnsi(besideClient);
}

TEST_F(ClockTest, TipWithoutSoundOrNote_KeepsTheCaptionAndCloseLetsNothingStop) {
    TClockInfo clock = Clock(Now(), false);
    clock.strNote.clear();
    CTestClockTipWnd* tip = OpenTip(clock);
    EXPECT_EQ(std::wstring(tip->Find(L"Note")->GetText()), L"备注：");
    EXPECT_TRUE(g_sounds.empty());
    HWND hwnd = tip->GetHWND();
    Click(tip, L"closebtn");
    ASSERT_TRUE(Gone(hwnd));
    EXPECT_TRUE(g_sounds.empty());
}

TEST_F(ClockTest, EnterGame_AsksTheServiceAndHandsTheAddressToTheOpener) {
    g_userInfo.username = WideToAnsi(L"逍遥玩家");
    std::vector<std::string> opened;
    CClockTipWnd::SetGameOpener([&](const std::string& url) { opened.push_back(url); });
    const long long since = TestSupport::LogSequence();
    CTestClockTipWnd* tip = OpenTip(Clock(Now(), false, "1002", "7"));
    HWND hwnd = tip->GetHWND();
    Click(tip, L"EnterGameBtn");
    ASSERT_TRUE(Gone(hwnd));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind(TestEnv::ServiceBase() + "/game/play/1002/7/", 0), 0u) << opened[0];
    EXPECT_NE(opened[0].find("&username=%E9%80%8D%E9%81%A5%E7%8E%A9%E5%AE%B6"), std::string::npos) << opened[0];
    const auto requests = TestSupport::LoggedRequests("/box/login/getGameUrl", since);
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests.back().query.find("gid=1002&sid=7"), std::string::npos) << requests.back().query;
}

TEST_F(ClockTest, EnterGameRefused_OpensNothingAndCloses) {
    std::vector<std::string> opened;
    CClockTipWnd::SetGameOpener([&](const std::string& url) { opened.push_back(url); });
    CTestClockTipWnd* tip = OpenTip(Clock(Now(), false, "9999", "1"));
    HWND hwnd = tip->GetHWND();
    Click(tip, L"EnterGameBtn");
    ASSERT_TRUE(Gone(hwnd));
    EXPECT_TRUE(opened.empty());
}

TEST_F(ClockTest, AlarmWhileATipIsOpen_WaitsAndPopsUpWhenItCloses) {
    ASSERT_EQ(m_store->UpdateClock(1, Clock(Now(), false, "1001", "1")), EStoreResult::Saved);
    TClockInfo second = Clock(Now(), false, "1002", "7");
    second.bTipMusic = true;
    ASSERT_EQ(m_store->UpdateClock(2, second), EStoreResult::Saved);
    OnClockAlarm(0);
    OnClockAlarm(1);
    OnClockAlarm(2);  // empty slot
    OnClockAlarm(7);  // no such clock
    ASSERT_EQ(OpenTips().size(), 1u);
    EXPECT_EQ(QueuedClockTipCountForTesting(), 1u);
    EXPECT_TRUE(g_sounds.empty()) << "only the second clock has a sound";

    HWND first = OpenTips()[0];
    PostMessageW(first, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Gone(first));
    ASSERT_EQ(OpenTips().size(), 1u);
    EXPECT_EQ(QueuedClockTipCountForTesting(), 0u);
    EXPECT_EQ(g_sounds.size(), 1u) << "the waiting alarm popped up";
}

}  // namespace
