// The game-list and server-list service: the cache age rule, the reading of the replies and the
// plain-id rule as tables; then real fetches against the service stand-in into a test data
// folder, each case under a path scope of its own so that faults and request counts are its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include <json/json.h>

#include "TestEnvironment.h"
#include "Accessibility.h"
#include "DeviceMapping.h"
#include "MessagePump.h"
#include "ServiceLog.h"
#include "client/core/config/AtomicFile.h"
#include "client/core/DateSpan.h"
#include "client/windows/lists/ListChooser.h"
#include "client/windows/lists/ListService.h"
#include "common/WindowMessages.h"
#include "tools/TextTools.h"

namespace {

constexpr double kHour = 1.0 / 24;
constexpr double kSecond = 1.0 / 86400;

TEST(ListCacheAge, FreshForFourHoursLessHalfASecond) {
    const double now = 46000.5;  // any moment; the rule only looks at the difference
    struct Case {
        const char* name;
        double age;
        bool fresh;
    } cases[] = {
        {"just written", 0, true},
        {"3 h 59 min", 3 * kHour + 59 * 60 * kSecond, true},
        {"4 h less a second", 4 * kHour - kSecond, true},
        {"4 h", 4 * kHour, false},
        {"4 h less a quarter second (rounds up)", 4 * kHour - 0.25 * kSecond, false},
        {"five days", 5, false},
        {"two hours in the future", -2 * kHour, true},
        {"a year in the future", -365, true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsCacheFresh(now - c.age, now), c.fresh) << c.name;
}

TEST(ListIds, OnlyPlainIdsReachFileNamesAndAddresses) {
    struct Case {
        const char* id;
        bool plain;
    } cases[] = {
        {"1001", true},  {"game_2-b", true}, {"", false},      {"..", false},     {"..\\x", false},
        {"a/b", false},  {"a\\b", false},    {"c:x", false},   {"1001?x=1", false}, {"10 01", false},
        {"1001&isnew=1", false}, {"\xD6\xD0", false},
        // Device names: "LPT1.json" is the printer port in any folder.
        {"LPT1", false}, {"lpt9", false}, {"AUX", false}, {"Nul", false}, {"com3", false}, {"CON", false},
        {"COM10", true}, {"LPT", true}, {"aux_1", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPlainGameId(c.id), c.plain) << c.id;
}

TEST(ListReplies, GameListReadsOnlyTheExpectedShape) {
    const std::string fire = WideToAnsi(L"烈焰传奇");
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        size_t count;
        std::string defaultId;
    } cases[] = {
        {"reply", u8R"({"defaultId":1002,"gamelist":[{"gid":"1001","gname":"烈焰传奇"},{"gid":"1002","gname":"b"}]})", true, 2,
         "1002"},
        {"empty object", "{}", true, 0, "0"},
        {"null members read as absent", R"({"defaultId":null,"gamelist":null})", true, 0, "0"},
        {"item without name", R"({"defaultId":1,"gamelist":[{"gid":"9"}]})", true, 1, "1"},
        {"not JSON", "<html>error</html>", false, 0, ""},
        {"truncated", R"({"defaultId":1002,"gamelist":[{"gid":"1001","gn)", false, 0, ""},
        {"array root", R"([{"gid":"1"}])", false, 0, ""},
        {"defaultId as text", R"({"defaultId":"1002","gamelist":[]})", false, 0, ""},
        {"defaultId fraction", R"({"defaultId":1.5,"gamelist":[]})", false, 0, ""},
        {"gamelist object", R"({"defaultId":1,"gamelist":{"gid":"1"}})", false, 0, ""},
        {"item not object", R"({"defaultId":1,"gamelist":["1001"]})", false, 0, ""},
        {"gid as number", R"({"defaultId":1,"gamelist":[{"gid":1001,"gname":"a"}]})", false, 0, ""},
        {"gname as array", R"({"defaultId":1,"gamelist":[{"gid":"1","gname":["a"]}]})", false, 0, ""},
        {"empty text", "", false, 0, ""},
    };
    for (const Case& c : cases) {
        TListEntries games{{"old", "old"}};
        std::string defaultId = "old";
        EXPECT_EQ(ParseGameListReply(c.text, games, defaultId), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(games.size(), c.count) << c.name;
            EXPECT_EQ(defaultId, c.defaultId) << c.name;
        } else {
            EXPECT_EQ(games, (TListEntries{{"old", "old"}})) << c.name;
            EXPECT_EQ(defaultId, "old") << c.name;
        }
    }
    TListEntries games;
    std::string defaultId;
    ASSERT_TRUE(ParseGameListReply(cases[0].text, games, defaultId));
    EXPECT_EQ(games[0], (std::pair<std::string, std::string>("1001", fire)));  // UTF-8 to the code page
}

TEST(ListReplies, ServerListReadsOnlyTheExpectedShape) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        size_t count;
        std::string defaultNumber;
    } cases[] = {
        {"reply", u8R"({"defaultservernumber":"2","serverlist":[{"server_number":"1","server_name":"双线1区"}]})", true, 1,
         "2"},
        {"empty object", "{}", true, 0, ""},
        {"default as number", R"({"defaultservernumber":2,"serverlist":[]})", false, 0, ""},
        {"number as number", R"({"serverlist":[{"server_number":1,"server_name":"a"}]})", false, 0, ""},
        {"serverlist text", R"({"serverlist":"1,2"})", false, 0, ""},
        {"HTML error page", "<html><body>502 Bad Gateway</body></html>", false, 0, ""},
    };
    for (const Case& c : cases) {
        TListEntries servers{{"old", "old"}};
        std::string defaultNumber = "old";
        EXPECT_EQ(ParseServerListReply(c.text, servers, defaultNumber), c.ok) << c.name;
        EXPECT_EQ(servers.size(), c.ok ? c.count : 1u) << c.name;
        EXPECT_EQ(defaultNumber, c.ok ? c.defaultNumber : "old") << c.name;
    }
}

