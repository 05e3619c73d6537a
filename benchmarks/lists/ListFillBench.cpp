// Figures of the list windows' combos: how long the UI thread takes to fill a combo with a list of
// n entries (FillListCombo, then the pending messages), to empty it again, and to read a reply of
// 100 000 games on a worker (the parse keeps kListEntryLimit of them).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "MessagePump.h"
#include "UIlib.h"
#include "client/windows/lists/ListChooser.h"
#include "client/windows/lists/ListService.h"
#include "tools/TextTools.h"

namespace {

const int kRuns = 5;

using Bench::Median;
double Now() { return Bench::NowMs(); }

class BenchWnd : public WindowImplBase {
public:
    CPaintManagerUI& PM() { return m_PaintManager; }

protected:
    CDuiString GetSkinFileName() override {
        return CDuiString(L"<Window size=\"300,120\"><VerticalLayout bkcolor=\"#FFF0F0F0\">"
                          L"<Combo name=\"game\" width=\"125\" height=\"24\" dropboxsize=\"0,200\"/>"
                          L"</VerticalLayout></Window>");
    }
    LPCTSTR GetWindowClassName() const override { return L"ListFillBenchWnd"; }
};

TListEntries Entries(int count) {
    TListEntries entries;
    for (int i = 0; i < count; ++i)
        entries.emplace_back(std::to_string(1000 + i), WideToAnsi(L"游戏") + std::to_string(i));
    return entries;
}

std::string GameListReply(int count) {
    std::string text = "{\"defaultId\":1000,\"gamelist\":[";
    for (int i = 0; i < count; ++i) {
        if (i) text += ",";
        text += "{\"gid\":\"" + std::to_string(1000 + i) + "\",\"gname\":\"g" + std::to_string(i) + "\"}";
    }
    return text + "]}";
}

}  // namespace

int main() {
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    BenchWnd wnd;
    wnd.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 120);
    TestSupport::PumpPending();
    CComboUI* combo = static_cast<CComboUI*>(wnd.PM().FindControl(L"game"));
    if (!combo) return 1;

    std::printf("list entries kept of a reply: %d\n", kListEntryLimit);
    for (int count : {500, 1000, 2000, kListEntryLimit, 10000}) {
        const TListEntries entries = Entries(count);
        std::vector<double> fills, drops, empties;
        for (int i = 0; i < kRuns; ++i) {
            double t0 = Now();
            FillListCombo(*combo, entries, true);
            combo->SelectItem(0, false);
            TestSupport::PumpPending();
            fills.push_back(Now() - t0);
            t0 = Now();
            combo->Activate();  // the drop-down list, laid out with every item
            TestSupport::PumpPending();
            drops.push_back(Now() - t0);
            if (HWND dropped = ::FindWindowW(L"DuiComboWnd", nullptr)) ::SendMessageW(dropped, WM_CLOSE, 0, 0);
            TestSupport::PumpPending();
            t0 = Now();
            combo->RemoveAll();
            TestSupport::PumpPending();
            empties.push_back(Now() - t0);
        }
        std::printf("%6d entries: fill %8.1f ms, drop-down %8.1f ms, empty %8.1f ms (median of %d)\n", count,
                    Median(fills), Median(drops), Median(empties), kRuns);
    }

    const std::string reply = GameListReply(100000);
    TListEntries games;
    std::string defaultId;
    const double t0 = Now();
    const bool parsed = ParseGameListReply(reply, games, defaultId);
    std::printf("reply of 100000 games (%zu bytes): read in %.1f ms on the worker, %s, %zu kept\n", reply.size(),
                Now() - t0, parsed ? "taken" : "refused", games.size());
    ::DestroyWindow(wnd);
    TestSupport::PumpPending();
    return 0;
}
