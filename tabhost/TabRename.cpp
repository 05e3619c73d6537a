/*
 * Compares the key of a newly opened address with the key of the start page. When they differ and
 * the new one names a server, it builds the report from both keys and the address's query values.
 */
#include "tabhost/TabRename.h"

#include "common/CopyDataReports.h"
#include "common/GameTabKey.h"
#include "tools/TextTools.h"

bool MakeTabRenameReport(const CDuiString& startKey, const CDuiString& newUrl, std::wstring& reportText) {
    const CDuiString newKey = GameTabKeyFromUrl(newUrl);
    if (newKey.Find(L'-') < 0) return false;
    if (newKey == startKey) return false;
    TTabRenamedReport report;
    report.oldText = startKey.Str();
    report.newText = newKey.Str();
    report.gameId = GetUrlQueryValue(newUrl, L"gid").Str();
    report.serverId = GetUrlQueryValue(newUrl, L"sid").Str();
    reportText = MakeTabRenamedReport(report);
    return true;
}