// A reply of `count` games "g0", "g1", ... (or servers "s0", ...).
std::string LongGameList(int count) {
    std::string text = R"({"defaultId":1,"gamelist":[)";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::string(R"({"gid":"g)") + std::to_string(i) + R"(","gname":"n)" + std::to_string(i) + "\"}";
    return text + "]}";
}
std::string LongServerList(int count) {
    std::string text = R"({"defaultservernumber":"s0","serverlist":[)";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::string(R"({"server_number":"s)") + std::to_string(i) + R"(","server_name":"n)" +
                std::to_string(i) + "\"}";
    return text + "]}";
}

TEST(ListReplies, LongListsKeepTheirFirstEntries) {
    for (int count : {kListEntryLimit - 1, kListEntryLimit, kListEntryLimit + 1, 100000}) {
        const size_t kept = static_cast<size_t>(std::min(count, kListEntryLimit));
        TListEntries games, servers;
        std::string defaultId, defaultNumber;
        ASSERT_TRUE(ParseGameListReply(LongGameList(count), games, defaultId)) << count;
        ASSERT_EQ(games.size(), kept) << count;
        EXPECT_EQ(games.front().first, "g0");
        EXPECT_EQ(games.back().first, "g" + std::to_string(kept - 1));
        ASSERT_TRUE(ParseServerListReply(LongServerList(count), servers, defaultNumber)) << count;
        ASSERT_EQ(servers.size(), kept) << count;
        EXPECT_EQ(servers.back(), (std::pair<std::string, std::string>("s" + std::to_string(kept - 1),
                                                                       "n" + std::to_string(kept - 1))));
    }
}

TEST(ListCombo, HoldsAtMostTheKeptEntries) {
    TListEntries entries;
    for (int i = 0; i < kListEntryLimit + 50; ++i) entries.emplace_back(std::to_string(i), "n" + std::to_string(i));
    CComboUI combo;
    FillListCombo(combo, entries, true);
    ASSERT_EQ(combo.GetCount(), kListEntryLimit);
    EXPECT_EQ(std::wstring(combo.GetItemAt(kListEntryLimit - 1)->GetUserData().Str()),
              std::to_wstring(kListEntryLimit - 1));
}

// A hidden window of the test's thread that counts the ready messages it is posted.
class CReadyCounter {
public:
    CReadyCounter() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &CReadyCounter::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ListReadyCounter";
        ::RegisterClassW(&wc);
        m_hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
    }
    ~CReadyCounter() { ::DestroyWindow(m_hwnd); }
    HWND hwnd() const { return m_hwnd; }
    int games = 0;
    int servers = 0;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_NCCREATE) {
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
        }
        auto* self = reinterpret_cast<CReadyCounter*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == WM_GAMELIST_READY) ++self->games;
        if (self && msg == WM_SERVERLIST_READY) ++self->servers;
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
    HWND m_hwnd = nullptr;
};

