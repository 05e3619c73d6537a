#include "client/core/config/ConfigStore.h"

#include <windows.h>
#include <shlobj.h>

#include "client/core/ProductNames.h"
#include "tools/CryptoTools.h"
#include "tools/TextTools.h"

namespace {

const char* const kAccountLabels[] = {"strMainUser=", "strUser=",     "strPW=",         "strGameId=",
                                      "strGameName=", "strServerId=", "strServerName=", "strNote="};

std::string NumberedKey(const char* stem, int number) { return FormatString("%s%d", stem, number); }

std::string AccountKey(int index) { return NumberedKey("Ext", index); }

// The index of an "Ext<i>" entry name; -1 for anything else.
int AccountIndexOf(const std::string& entry) {
    if (entry.size() < 4 || entry.compare(0, 3, "Ext") != 0) return -1;
    int index = 0;
    for (size_t i = 3; i < entry.size(); ++i) {
        if (entry[i] < '0' || entry[i] > '9' || index > 100000000) return -1;
        index = index * 10 + (entry[i] - '0');
    }
    return index;
}

std::vector<const std::string*> AccountFields(const TAccountInfo& a) {
    return {&a.strMainUser, &a.strUser, &a.strPW, &a.strGameId,
            &a.strGameName, &a.strServerId, &a.strServerName, &a.strNote};
}

}  // namespace

bool SameAccountIdentity(const TAccountInfo& a, const TAccountInfo& b) {
    return a.strMainUser == b.strMainUser && a.strUser == b.strUser && a.strGameId == b.strGameId &&
           a.strServerId == b.strServerId;
}

std::string MakeAccountPlainText(const TAccountInfo& a) {
    return "strMainUser=" + a.strMainUser + "|strUser=" + a.strUser + "|strPW=" + a.strPW +
           "|strGameId=" + a.strGameId + "|strGameName=" + a.strGameName + "|strServerId=" + a.strServerId +
           "|strServerName=" + a.strServerName + "|strNote=" + a.strNote + "|";
}

bool ParseAccountPlainText(const std::string& plain, TAccountInfo& account) {
    if (plain.compare(0, 12, kAccountLabels[0]) != 0) return false;
    TAccountInfo read;
    read.strMainUser = GetTextBetween(plain, "strMainUser=", "|");
    read.strUser = GetTextBetween(plain, "strUser=", "|");
    read.strPW = GetTextBetween(plain, "strPW=", "|");
    read.strGameId = GetTextBetween(plain, "strGameId=", "|");
    read.strGameName = GetTextBetween(plain, "strGameName=", "|");
    read.strServerId = GetTextBetween(plain, "strServerId=", "|");
    read.strServerName = GetTextBetween(plain, "strServerName=", "|");
    read.strNote = GetTextBetween(plain, "strNote=", "|");
    account = read;
    return true;
}

bool IsStorableAccount(const TAccountInfo& account) {
    for (const std::string* field : AccountFields(account)) {
        if (field->find('|') != std::string::npos || field->find('\0') != std::string::npos) return false;
        for (const char* label : kAccountLabels)
            if (field->find(label) != std::string::npos) return false;
    }
    return true;
}

CConfigStore& CConfigStore::Instance() {
    static CConfigStore store(DefaultPath());
    return store;
}

std::wstring CConfigStore::DefaultPath() {
    wchar_t folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_APPDATA, FALSE)) return std::wstring();
    return std::wstring(folder) + L"\\" + ProductNames::kAppDataFolder + L"\\" + ProductNames::kConfigFileName;
}

CConfigStore::CConfigStore(const std::wstring& path) {
    pthread_mutex_init(&m_mutex, nullptr);
    m_document = std::make_unique<CConfigDocument>(path);
}

CConfigStore::~CConfigStore() {
    m_document.reset();
    pthread_mutex_destroy(&m_mutex);
}

CConfigStore::CLock::CLock(CConfigStore& store) : m_mutex(&store.m_mutex) { pthread_mutex_lock(m_mutex); }

CConfigStore::CLock::~CLock() { pthread_mutex_unlock(m_mutex); }

bool CConfigStore::GetCloseNoTip() {
    CLock lock(*this);
    return m_document->GetBool("CloseNoTip", false);
}

