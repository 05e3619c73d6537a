// What the two account windows decide, without a window: which accounts the manager lists, the
// game tab key of an account, whether an edit would give an account the identity of another, and
// the text a refused store shows.
#pragma once

#include <string>
#include <vector>

#include "client/core/config/ConfigStore.h"
#include "core/UIString.h"

// Texts of the add-account window.
constexpr const wchar_t kEmptyUserText[] = L"账号不能为空！";
constexpr const wchar_t kEmptyPasswordText[] = L"密码不能为空！";
constexpr const wchar_t kDuplicateAccountText[] = L"本区服已经添加了该小号";
constexpr const wchar_t kAccountFieldRefusedText[] = L"账号信息含有不能保存的字符";
constexpr const wchar_t kAccountNotSavedText[] = L"小号保存失败，请稍后再试";
constexpr const wchar_t kServerListWaitText[] = L"区服列表读取中，请稍候。";
// Shown by both account windows when the service gave no readable answer.
constexpr const wchar_t kServiceUnreachableText[] = L"网络异常，请稍后再试。";

// The positions in accounts of the rows the manager shows: the accounts of mainUser, in order.
std::vector<size_t> AccountRowsOf(const std::vector<TAccountInfo>& accounts, const std::string& mainUser);

// The tab key a game opened with this account gets: "game-server-user".
CDuiString AccountGameTabKey(const TAccountInfo& account);

// True when storing updated in place of edited would leave two accounts with one identity.
bool EditClashesWithAnother(const std::vector<TAccountInfo>& stored, const TAccountInfo& edited,
                            const TAccountInfo& updated);

// The text shown for a store result that is not Saved; null for Saved and for NotFound (an edit of
// an account that has gone meanwhile, which simply goes on to the manager).
const wchar_t* StoreRefusalText(EStoreResult result);
