#include "client/windows/accounts/AccountRules.h"

#include "common/GameTabKey.h"
#include "tools/text/TextConvert.h"

std::vector<size_t> AccountRowsOf(const std::vector<TAccountInfo>& accounts, const std::string& mainUser) {
    std::vector<size_t> rows;
    for (size_t i = 0; i < accounts.size(); ++i)
        if (accounts[i].strMainUser == mainUser) rows.push_back(i);
    return rows;
}

CDuiString AccountGameTabKey(const TAccountInfo& account) {
    return MakeGameTabKey(CDuiString(AnsiToWide(account.strGameName)), CDuiString(AnsiToWide(account.strServerName)),
                          CDuiString(AnsiToWide(account.strUser)));
}

bool EditClashesWithAnother(const std::vector<TAccountInfo>& stored, const TAccountInfo& edited,
                            const TAccountInfo& updated) {
    for (const TAccountInfo& account : stored) {
        if (!SameAccountIdentity(account, updated)) continue;
        const bool isTheEdited = edited.storedEntry.empty() ? SameAccountIdentity(account, edited)
                                                            : account.storedEntry == edited.storedEntry;
        if (!isTheEdited) return true;
    }
    return false;
}

const wchar_t* StoreRefusalText(EStoreResult result) {
    switch (result) {
    case EStoreResult::AlreadyStored: return kDuplicateAccountText;
    case EStoreResult::FieldRefused: return kAccountFieldRefusedText;
    case EStoreResult::NotSaved:
    case EStoreResult::NoFreeSlot: return kAccountNotSavedText;
    case EStoreResult::Saved:
    case EStoreResult::NotFound: return nullptr;
    }
    return kAccountNotSavedText;
}