bool CConfigStore::GetCloseExit() {
    CLock lock(*this);
    return m_document->GetBool("CloseExit", false);
}

bool CConfigStore::GetAutoLogin() {
    CLock lock(*this);
    return m_document->GetBool("AutoLogin", false);
}

bool CConfigStore::SetFlag(const char* key, bool flag) {
    CLock lock(*this);
    m_document->SetBool(key, flag);
    return m_document->Save();
}

bool CConfigStore::SetCloseNoTip(bool flag) { return SetFlag("CloseNoTip", flag); }
bool CConfigStore::SetCloseExit(bool flag) { return SetFlag("CloseExit", flag); }
bool CConfigStore::SetAutoLogin(bool flag) { return SetFlag("AutoLogin", flag); }
bool CConfigStore::SetAutoRun(bool flag) { return SetFlag("AutoRun", flag); }

bool SameClock(const TClockInfo& a, const TClockInfo& b) {
    return a.TimeSet == b.TimeSet && a.strGameId == b.strGameId && a.strGameName == b.strGameName &&
           a.strServerId == b.strServerId && a.strServerName == b.strServerName && a.strNote == b.strNote &&
           a.bTipEveryDay == b.bTipEveryDay && a.bTipMusic == b.bTipMusic;
}

void CConfigStore::WriteClockSlot(int slot, const TClockInfo& clock) {
    CConfigDocument& doc = *m_document;
    doc.SetDouble(NumberedKey("TimeSet", slot), clock.TimeSet);
    doc.SetString(NumberedKey("strGameId", slot), clock.strGameId);
    doc.SetString(NumberedKey("strGameName", slot), clock.strGameName);
    doc.SetString(NumberedKey("strServerId", slot), clock.strServerId);
    doc.SetString(NumberedKey("strServerName", slot), clock.strServerName);
    doc.SetString(NumberedKey("strNote", slot), clock.strNote);
    doc.SetBool(NumberedKey("bTipEveryDay", slot), clock.bTipEveryDay);
    doc.SetBool(NumberedKey("bTipMusic", slot), clock.bTipMusic);
}

EStoreResult CConfigStore::AddClock(const TClockInfo& clock) {
    CLock lock(*this);
    for (int slot = 1; slot <= 3; ++slot) {
        if (!m_document->GetString(NumberedKey("strGameId", slot), "").empty()) continue;
        WriteClockSlot(slot, clock);
        return m_document->Save() ? EStoreResult::Saved : EStoreResult::NotSaved;
    }
    return EStoreResult::NoFreeSlot;
}

EStoreResult CConfigStore::UpdateClock(int slot, const TClockInfo& clock) {
    if (slot < 1 || slot > 3) return EStoreResult::NotFound;
    CLock lock(*this);
    WriteClockSlot(slot, clock);
    return m_document->Save() ? EStoreResult::Saved : EStoreResult::NotSaved;
}

EStoreResult CConfigStore::DeleteClock(int slot) { return UpdateClock(slot, TClockInfo()); }

TClockInfo CConfigStore::ReadClockSlotLocked(int slot) {
    const CConfigDocument& doc = *m_document;
    TClockInfo clock;
    clock.TimeSet = doc.GetDouble(NumberedKey("TimeSet", slot), 0);
    clock.strGameId = doc.GetString(NumberedKey("strGameId", slot), "");
    clock.strGameName = doc.GetString(NumberedKey("strGameName", slot), "");
    clock.strServerId = doc.GetString(NumberedKey("strServerId", slot), "");
    clock.strServerName = doc.GetString(NumberedKey("strServerName", slot), "");
    clock.strNote = doc.GetString(NumberedKey("strNote", slot), "");
    clock.bTipEveryDay = doc.GetBool(NumberedKey("bTipEveryDay", slot), false);
    clock.bTipMusic = doc.GetBool(NumberedKey("bTipMusic", slot), false);
    return clock;
}

EStoreResult CConfigStore::DeleteClockIfUnchanged(int slot, const TClockInfo& expected) {
    if (slot < 1 || slot > 3) return EStoreResult::NotFound;
    CLock lock(*this);
    if (!SameClock(ReadClockSlotLocked(slot), expected)) return EStoreResult::NotFound;
    WriteClockSlot(slot, TClockInfo());
    return m_document->Save() ? EStoreResult::Saved : EStoreResult::NotSaved;
}

