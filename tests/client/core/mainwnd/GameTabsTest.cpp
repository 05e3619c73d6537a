#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/WindowMessages.h"
#include "client/core/mainwnd/GameTabs.h"
#include "client/core/controls/BrowserTabUI.h"

namespace {

// Tab records over real tab controls that belong to no window (name and text are all the rules
// look at).
class GameTabsFixture : public ::testing::Test {
protected:
    TGameTabInfo& Add(const wchar_t* name, const wchar_t* text, HWND host = nullptr) {
        m_controls.push_back(std::make_unique<CBrowserTabUI>());
        CBrowserTabUI* tab = m_controls.back().get();
        tab->SetName(name);
        tab->SetText(text);
        TGameTabInfo r;
        r.tab = tab;
        r.hostWnd = host;
        tabs.Records().push_back(r);
        return tabs.Records().back();
    }
    static COPYDATASTRUCT Record(ULONG_PTR kind, const std::wstring& text, bool terminated = true) {
        s_buffer.assign(text.begin(), text.end());
        if (terminated) s_buffer.push_back(0);
        COPYDATASTRUCT cds;
        cds.dwData = kind;
        cds.cbData = static_cast<DWORD>(s_buffer.size() * sizeof(wchar_t));
        cds.lpData = s_buffer.empty() ? nullptr : s_buffer.data();
        return cds;
    }

    CGameTabs tabs;
    std::vector<std::unique_ptr<CBrowserTabUI>> m_controls;
    static std::vector<wchar_t> s_buffer;
};
std::vector<wchar_t> GameTabsFixture::s_buffer;

HWND FakeHost(int n) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1000 + n)); }

TEST(GameTabName, OnlyNamesWithThePrefixAreGameTabs) {
    EXPECT_TRUE(IsGameTabName(L"BrowserCorvane12345"));
    EXPECT_TRUE(IsGameTabName(L"BrowserCorvane"));
    EXPECT_FALSE(IsGameTabName(L"BrowserTabHome"));
    EXPECT_FALSE(IsGameTabName(L"browsercorvane1"));
    EXPECT_FALSE(IsGameTabName(L"BrowserCorvan"));
}

TEST_F(GameTabsFixture, FindByTextIsExactAndTakesTheFirst) {
    Add(L"BrowserCorvane1", L"烈焰传奇-双线1区-test");
    Add(L"BrowserCorvane2", L"烈焰传奇-双线1区-张三");
    Add(L"BrowserCorvane3", L"烈焰传奇-双线1区-test");
    EXPECT_EQ(tabs.FindByText(L"烈焰传奇-双线1区-test"), 0);
    EXPECT_EQ(tabs.FindByText(L"烈焰传奇-双线1区-张三"), 1);
    EXPECT_EQ(tabs.FindByText(L"烈焰传奇-双线1区-TEST"), -1);
    EXPECT_EQ(tabs.FindByText(L"烈焰传奇"), -1);
    EXPECT_EQ(tabs.FindByName(L"BrowserCorvane3"), 2);
    EXPECT_EQ(tabs.FindByName(L"browsercorvane3"), -1);
}

TEST_F(GameTabsFixture, TabNamesStayDistinctWithinOneTick) {
    CDuiString first = tabs.MakeTabName(777);
    EXPECT_STREQ(first, L"BrowserCorvane777");
    Add(first, L"a");
    CDuiString second = tabs.MakeTabName(777);
    Add(second, L"b");
    CDuiString third = tabs.MakeTabName(777);
    EXPECT_STRNE(second, first);
    EXPECT_STRNE(third, first);
    EXPECT_STRNE(third, second);
    EXPECT_TRUE(IsGameTabName(second));
    EXPECT_TRUE(IsGameTabName(third));
    EXPECT_STREQ(tabs.MakeTabName(778), L"BrowserCorvane778");
}

TEST_F(GameTabsFixture, SelectedGameTabSkipsDetachedRecords) {
    Add(L"BrowserCorvane1", L"a");
    TGameTabInfo& b = Add(L"BrowserCorvane2", L"b");
    EXPECT_EQ(tabs.GetSelectedGameTab(), -1);
    b.tab->Selected(true);  // no manager: no group, plain flag
    EXPECT_EQ(tabs.GetSelectedGameTab(), 1);
    tabs.Records()[1].detached = true;
    EXPECT_EQ(tabs.GetSelectedGameTab(), -1);
}

TEST_F(GameTabsFixture, NextTabWrapsThroughTheHallTab) {
    EXPECT_EQ(tabs.NextTabIndex(true), -1);  // no records
    Add(L"BrowserCorvane1", L"a");
    Add(L"BrowserCorvane2", L"b");
    EXPECT_EQ(tabs.NextTabIndex(true), 0);
    EXPECT_EQ(tabs.NextTabIndex(false), 0);  // nothing attached selected
    tabs.Records()[0].tab->Selected(true);
    EXPECT_EQ(tabs.NextTabIndex(false), 1);
    tabs.Records()[0].tab->Selected(false);
    tabs.Records()[1].tab->Selected(true);
    EXPECT_EQ(tabs.NextTabIndex(false), -1);  // the last one: back to the hall
}

