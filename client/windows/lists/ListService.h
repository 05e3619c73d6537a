// The game-list and server-list service behind the game and server combos of the add-account,
// add-clock and gift windows. A window asks through one of the process-wide request records;
// the list is fetched on a POSIX thread of its own ("/box/login/getGameList",
// "/box/login/getServerList") or read from its cache file in the data folder, and the window is
// told by a posted WM_GAMELIST_READY or WM_SERVERLIST_READY.
//
// What it promises:
// - At most one fetch runs per record. A window that asks while its record's fetch still runs
//   (a reopened window, a quick change of game) takes that fetch over: the running fetch answers
//   the newest window, once, and fetches again first when the game asked for has changed.
// - Every field of a record is guarded by its mutex; windows read copies (ReadGameList,
//   ReadServerListFor), so a later fetch never changes what a window is showing.
// - A cache file is replaced only by a reply that arrived whole within the time-out and reads
//   as the expected list (written beside the file and renamed); a failed fetch keeps the old
//   file and the record keeps its earlier list. Nothing here throws on a malformed reply.
// - A game id reaches a file name or an address only when it is plain (IsPlainGameId).
// - A record waits for its running fetch before it is destroyed (at the program's exit).
// It does not retry a failed download before the file is stale again, and it never deletes a
// cache file.
#pragma once

#include <windows.h>
#include <pthread.h>

#include <string>
#include <utility>
#include <vector>

#include "client/core/WorkerThread.h"

// (id, name) pairs in reply order; names in the system code page.
using TListEntries = std::vector<std::pair<std::string, std::string>>;

// Where lists come from and where they are cached: the service's base address ("http://h:p")
// and the data folder (system code page, no trailing backslash).
struct TListSource {
    std::string serviceBase;
    std::string dataDir;
};

// The shared fetch state of a record: one thread at a time, the fields under the mutex but the
// worker, which only the thread that asks for lists starts and joins.
struct TListFetchState {
    TListFetchState();
    ~TListFetchState();
    TListFetchState(const TListFetchState&) = delete;
    TListFetchState& operator=(const TListFetchState&) = delete;

    pthread_mutex_t mutex;
    TListSource source;
    bool running = false;  // a fetch thread works on the record
    // A fetch is never stopped, only waited for; declared after the mutex, which it outlives.
    CWorkerThread worker{CWorkerThread::EStop::OnRequest};
};

// The request and result record of a game-list fetch.
struct TGameListInfo {
    HWND hwnd = nullptr;    // told when the list is ready
    TListEntries games;     // (game id, game name)
    std::string defaultId;  // decimal text of the reply's default game id
    TListFetchState fetch;  // last member: waits for a running fetch before the rest goes
    ~TGameListInfo();
};

// The request and result record of a server-list fetch.
struct TServerListInfo {
    std::string gid;                  // the game asked for
    HWND hwnd = nullptr;              // told when the list is ready
    std::string isNew;                // exactly "true": the new-server list, always downloaded
    TListEntries servers;             // (server number, server name) of listGid
    std::string defaultServerNumber;  // of listGid
    std::string listGid;              // the game whose list servers holds; "" before the first
    std::string answeredGid;          // the game of the last finished fetch, parsed or not
    TListFetchState fetch;            // its mutex guards every field above
    explicit TServerListInfo(const char* isNewText = "") : isNew(isNewText) {}
    ~TServerListInfo();
};

// The six records, one pair per list window; they live as long as the program.
extern TGameListInfo g_addAccountGameList;
extern TServerListInfo g_addAccountServerList;
extern TGameListInfo g_addClockGameList;
extern TServerListInfo g_addClockServerList;
extern TGameListInfo g_giftGameList;
extern TServerListInfo g_giftServerList;

// The service paths and cache file names.
constexpr const char kGameListPath[] = "/box/login/getGameList";
constexpr const char kServerListPath[] = "/box/login/getServerList";
constexpr const char kGameListFileName[] = "gamelist.json";
// The total time a list download may take.
constexpr int kListDownloadTimeoutMs = 10000;
// The entries kept of a list reply, far above any real list: the rest are dropped, so that no
// list can hold the UI thread for more than a moment when it fills a combo.
constexpr int kListEntryLimit = 3000;

// True for an id of letters, digits, "_" and "-" only (and not empty) that is no device name
// ("AUX", "lpt1"): the only ids used in a cache file name or a service address.
bool IsPlainGameId(const std::string& gid);

// The cache age rule: a file is fresh while its age, in whole hours counted from half a second
// on, is at most 3 (so for four hours less half a second); a file dated in the future is fresh.
// Both moments are OLE dates in local time.
bool IsCacheFresh(double fileDate, double nowDate);
// The rule on a file's last-write time; a file that cannot be opened is stale.
bool IsCacheFileFresh(const std::string& path);

// Reading of the two replies (and cache files). False, with the outputs untouched, unless the
// text is one JSON object whose members have the kinds of the reply (absent members read as
// empty, 0 or an empty list). Only the first kListEntryLimit entries are read and kept.
bool ParseGameListReply(const std::string& text, TListEntries& games, std::string& defaultId);
bool ParseServerListReply(const std::string& text, TListEntries& servers, std::string& defaultServerNumber);

// A reply check for DownloadToFile: true when the body may replace the cache file.
using TReplyCheck = bool (*)(const std::string& body);
bool IsGameListReply(const std::string& body);
bool IsServerListReply(const std::string& body);

// Downloads url on the calling thread (total time-out kListDownloadTimeoutMs) and, when the
// whole reply arrived and passes the check, makes it the file's content; while the file cannot
// be replaced (another program holds it), tries again every 200 ms for up to 3 s. True when the
// file was replaced.
bool DownloadToFile(const std::string& url, const std::string& path, TReplyCheck acceptReply);
// The download's progress report: "total, received" on standard output.
void PrintHttpTrace(const std::string& total, const std::string& received);

// The cache file paths.
std::string GameListCachePath(const std::string& dataDir);
std::string ServerListCachePath(const std::string& dataDir, const std::string& gid, bool isNew);

// The fetches that a record's worker runs (argument: the record; result null). They do the work
// described above and post the ready message to the record's hwnd at the end, in every case.
void* FetchGameList(void* record);
void* FetchServerList(void* record);

// Asks for the game list for window hwnd. Starts FetchGameList unless a fetch runs on the record
// already, which then answers hwnd. False when no thread could be started.
bool StartGameListFetch(TGameListInfo& record, HWND hwnd, const TListSource& source);
// Asks for the servers of gid for window hwnd; a running fetch of the record fetches gid when it
// has ended. False when no thread could be started.
bool StartServerListFetch(TServerListInfo& record, HWND hwnd, const std::string& gid, const TListSource& source);
// Waits for the record's fetch, if any (tests and the program's end).
void WaitForListFetch(TListFetchState& fetch);

// Copies of a record as a window uses them after the ready message.
struct TGameListView {
    TListEntries games;
    std::string defaultId;
};
TGameListView ReadGameList(TGameListInfo& record);

struct TServerListView {
    TListEntries servers;
    std::string defaultServerNumber;
};
enum class EServerListAnswer {
    Stale,   // the record's last answer is for another game: a late message, to be dropped
    Listed,  // view holds the servers of the game
    NoList,  // the fetch for the game ended without a list (view is empty)
};
EServerListAnswer ReadServerListFor(TServerListInfo& record, const std::string& gid, TServerListView& view);

// The position of the first entry with that id, or -1.
int PositionOfId(const TListEntries& entries, const std::string& id);
