// CConfigStore: the client's settings in "config.xml" (switches, three alarm-clock slots, six
// hot-key texts, the encrypted alternative accounts). Every typed operation takes the store's
// mutex, changes the document and saves the whole file at once (atomically, see AtomicFile.h);
// the result says whether the change reached the disk. Accounts that cannot be read back under
// this build's key are skipped but never dropped from the file. The store does not watch the
// file: other processes' changes are not seen.
#pragma once

#include <pthread.h>

#include <memory>
#include <string>
#include <vector>

#include "client/core/config/ConfigDocument.h"

// One alarm clock; stored as the eight entries TimeSet<n> .. bTipMusic<n> of slot n (1..3).
struct TClockInfo {
    double TimeSet = 0;        // OLE automation date, local time
    std::string strGameId;     // empty: the slot is free
    std::string strGameName;
    std::string strServerId;
    std::string strServerName;
    std::string strNote;
    bool bTipEveryDay = false;
    bool bTipMusic = false;
};

// Every field equal (the moment compared exactly).
bool SameClock(const TClockInfo& a, const TClockInfo& b);

// One alternative game account (texts in the system code page). Its identity is
// (strMainUser, strUser, strGameId, strServerId).
struct TAccountInfo {
    std::string strMainUser;
    std::string strUser;
    std::string strPW;
    std::string strGameId;
    std::string strGameName;
    std::string strServerId;
    std::string strServerName;
    std::string strNote;

    // Set by GetAccounts: the entry ("Ext<i>") and its stored text, so that an edit or a delete
    // of this record touches that entry only. Empty for records made elsewhere.
    std::string storedEntry;
    std::string storedValue;
};

bool SameAccountIdentity(const TAccountInfo& a, const TAccountInfo& b);

// Outcome of the operations that can fail for more than one reason.
enum class EStoreResult {
    Saved,          // changed and written to disk
    NotSaved,       // the file could not be written (the change, if any, stays in memory)
    AlreadyStored,  // AddAccount: an account with the same identity exists; nothing written
    FieldRefused,   // an account field holds "|", a field label or a NUL; nothing written
    NotFound,       // no account with that identity / no such clock slot; nothing written
    NoFreeSlot,     // AddClock: all three slots are taken; nothing written
};

class CConfigStore {
public:
    // The one store of the process, on "<application data>\Kelvo游戏盒子\config.xml". Built on the
    // first call, which must happen before any worker thread uses the store.
    static CConfigStore& Instance();
    // The product's config.xml path under the user's application-data folder.
    static std::wstring DefaultPath();

    // A store on another file (tests, tools). Loads the file at once.
    explicit CConfigStore(const std::wstring& path);
    ~CConfigStore();
    CConfigStore(const CConfigStore&) = delete;
    CConfigStore& operator=(const CConfigStore&) = delete;

    bool GetCloseNoTip();
    bool GetCloseExit();
    bool GetAutoLogin();
    // Each writes the flag and saves; true when saved.
    bool SetCloseNoTip(bool flag);
    bool SetCloseExit(bool flag);
    bool SetAutoLogin(bool flag);
    bool SetAutoRun(bool flag);

    EStoreResult AddClock(const TClockInfo& clock);              // first free slot
    EStoreResult UpdateClock(int slot, const TClockInfo& clock); // slot 1..3
    EStoreResult DeleteClock(int slot);                          // slot 1..3, written empty
    std::vector<TClockInfo> GetClocks();                         // always three, slot 1 first
    // Empties the slot only while it still holds exactly `expected` (NotFound otherwise), so a
    // clock the player changed meanwhile survives the deletion of the one read before.
    EStoreResult DeleteClockIfUnchanged(int slot, const TClockInfo& expected);

    bool SetHotKeyText(const std::string& code, const std::string& text);
    std::string GetHotKeyText(const std::string& code);          // "无" when absent or empty

    // The accounts that decrypt to an account record, in stored order.
    std::vector<TAccountInfo> GetAccounts();
    EStoreResult AddAccount(const TAccountInfo& account);
    // Rewrites the account of old (its remembered entry, else the first with old's identity).
    EStoreResult UpdateAccount(const TAccountInfo& oldAccount, const TAccountInfo& newAccount);
    // Removes that account's entry, renumbers the rest in place and saves once.
    EStoreResult DeleteAccount(const TAccountInfo& account);

    // For Parts that read or write single entries directly: hold a CLock while using Document()
    // and call Document().Save() after a change.
    class CLock {
    public:
        explicit CLock(CConfigStore& store);
        ~CLock();
        CLock(const CLock&) = delete;
        CLock& operator=(const CLock&) = delete;

    private:
        pthread_mutex_t* m_mutex;
    };
    CConfigDocument& Document() { return *m_document; }

private:
    bool SetFlag(const char* key, bool flag);
    void WriteClockSlot(int slot, const TClockInfo& clock);
    TClockInfo ReadClockSlotLocked(int slot);  // caller holds the mutex
    // Reads every Ext<i> entry up to the first absent or empty one; caller holds the mutex.
    std::vector<TAccountInfo> ReadAccountsLocked(int* entryCount);
    // The entry name that holds the account; "" when none. Caller holds the mutex.
    std::string LocateAccountLocked(const TAccountInfo& account);

    pthread_mutex_t m_mutex;
    std::unique_ptr<CConfigDocument> m_document;
};

// The plain text of an account's stored form and its reading back.
std::string MakeAccountPlainText(const TAccountInfo& account);
// False when the text is not an account record (does not begin with the first field label).
bool ParseAccountPlainText(const std::string& plain, TAccountInfo& account);
// True when every field can be stored and read back whole.
bool IsStorableAccount(const TAccountInfo& account);
