#include "client/windows/lists/ListService.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "client/core/config/AtomicFile.h"
#include "client/core/DateSpan.h"
#include "client/windows/lists/JsonKinds.h"
#include "common/WindowMessages.h"
#include "tools/MemFileOperation.h"
#include "tools/TextTools.h"
#include "tools/disk/DeviceNames.h"
#include "tools/http/HttpRequestByCurl.h"
#include "tools/system/ScopedHandle.h"

namespace {
// Two records (the gift and the add-account window) may write the same game-list file at once;
// the replacement goes through one temporary file name, so replacements take turns. Defined
// before the records, which wait for their fetches when they are destroyed: it outlives them.
std::mutex g_cacheWriteLock;
}  // namespace

TGameListInfo g_addAccountGameList;
TServerListInfo g_addAccountServerList;
TGameListInfo g_addClockGameList;
TServerListInfo g_addClockServerList("true");
TGameListInfo g_giftGameList;
TServerListInfo g_giftServerList;

namespace {

constexpr DWORD kReplaceRetryMs = 200;
constexpr DWORD kReplaceRetryTotalMs = 3000;

class CRecordLock {
public:
    explicit CRecordLock(TListFetchState& fetch) : m_mutex(&fetch.mutex) { pthread_mutex_lock(m_mutex); }
    ~CRecordLock() { pthread_mutex_unlock(m_mutex); }
    CRecordLock(const CRecordLock&) = delete;
    CRecordLock& operator=(const CRecordLock&) = delete;

private:
    pthread_mutex_t* m_mutex;
};

// Reads one list reply: an object with a default member of the given reader and an array of
// objects with two text members. The outputs change only when everything has its kind.
template <typename ReadDefault>
bool ParseListReply(const std::string& text, const char* listName, const char* idName, const char* nameName,
                    ReadDefault readDefault, TListEntries& entries, std::string& defaultText) {
    Json::Value root;
    if (!ParseJsonObject(text, root)) return false;
    std::string parsedDefault;
    if (!readDefault(root, parsedDefault)) return false;
    TListEntries parsed;
    const Json::Value* list = nullptr;
    const EMember listKind = ArrayMemberOf(root, listName, &list);
    if (listKind == EMember::WrongKind) return false;
    if (listKind == EMember::Ok) {
        const Json::ArrayIndex count = std::min<Json::ArrayIndex>(list->size(), kListEntryLimit);
        for (Json::ArrayIndex i = 0; i < count; ++i) {
            const Json::Value& item = (*list)[i];
            if (!item.isObject()) return false;
            std::string id, name;
            if (TextMemberOf(item, idName, id) == EMember::WrongKind) return false;
            if (TextMemberOf(item, nameName, name) == EMember::WrongKind) return false;
            parsed.emplace_back(id, Utf8ToAnsi(name));
        }
    }
    entries.swap(parsed);
    defaultText.swap(parsedDefault);
    return true;
}

bool ReadDefaultGameId(const Json::Value& root, std::string& text) {
    int id = 0;
    if (IntMemberOf(root, "defaultId", id) == EMember::WrongKind) return false;
    text = FormatString("%d", id);
    return true;
}

bool ReadDefaultServerNumber(const Json::Value& root, std::string& text) {
    return TextMemberOf(root, "defaultservernumber", text) != EMember::WrongKind;
}

std::string ReadCacheFile(const std::string& path) {
    std::string bytes;
    if (ReadWholeFile(AnsiToWide(path), bytes) != EReadResult::Read) bytes.clear();
    return bytes;
}

double NowAsOleDate() {
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    return OleDateFromSystemTime(now);
}

// Starts the record's thread; the caller holds the record's lock and has seen running false.
bool StartFetchThread(TListFetchState& fetch, void* (*procedure)(void*), void* record) {
    // A previous thread has let go of the record (running is false); it is at most posting its
    // message, so the start's wait for it is short.
    fetch.running = true;
    if (!fetch.worker.Start(nullptr, [procedure, record](const CWorkerThread&) { procedure(record); })) {
        fetch.running = false;
        return false;
    }
    return true;
}

}  // namespace