std::string Utf8Of(const wchar_t* text) { return AnsiToUtf8(WideToAnsi(text)); }

// A valid game list that the service never sends.
const std::string kOldGameList = u8R"({"defaultId":7,"gamelist":[{"gid":"7","gname":"旧游戏"}]})";

class ListFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = TestEnv::MakeTempFolder(L"lists");
        ASSERT_FALSE(m_folder.empty());
    }
    void TearDown() override {
        TestSupport::StandInRequest("POST", "/__fault/clear?path=" + ScopedPath(kGameListPath), "", nullptr);
        TestSupport::StandInRequest("POST", "/__fault/clear?path=" + ScopedPath(kServerListPath), "", nullptr);
    }

    // A scope per test and case: "/standin/scope/<test>-<case>".
    std::string Scope() const {
        return std::string("/standin/scope/") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
               m_case;
    }
    std::string ScopedPath(const char* path) const { return Scope() + path; }
    // A data folder of the current case.
    TListSource Source() {
        std::wstring folder = m_folder + AnsiToWide(m_case);
        CreateFolderPath(folder);
        return TListSource{TestEnv::ServiceBase() + Scope(), WideToAnsi(folder)};
    }
    void Fault(const char* path, const std::string& fields) {
        std::string reply;
        ASSERT_EQ(TestSupport::StandInRequest("POST", "/__fault", R"({"path":")" + ScopedPath(path) + R"(",)" + fields + "}", &reply),
                  200)
            << reply;
    }
    size_t Requests(const char* path, long long since) const { return TestSupport::LoggedRequests(ScopedPath(path), since).size(); }

    static bool WriteAged(const std::string& path, const std::string& bytes, double ageInDays) {
        if (!ReplaceFileAtomically(AnsiToWide(path), bytes)) return false;
        return WriteAgedTime(path, ageInDays);
    }
    // Dates the file's last write ageInDays back.
    static bool WriteAgedTime(const std::string& path, double ageInDays) {
        SYSTEMTIME now = {};
        ::GetSystemTime(&now);
        FILETIME ft = {};
        ::SystemTimeToFileTime(&now, &ft);
        ULARGE_INTEGER t;
        t.LowPart = ft.dwLowDateTime;
        t.HighPart = ft.dwHighDateTime;
        t.QuadPart -= static_cast<long long>(ageInDays * 86400.0 * 1e7);
        ft.dwLowDateTime = t.LowPart;
        ft.dwHighDateTime = t.HighPart;
        HANDLE file = ::CreateFileW(AnsiToWide(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        const bool ok = ::SetFileTime(file, nullptr, nullptr, &ft) != FALSE;
        ::CloseHandle(file);
        return ok;
    }
    static std::string FileText(const std::string& path) {
        std::string bytes;
        ReadWholeFile(AnsiToWide(path), bytes);
        return bytes;
    }

    std::wstring m_folder;
    std::string m_case = "main";
    CReadyCounter m_window;
};

TEST_F(ListFetchTest, GameListCacheIsReplacedOnlyByAWholeReply) {
    enum Old { kNone, kFresh, kStale, kFuture };
    struct Case {
        const char* name;
        Old old;
        const char* fault;  // JSON fields of a fault on the game-list path, or null
        bool downloads;
        bool replaced;      // the file (and the record) hold the service's list afterwards
        bool quick = false;  // ends well before the download's time-out
    } cases[] = {
        {"no-file", kNone, nullptr, true, true},
        {"fresh", kFresh, nullptr, false, false},
        {"future", kFuture, nullptr, false, false},
        {"stale", kStale, nullptr, true, true},
        {"failed", kStale, R"("mode":"status","status":500,"body":"{}")", true, false},
        {"malformed", kStale, R"("mode":"malformed")", true, false},
        {"wrong-kinds", kStale, R"("mode":"malformed","body":"{\"defaultId\":\"1\",\"gamelist\":[]}")", true, false},
        {"truncated", kStale, R"("mode":"truncated","bytes":40)", true, false},
        {"time-out", kStale, R"("mode":"delay","seconds":12)", true, false},
        {"endless", kStale, R"("mode":"endless")", true, false, true},
        {"endless-announced", kStale, R"("mode":"endless","length":1000000000000,"ms":200)", true, false, true},
    };
    for (const Case& c : cases) {
        m_case = c.name;
        const TListSource source = Source();
        const std::string path = GameListCachePath(source.dataDir);
        const double age = c.old == kFresh ? 3 * kHour + 50 * 60 * kSecond : c.old == kFuture ? -2 * kHour : 5 * kHour;
        if (c.old != kNone) {
            ASSERT_TRUE(WriteAged(path, kOldGameList, age)) << c.name;
        }
        if (c.fault) Fault(kGameListPath, std::string(c.fault) + R"(,"count":1)");
        const long long since = TestSupport::LogSequence();

        TGameListInfo record;
        m_window.games = 0;
        const DWORD started = ::GetTickCount();
        ASSERT_TRUE(StartGameListFetch(record, m_window.hwnd(), source)) << c.name;
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return m_window.games == 1; }, 20000)) << c.name;
        if (c.quick) {
            EXPECT_LT(::GetTickCount() - started, 5000u) << c.name << ": the reply's bound ends it";
        }

        EXPECT_EQ(Requests(kGameListPath, since), c.downloads ? 1u : 0u) << c.name;
        const TGameListView view = ReadGameList(record);
        const std::string text = FileText(path);
        if (c.replaced) {
            EXPECT_NE(text.find(Utf8Of(L"烈焰传奇")), std::string::npos) << c.name;
            ASSERT_EQ(view.games.size(), 3u) << c.name;
            EXPECT_EQ(view.games[0].first, "1001");
            EXPECT_EQ(view.games[0].second, WideToAnsi(L"烈焰传奇"));
            EXPECT_EQ(view.defaultId, "1001");
        } else {
            EXPECT_EQ(text, kOldGameList) << c.name;
            ASSERT_EQ(view.games.size(), 1u) << c.name;
            EXPECT_EQ(view.games[0].second, WideToAnsi(L"旧游戏")) << c.name;
            EXPECT_EQ(view.defaultId, "7") << c.name;
        }
        EXPECT_EQ(::GetFileAttributesW(AnsiToWide(path + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES) << c.name;
    }
}

// A cache file far larger than any reply (one of 700 MB) is no list: nothing is allocated for
// it, the window is told with the record as it was, and the file stays as it is until it is stale.
TEST_F(ListFetchTest, OversizedCacheFileIsReadAsNoList) {
    const TListSource source = Source();
    const std::string path = GameListCachePath(source.dataDir);
    ASSERT_TRUE(WriteAged(path, kOldGameList, 1 * kHour));
    LARGE_INTEGER size;
    size.QuadPart = 700ll * 1024 * 1024;
    {
        HANDLE file = ::CreateFileW(AnsiToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        const bool extended = ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
        ::CloseHandle(file);
        ASSERT_TRUE(extended);
    }
    ASSERT_TRUE(WriteAgedTime(path, 1 * kHour));
    const long long since = TestSupport::LogSequence();
    TGameListInfo record;
    ASSERT_TRUE(StartGameListFetch(record, m_window.hwnd(), source));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return m_window.games == 1; }, 20000));
    EXPECT_TRUE(ReadGameList(record).games.empty());
    EXPECT_EQ(Requests(kGameListPath, since), 0u) << "a fresh file is not fetched again";
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(::GetFileAttributesExW(AnsiToWide(path).c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, size.LowPart);
    EXPECT_EQ(data.nFileSizeHigh, static_cast<DWORD>(size.HighPart));
}