std::vector<TClockInfo> CConfigStore::GetClocks() {
    CLock lock(*this);
    std::vector<TClockInfo> clocks;
    for (int slot = 1; slot <= 3; ++slot) clocks.push_back(ReadClockSlotLocked(slot));
    return clocks;
}

bool CConfigStore::SetHotKeyText(const std::string& code, const std::string& text) {
    CLock lock(*this);
    m_document->SetString(code, text);
    return m_document->Save();
}

std::string CConfigStore::GetHotKeyText(const std::string& code) {
    std::string text;
    {
        CLock lock(*this);
        text = m_document->GetString(code, "");
    }
    return text.empty() ? WideToAnsi(L"无") : text;
}

std::vector<TAccountInfo> CConfigStore::ReadAccountsLocked(int* entryCount) {
    std::vector<TAccountInfo> accounts;
    int index = 0;
    for (;; ++index) {
        const std::string key = AccountKey(index);
        const std::string stored = m_document->GetString(key, "");
        if (stored.empty()) break;
        std::string plain;
        try {
            plain = DecryptStoredValue(stored);
        } catch (...) {
            continue;  // another build's key or a damaged value: leave the entry as it is
        }
        TAccountInfo account;
        if (!ParseAccountPlainText(plain, account)) continue;
        account.storedEntry = key;
        account.storedValue = stored;
        accounts.push_back(account);
    }
    if (entryCount) *entryCount = index;
    return accounts;
}

std::string CConfigStore::LocateAccountLocked(const TAccountInfo& account) {
    const std::vector<TAccountInfo> accounts = ReadAccountsLocked(nullptr);
    if (!account.storedEntry.empty()) {
        for (const TAccountInfo& stored : accounts)
            if (stored.storedEntry == account.storedEntry && stored.storedValue == account.storedValue)
                return stored.storedEntry;
    }
    // A record made elsewhere, or one whose entry changed since it was read.
    for (const TAccountInfo& stored : accounts)
        if (SameAccountIdentity(stored, account)) return stored.storedEntry;
    return std::string();
}

std::vector<TAccountInfo> CConfigStore::GetAccounts() {
    CLock lock(*this);
    return ReadAccountsLocked(nullptr);
}

EStoreResult CConfigStore::AddAccount(const TAccountInfo& account) {
    if (!IsStorableAccount(account)) return EStoreResult::FieldRefused;
    CLock lock(*this);
    int entryCount = 0;
    for (const TAccountInfo& stored : ReadAccountsLocked(&entryCount))
        if (SameAccountIdentity(stored, account)) return EStoreResult::AlreadyStored;
    if (!m_document->IsUsable()) return EStoreResult::NotSaved;
    // Behind every entry, readable or not, so that no stored entry is overwritten.
    m_document->SetString(AccountKey(entryCount), EncryptStoredValue(MakeAccountPlainText(account)));
    return m_document->Save() ? EStoreResult::Saved : EStoreResult::NotSaved;
}

EStoreResult CConfigStore::UpdateAccount(const TAccountInfo& oldAccount, const TAccountInfo& newAccount) {
    if (!IsStorableAccount(newAccount)) return EStoreResult::FieldRefused;
    CLock lock(*this);
    const std::string entry = LocateAccountLocked(oldAccount);
    if (entry.empty()) return EStoreResult::NotFound;
    m_document->SetString(entry, EncryptStoredValue(MakeAccountPlainText(newAccount)));
    return m_document->Save() ? EStoreResult::Saved : EStoreResult::NotSaved;
}

EStoreResult CConfigStore::DeleteAccount(const TAccountInfo& account) {
    CLock lock(*this);
    const std::string entry = LocateAccountLocked(account);
    const int removed = AccountIndexOf(entry);
    if (removed < 0) return EStoreResult::NotFound;
    int entryCount = 0;
    ReadAccountsLocked(&entryCount);
    m_document->RemoveEntry(EConfigKind::String, entry);
    // The list has no gaps: every later entry, readable or not, moves down by one in place.
    for (int index = removed + 1; index < entryCount; ++index)
        m_document->RenameEntry(EConfigKind::String, AccountKey(index), AccountKey(index - 1));
    return m_document->Save() ? EStoreResult::Saved : EStoreResult::NotSaved;
}