TListFetchState::TListFetchState() { pthread_mutex_init(&mutex, nullptr); }

TListFetchState::~TListFetchState() { pthread_mutex_destroy(&mutex); }

TGameListInfo::~TGameListInfo() { WaitForListFetch(fetch); }

TServerListInfo::~TServerListInfo() { WaitForListFetch(fetch); }

// Joined outside the lock: the thread takes it to hand over its result.
void WaitForListFetch(TListFetchState& fetch) { fetch.worker.Join(); }

bool IsPlainGameId(const std::string& gid) {
    if (gid.empty()) return false;
    for (char c : gid) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        if (!plain) return false;
    }
    // "LPT1.json" would be the printer port, not a cache file.
    return !IsReservedDeviceName(gid);
}

bool IsCacheFresh(double fileDate, double nowDate) { return DateSpanOf(nowDate - fileDate).totalHours <= 3; }

bool IsCacheFileFresh(const std::string& path) {
    FILETIME written = {};
    bool haveTime = false;
    {
        CScopedFileHandle file(::CreateFileW(AnsiToWide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        haveTime = ::GetFileTime(file.Get(), nullptr, nullptr, &written) != FALSE;
    }
    FILETIME local = {};
    SYSTEMTIME time = {};
    if (!haveTime || !::FileTimeToLocalFileTime(&written, &local) || !::FileTimeToSystemTime(&local, &time))
        return false;
    return IsCacheFresh(OleDateFromSystemTime(time), NowAsOleDate());
}

bool ParseGameListReply(const std::string& text, TListEntries& games, std::string& defaultId) {
    return ParseListReply(text, "gamelist", "gid", "gname", &ReadDefaultGameId, games, defaultId);
}

bool ParseServerListReply(const std::string& text, TListEntries& servers, std::string& defaultServerNumber) {
    return ParseListReply(text, "serverlist", "server_number", "server_name", &ReadDefaultServerNumber, servers,
                          defaultServerNumber);
}

bool IsGameListReply(const std::string& body) {
    TListEntries games;
    std::string defaultId;
    return ParseGameListReply(body, games, defaultId);
}

bool IsServerListReply(const std::string& body) {
    TListEntries servers;
    std::string defaultNumber;
    return ParseServerListReply(body, servers, defaultNumber);
}

void PrintHttpTrace(const std::string& total, const std::string& received) {
    std::printf("%s, %s\n", total.c_str(), received.c_str());
    std::fflush(stdout);
}

bool DownloadToFile(const std::string& url, const std::string& path, TReplyCheck acceptReply) {
    MemFileOperation::CMemOperation body;
    HttpRequestByCURL::CGetByCurl request;
    request.m_pSink = &body;
    request.m_pfnProgress = &PrintHttpTrace;
    request.SetUrl(url);
    request.SetTimeouts(0, 0, 0, kListDownloadTimeoutMs);
    if (request.Start() != HttpRequestByCURL::HTTP_RESULT_OK) return false;
    const std::string reply(reinterpret_cast<const char*>(body.Data()), body.Size());
    if (!acceptReply || !acceptReply(reply)) return false;

    const std::wstring target = AnsiToWide(path);
    std::lock_guard<std::mutex> lock(g_cacheWriteLock);
    for (DWORD waited = 0;; waited += kReplaceRetryMs) {
        if (ReplaceFileAtomically(target, reply)) return true;
        if (waited + kReplaceRetryMs > kReplaceRetryTotalMs) return false;
        ::Sleep(kReplaceRetryMs);
    }
}

std::string GameListCachePath(const std::string& dataDir) { return dataDir + "\\" + kGameListFileName; }

std::string ServerListCachePath(const std::string& dataDir, const std::string& gid, bool isNew) {
    return FormatString(isNew ? "%s\\%s_new.json" : "%s\\%s.json", dataDir.c_str(), gid.c_str());
}

void* FetchGameList(void* argument) {
    TGameListInfo& record = *static_cast<TGameListInfo*>(argument);
    TListSource source;
    {
        CRecordLock lock(record.fetch);
        source = record.fetch.source;
    }
    const std::string path = GameListCachePath(source.dataDir);
    if (!IsCacheFileFresh(path)) DownloadToFile(source.serviceBase + kGameListPath, path, &IsGameListReply);
    TListEntries games;
    std::string defaultId;
    const bool parsed = ParseGameListReply(ReadCacheFile(path), games, defaultId);

    HWND window = nullptr;
    {
        CRecordLock lock(record.fetch);
        if (parsed) {
            record.games.swap(games);
            record.defaultId.swap(defaultId);
        }
        window = record.hwnd;
        record.fetch.running = false;
    }
    ::PostMessageW(window, WM_GAMELIST_READY, 0, 0);
    return nullptr;
}

void* FetchServerList(void* argument) {
    TServerListInfo& record = *static_cast<TServerListInfo*>(argument);
    for (;;) {
        std::string gid;
        bool isNew = false;
        TListSource source;
        {
            CRecordLock lock(record.fetch);
            gid = record.gid;
            isNew = record.isNew == "true";
            source = record.fetch.source;
        }
        TListEntries servers;
        std::string defaultNumber;
        bool parsed = false;
        if (IsPlainGameId(gid)) {
            const std::string path = ServerListCachePath(source.dataDir, gid, isNew);
            if (isNew || !IsCacheFileFresh(path)) {
                std::string url = source.serviceBase + kServerListPath + "?gid=" + UrlEncode(gid);
                if (isNew) url += "&isnew=1";
                DownloadToFile(url, path, &IsServerListReply);
            }
            parsed = ParseServerListReply(ReadCacheFile(path), servers, defaultNumber);
        }

        HWND window = nullptr;
        {
            CRecordLock lock(record.fetch);
            // The window chose another game meanwhile: that one is what it waits for.
            if (record.gid != gid) continue;
            if (parsed) {
                record.servers.swap(servers);
                record.defaultServerNumber.swap(defaultNumber);
                record.listGid = gid;
            }
            record.answeredGid = gid;
            window = record.hwnd;
            record.fetch.running = false;
        }
        ::PostMessageW(window, WM_SERVERLIST_READY, 0, 0);
        return nullptr;
    }
}

bool StartGameListFetch(TGameListInfo& record, HWND hwnd, const TListSource& source) {
    CRecordLock lock(record.fetch);
    record.hwnd = hwnd;
    if (record.fetch.running) return true;  // the running fetch answers hwnd now
    record.fetch.source = source;
    return StartFetchThread(record.fetch, &FetchGameList, &record);
}

bool StartServerListFetch(TServerListInfo& record, HWND hwnd, const std::string& gid, const TListSource& source) {
    CRecordLock lock(record.fetch);
    record.hwnd = hwnd;
    record.gid = gid;
    record.fetch.source = source;
    if (record.fetch.running) return true;  // it fetches gid next, unless gid is what it fetches
    return StartFetchThread(record.fetch, &FetchServerList, &record);
}

TGameListView ReadGameList(TGameListInfo& record) {
    CRecordLock lock(record.fetch);
    return TGameListView{record.games, record.defaultId};
}

EServerListAnswer ReadServerListFor(TServerListInfo& record, const std::string& gid, TServerListView& view) {
    CRecordLock lock(record.fetch);
    view = TServerListView();
    if (record.fetch.running || record.answeredGid != gid || record.gid != gid) return EServerListAnswer::Stale;
    if (record.listGid.empty() || record.listGid != gid) return EServerListAnswer::NoList;
    view.servers = record.servers;
    view.defaultServerNumber = record.defaultServerNumber;
    return EServerListAnswer::Listed;
}

int PositionOfId(const TListEntries& entries, const std::string& id) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].first == id) return static_cast<int>(i);
    return -1;
}