TEST_F(ListFetchTest, GameListFileHeldByAnotherProgramIsReplacedOnceReleased) {
    for (bool releasedSoon : {true, false}) {
        m_case = releasedSoon ? "released" : "held";
        const TListSource source = Source();
        const std::string path = GameListCachePath(source.dataDir);
        ASSERT_TRUE(WriteAged(path, kOldGameList, 5 * kHour));
        HANDLE held = ::CreateFileW(AnsiToWide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        std::thread releaser;
        if (releasedSoon) releaser = std::thread([held] { ::Sleep(700); ::CloseHandle(held); });

        TGameListInfo record;
        m_window.games = 0;
        ASSERT_TRUE(StartGameListFetch(record, m_window.hwnd(), source));
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return m_window.games == 1; }, 20000));
        const TGameListView view = ReadGameList(record);
        if (releasedSoon) {
            releaser.join();
            EXPECT_EQ(view.games.size(), 3u);
            EXPECT_NE(FileText(path).find(Utf8Of(L"烈焰传奇")), std::string::npos);
        } else {
            // Neither replaced nor readable within the three seconds of retries: the record
            // stays as it was, and the old file is still there once the other program lets go.
            EXPECT_TRUE(view.games.empty());
            ::CloseHandle(held);
            EXPECT_EQ(FileText(path), kOldGameList);
        }
    }
}

