/*
 * Reads text records sent by WM_COPYDATA and converts the tab-renamed report to and from its
 * labelled form. ReadCopyDataText yields the text that ParseTabRenamedReport then splits;
 * MakeTabRenamedReport writes the same labels.
 */
#include "common/CopyDataReports.h"

#include <cstring>
#include <vector>

#include "tools/TextTools.h"

bool ReadCopyDataText(const COPYDATASTRUCT& record, std::wstring& text) {
    // Whole units only: 7 bytes give 3 units and the odd byte is ignored.
    const size_t units = record.cbData / sizeof(wchar_t);
    if (!record.lpData || units == 0) return false;
    // Copied first: the sender's buffer need not be aligned for wchar_t.
    std::vector<wchar_t> buffer(units);
    std::memcpy(buffer.data(), record.lpData, units * sizeof(wchar_t));
    for (size_t i = 0; i < units; ++i) {
        // A zero in first place gives an empty text and still returns true.
        if (buffer[i] == L'\0') {
            text.assign(buffer.data(), i);
            return true;
        }
    }
    return false;
}

std::wstring MakeTabRenamedReport(const TTabRenamedReport& report) {
    // The final "|" is needed: without it ServerID would read back as empty.
    return L"OldText=" + report.oldText + L"|NewText=" + report.newText + L"|GameID=" + report.gameId +
           L"|ServerID=" + report.serverId + L"|";
}

TTabRenamedReport ParseTabRenamedReport(const std::wstring& text) {
    const CDuiString all(text);
    TTabRenamedReport report;
    report.oldText = GetTextBetweenW(all, L"OldText=", L"|").Str();
    report.newText = GetTextBetweenW(all, L"NewText=", L"|").Str();
    report.gameId = GetTextBetweenW(all, L"GameID=", L"|").Str();
    report.serverId = GetTextBetweenW(all, L"ServerID=", L"|").Str();
    return report;
}