// Detached games are not in the main window: the next tab passes over them, from the hall and
// from the selected game, so a detached first record cannot hold the key on itself.
TEST_F(GameTabsFixture, NextTabPassesOverDetachedRecords) {
    Add(L"BrowserCorvane1", L"a").detached = true;
    Add(L"BrowserCorvane2", L"b");
    Add(L"BrowserCorvane3", L"c").detached = true;
    Add(L"BrowserCorvane4", L"d");
    struct Case {
        bool hall;
        int selected;  // -1: no game tab selected
        int next;
    } cases[] = {
        {true, -1, 1}, {false, -1, 1}, {false, 1, 3}, {false, 3, -1},
        {false, 0, 1},  // a detached tab that is selected counts as no attached one
    };
    for (const Case& c : cases) {
        for (TGameTabInfo& r : tabs.Records()) r.tab->Selected(false);
        if (c.selected >= 0) tabs.Records()[c.selected].tab->Selected(true);
        EXPECT_EQ(tabs.NextTabIndex(c.hall), c.next) << c.hall << " " << c.selected;
    }
    tabs.Records()[1].detached = true;
    tabs.Records()[3].detached = true;
    EXPECT_EQ(tabs.NextTabIndex(true), -1);  // every game detached: the hall stays
}

TEST_F(GameTabsFixture, HostReadyIsTakenOnlyFromStartedHostsWithTerminatedText) {
    const std::wstring started = L"烈焰传奇-双线1区-test";
    struct Case {
        DWORD pid;
        std::wstring text;
        bool terminated;
        bool accepted;
    } cases[] = {
        {4242, started, true, true},
        {4243, started, true, false},   // a process the client did not start
        {0, started, true, false},
        {4242, started, false, false},  // no terminating zero within cbData
        {4242, L"", true, false},       // not the key it was started with
    };
    for (const Case& c : cases) {
        CGameTabs fresh;
        fresh.AddStartedHost(4242, started);
        COPYDATASTRUCT cds = Record(COPYDATA_HOST_READY, c.text, c.terminated);
        std::wstring key = L"untouched";
        EXPECT_EQ(fresh.AcceptHostReady(c.pid, cds, key), c.accepted) << c.pid << " " << c.terminated;
        if (c.accepted) {
            EXPECT_EQ(key, c.text);
        } else {
            EXPECT_EQ(key, L"untouched");
        }
    }
    tabs.AddStartedHost(4242, started);
    COPYDATASTRUCT empty = {};
    std::wstring key;
    EXPECT_FALSE(tabs.AcceptHostReady(4242, empty, key));
    COPYDATASTRUCT odd = Record(COPYDATA_HOST_READY, L"ab");
    odd.cbData = 3;  // half a character: no terminator inside
    EXPECT_FALSE(tabs.AcceptHostReady(4242, odd, key));
}

// One report per started host, for the key it was started with: a report naming another tab, or
// a second one, would hand a tab a host that is not its own.
TEST_F(GameTabsFixture, HostReadyIsTakenOncePerHostForItsOwnKey) {
    const std::wstring own = L"烈焰传奇-双线1区-test", other = L"龙城霸业-首服-test";
    tabs.AddStartedHost(4242, own);
    tabs.AddStartedHost(4343, other);
    struct Step {
        DWORD pid;
        std::wstring text;
        bool accepted;
    } steps[] = {
        {4242, other, false},  // another tab's key: ignored, its own report still to come
        {4242, own, true},
        {4242, own, false},    // a second report
        {4242, other, false},
        {4343, other, true},
        {4343, other, false},
    };
    for (const Step& s : steps) {
        COPYDATASTRUCT cds = Record(COPYDATA_HOST_READY, s.text);
        std::wstring key;
        EXPECT_EQ(tabs.AcceptHostReady(s.pid, cds, key), s.accepted)
            << s.pid << " " << std::string(s.text.begin(), s.text.end());
    }
    // A later host given the id of one that has ended reports for its own start.
    tabs.AddStartedHost(4242, other);
    COPYDATASTRUCT cds = Record(COPYDATA_HOST_READY, other);
    std::wstring key;
    EXPECT_TRUE(tabs.AcceptHostReady(4242, cds, key));
    EXPECT_TRUE(tabs.IsStartedHost(4343));
}

TEST_F(GameTabsFixture, RenameIsTakenOnlyForATabWhoseHostReportedReady) {
    Add(L"BrowserCorvane1", L"烈焰传奇-老区-test", FakeHost(1));
    Add(L"BrowserCorvane2", L"仙侠问道-一区-test");  // host not ready yet
    struct Case {
        std::wstring text;
        bool terminated;
        bool accepted;
        int index;
    } cases[] = {
        {L"OldText=烈焰传奇-老区-test|NewText=烈焰传奇-双线1区-test|GameID=1001|ServerID=1|", true, true, 0},
        {L"OldText=仙侠问道-一区-test|NewText=仙侠问道-二区-test|GameID=1002|ServerID=2|", true, false, -1},
        {L"OldText=没有这个-标签-x|NewText=a-b-c|GameID=1|ServerID=1|", true, false, -1},
        {L"OldText=烈焰传奇-老区-test|NewText=x-y-z|GameID=1|ServerID=1|", false, false, -1},
        {L"NewText=x-y-z|GameID=1|ServerID=1|", true, false, -1},  // no OldText
        {L"OldText=烈焰传奇-老区-test", true, false, -1},          // OldText without its "|"
    };
    for (const Case& c : cases) {
        COPYDATASTRUCT cds = Record(COPYDATA_TAB_RENAMED, c.text, c.terminated);
        TTabRenamedReport report;
        int index = -1;
        EXPECT_EQ(tabs.AcceptTabRenamed(cds, report, index), c.accepted) << std::string(c.text.begin(), c.text.end());
        if (c.accepted) {
            EXPECT_EQ(index, c.index);
            EXPECT_EQ(report.newText, L"烈焰传奇-双线1区-test");
            EXPECT_EQ(report.gameId, L"1001");
            EXPECT_EQ(report.serverId, L"1");
        }
    }
}

}  // namespace