TEST_F(ListFetchTest, ReopenedWindowTakesOverTheRunningFetch) {
    const TListSource source = Source();
    Fault(kGameListPath, R"("mode":"delay","seconds":1.5,"count":1)");
    const long long since = TestSupport::LogSequence();
    CReadyCounter reopened;
    TGameListInfo record;
    ASSERT_TRUE(StartGameListFetch(record, m_window.hwnd(), source));
    ::Sleep(300);  // the first window is gone, the second asks while the fetch still runs
    ASSERT_TRUE(StartGameListFetch(record, reopened.hwnd(), source));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return reopened.games == 1; }, 15000));
    TestSupport::Pump(500);
    EXPECT_EQ(reopened.games, 1);
    EXPECT_EQ(m_window.games, 0);
    EXPECT_EQ(Requests(kGameListPath, since), 1u);
    EXPECT_EQ(ReadGameList(record).games.size(), 3u);  // once, not twice
}

TEST_F(ListFetchTest, QuickGameChangesEndOnTheLastGame) {
    const TListSource source = Source();
    Fault(kServerListPath, R"("mode":"delay","seconds":1,"count":1)");
    TServerListInfo record;
    ASSERT_TRUE(StartServerListFetch(record, m_window.hwnd(), "1001", source));
    ASSERT_TRUE(StartServerListFetch(record, m_window.hwnd(), "1002", source));
    ASSERT_TRUE(StartServerListFetch(record, m_window.hwnd(), "1003", source));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return m_window.servers >= 1; }, 15000));
    TestSupport::Pump(500);
    EXPECT_EQ(m_window.servers, 1);

    TServerListView view;
    EXPECT_EQ(ReadServerListFor(record, "1001", view), EServerListAnswer::Stale);
    ASSERT_EQ(ReadServerListFor(record, "1003", view), EServerListAnswer::Listed);
    ASSERT_EQ(view.servers.size(), 2u);
    EXPECT_EQ(view.servers[0], (std::pair<std::string, std::string>("5", WideToAnsi(L"青云 5服"))));
    EXPECT_EQ(view.defaultServerNumber, "5");
}

TEST_F(ListFetchTest, NewServerListIsAlwaysDownloadedIntoItsOwnFile) {
    const TListSource source = Source();
    const long long since = TestSupport::LogSequence();
    TServerListInfo record("true");
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(StartServerListFetch(record, m_window.hwnd(), "1002", source));
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return m_window.servers == round; }, 15000));
    }
    const auto requests = TestSupport::LoggedRequests(ScopedPath(kServerListPath), since);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].query, "gid=1002&isnew=1");
    EXPECT_NE(FileText(ServerListCachePath(source.dataDir, "1002", true)).find("\"7\""), std::string::npos);
    EXPECT_EQ(::GetFileAttributesW(AnsiToWide(ServerListCachePath(source.dataDir, "1002", false)).c_str()),
              INVALID_FILE_ATTRIBUTES);
    TServerListView view;
    ASSERT_EQ(ReadServerListFor(record, "1002", view), EServerListAnswer::Listed);
    ASSERT_EQ(view.servers.size(), 1u);
    EXPECT_EQ(view.servers[0].first, "7");
}

TEST_F(ListFetchTest, FailedServerFetchForAnotherGameShowsNoList) {
    const TListSource source = Source();
    TServerListInfo record;
    ASSERT_TRUE(StartServerListFetch(record, m_window.hwnd(), "1001", source));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return m_window.servers == 1; }, 15000));
    Fault(kServerListPath, R"("mode":"status","status":503,"count":1)");
    ASSERT_TRUE(StartServerListFetch(record, m_window.hwnd(), "1002", source));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return m_window.servers == 2; }, 15000));
    TServerListView view;
    // The record still holds the servers of 1001; they are not shown as servers of 1002.
    EXPECT_EQ(ReadServerListFor(record, "1002", view), EServerListAnswer::NoList);
    EXPECT_TRUE(view.servers.empty());
}

