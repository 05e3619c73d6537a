// The tab-rename rule of the tab host: which navigation of its page tells the client that the
// game or server changed, and the report text it then sends. Pure text work; the at-most-once
// bookkeeping and the sending are the game window's.
#pragma once

#include <string>

#include "core/UIString.h"

// True when a navigation to newUrl is reported for a host that started with startKey: the new
// game tab key holds a "-" (it names a server) and differs from startKey (exact comparison).
// Then reportText is "OldText=%s|NewText=%s|GameID=%s|ServerID=%s|" with the start key, the new
// key and the new URL's gid and sid values; otherwise reportText is left as it was.
bool MakeTabRenameReport(const CDuiString& startKey, const CDuiString& newUrl, std::wstring& reportText);
