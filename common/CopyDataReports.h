// The tab host's WM_COPYDATA reports as text: reading a record's UTF-16 text safely (the record
// comes from another process, so nothing is read beyond cbData) and the fields of the
// COPYDATA_TAB_RENAMED report. Whether the sender is one of the client's own hosts is the
// receiving window's check, not this one's.
#pragma once

#include <windows.h>

#include <string>

// The text of a record up to its terminating zero. False (text untouched) when there is no data
// or no zero UTF-16 unit within cbData.
bool ReadCopyDataText(const COPYDATASTRUCT& record, std::wstring& text);

struct TTabRenamedReport {
    std::wstring oldText;   // the host's start key: the tab to rename
    std::wstring newText;   // the new key
    std::wstring gameId;
    std::wstring serverId;
};

// "OldText=%s|NewText=%s|GameID=%s|ServerID=%s|" as the host writes it.
std::wstring MakeTabRenamedReport(const TTabRenamedReport& report);
// Each field is the text between its label and the next "|"; a field without its label or its
// "|" reads as empty. The format has no escaping: a value holding "|" is cut there.
TTabRenamedReport ParseTabRenamedReport(const std::wstring& text);