TEST_F(ListFetchTest, UnplainGameIdsAreNeitherFetchedNorUsedAsFileNames) {
    const TListSource source = Source();
    const long long since = TestSupport::LogSequence();
    TServerListInfo record;
    const char* ids[] = {"..\\..\\evil", "a/b", "", "1001&isnew=1", "c:x"};
    int expected = 0;
    for (const char* id : ids) {
        ASSERT_TRUE(StartServerListFetch(record, m_window.hwnd(), id, source));
        ++expected;
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return m_window.servers == expected; }, 15000)) << id;
        TServerListView view;
        EXPECT_EQ(ReadServerListFor(record, id, view), EServerListAnswer::NoList) << id;
    }
    EXPECT_EQ(Requests(kServerListPath, since), 0u);
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((AnsiToWide(source.dataDir) + L"\\*.json").c_str(), &found);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
}

TEST_F(ListFetchTest, ALongListIsCachedAsReceivedAndKeepsItsFirstEntries) {
    const TListSource source = Source();
    const std::string reply = LongGameList(100000);
    Json::Value fault;
    fault["path"] = ScopedPath(kGameListPath);
    fault["mode"] = "malformed";
    fault["body"] = reply;
    fault["count"] = 1;
    std::string answer;
    ASSERT_EQ(TestSupport::StandInRequest("POST", "/__fault", Json::writeString(Json::StreamWriterBuilder(), fault), &answer),
              200)
        << answer;

    TGameListInfo record;
    ASSERT_TRUE(StartGameListFetch(record, m_window.hwnd(), source));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return m_window.games == 1; }, 20000));
    const TGameListView view = ReadGameList(record);
    ASSERT_EQ(view.games.size(), static_cast<size_t>(kListEntryLimit));
    EXPECT_EQ(view.games.back().first, "g" + std::to_string(kListEntryLimit - 1));
    EXPECT_EQ(FileText(GameListCachePath(source.dataDir)), reply);
}

// A game id that is a device name reaches neither the service nor a file: LPT7 is mapped to a
// canary file of the test's own beside the data folder, which would receive the reply.
TEST_F(ListFetchTest, DeviceNameIdsAreNeitherFetchedNorWritten) {
    const TListSource source = Source();
    const std::wstring canary = AnsiToWide(source.dataDir) + L"-printer.bin";
    // Old enough that "LPT7.json", read through the device, would be downloaded again.
    ASSERT_TRUE(WriteAged(WideToAnsi(canary), "canary", 5 * kHour));
    TestSupport::CDeviceMappedToFile printer(L"LPT7", canary);
    ASSERT_TRUE(printer.Mapped());
    const long long since = TestSupport::LogSequence();
    int expected = 0;
    for (const char* id : {"LPT7", "lpt7", "Lpt7"}) {
        for (const char* isNew : {"", "true"}) {
            TServerListInfo record(isNew);
            ASSERT_TRUE(StartServerListFetch(record, m_window.hwnd(), id, source));
            ++expected;
            ASSERT_TRUE(TestSupport::PumpUntil([&] { return m_window.servers == expected; }, 20000)) << id;
            TServerListView view;
            EXPECT_EQ(ReadServerListFor(record, id, view), EServerListAnswer::NoList) << id;
        }
    }
    EXPECT_EQ(Requests(kServerListPath, since), 0u);
    EXPECT_EQ(FileText(WideToAnsi(canary)), "canary");
}

TEST_F(ListFetchTest, DestroyedRecordWaitsForItsRunningFetch) {
    const TListSource source = Source();
    Fault(kGameListPath, R"("mode":"delay","seconds":1,"count":1)");
    auto record = std::make_unique<TGameListInfo>();
    ASSERT_TRUE(StartGameListFetch(*record, m_window.hwnd(), source));
    record.reset();
    // The fetch has ended (and posted) before the record went.
    MSG msg;
    EXPECT_TRUE(::PeekMessageW(&msg, m_window.hwnd(), WM_GAMELIST_READY, WM_GAMELIST_READY, PM_REMOVE));
}

}  // namespace
