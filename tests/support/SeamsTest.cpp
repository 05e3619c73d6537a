// The product's test seams that the windows' tests use: the answer of the client's message
// boxes and the local time the date rules and pollers read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TimeForTests.h"
#include "client/core/ClientMessageBox.h"
#include "tools/system/LocalClock.h"

namespace {

TEST(ClientMessageBox, TheTestsAnswerIsReturnedWithWhatTheBoxWouldHaveShown) {
    struct Asked {
        HWND owner;
        std::wstring text;
        std::wstring caption;
        UINT type;
    };
    std::vector<Asked> asked;
    // The lambda holds asked by reference, so the answer has to be taken back at the end of the
    // test, before asked goes out of scope.
    SetMessageBoxAnswerForTesting([&](HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
        asked.push_back({owner, text, caption, type});
        // The current question is already in the list, so the size is 1 for the first box (IDYES)
        // and 2 for the second (IDNO).
        return asked.size() == 1 ? IDYES : IDNO;
    });
    HWND owner = ::GetDesktopWindow();
    EXPECT_EQ(ShowMessageBox(owner, L"您是否确定要退出？", L"提示", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(ShowMessageBox(nullptr, L"second", L"c", MB_YESNO), IDNO);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].owner, owner);
    EXPECT_EQ(asked[0].text, L"您是否确定要退出？");
    EXPECT_EQ(asked[0].caption, L"提示");
    EXPECT_EQ(asked[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    SetMessageBoxAnswerForTesting(nullptr);
}

TEST(ClientMessageBox, APlayerAnswersEachBoxByItsButtonsAndKeepsWhatItWasAsked) {
    const struct {
        UINT type;
        int agreeing;
        int declining;
    } cases[] = {
        {MB_ICONINFORMATION, IDOK, IDOK},
        {MB_OKCANCEL | MB_ICONINFORMATION, IDOK, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES, IDNO},
        {MB_YESNOCANCEL, IDYES, IDNO},
        {MB_RETRYCANCEL | MB_ICONWARNING, IDRETRY, IDCANCEL},
    };
    CMessageBoxPlayerForTesting player;
    for (const auto& c : cases) {
        player.Agree(true);
        EXPECT_EQ(ShowMessageBox(nullptr, L"问", L"提示", c.type), c.agreeing) << c.type;
        player.Agree(false);
        EXPECT_EQ(ShowMessageBox(nullptr, L"问", L"提示", c.type), c.declining) << c.type;
    }
    EXPECT_EQ(player.CountOf(L"问"), 2 * static_cast<int>(sizeof(cases) / sizeof(cases[0])));
    player.Forget();
    HWND owner = ::GetDesktopWindow();
    ShowMessageBox(owner, L"热键有冲突，请重新设置！", L"提示", MB_ICONWARNING);
    ASSERT_EQ(player.Asked().size(), 1u);
    EXPECT_EQ(player.Asked()[0].owner, owner);
    EXPECT_EQ(player.Asked()[0].text, L"热键有冲突，请重新设置！");
    EXPECT_EQ(player.Asked()[0].caption, L"提示");
    EXPECT_EQ(player.Asked()[0].type, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(player.CountOf(L"问"), 0);
}

using TestSupport::SystemTimeOf;

TEST(LocalClock, ATestsTimeIsNowUntilItIsCleared) {
    const struct {
        SYSTEMTIME now;
        double oleDate;
    } cases[] = {
        {SystemTimeOf(2026, 12, 26, 12, 0), 46382.5},  // days since 30 December 1899, noon
        {SystemTimeOf(1899, 12, 30), 0.0},
        {SystemTimeOf(2000, 2, 29, 18, 0), 36585.75},
    };
    // The whole part of an OLE date counts days and the fraction is the time of day: 18:00 is
    // 18/24, hence the .75 of the leap day case.
    for (const auto& c : cases) {
        SetNowForTesting(c.now);
        const SYSTEMTIME now = LocalNow();
        EXPECT_EQ(now.wYear, c.now.wYear);
        EXPECT_EQ(now.wMonth, c.now.wMonth);
        EXPECT_EQ(now.wDay, c.now.wDay);
        EXPECT_EQ(now.wHour, c.now.wHour);
        EXPECT_DOUBLE_EQ(LocalNowAsOleDate(), c.oleDate);
    }
    // From here LocalNow must follow the machine again; without this it would still answer 29
    // February 2000.
    ClearNowForTesting();
    SYSTEMTIME machine;
    ::GetLocalTime(&machine);
    const SYSTEMTIME now = LocalNow();
    EXPECT_EQ(now.wYear, machine.wYear);
    EXPECT_EQ(now.wDayOfWeek, machine.wDayOfWeek);
    // Day 46000 is 9 December 2025, a lower bound that a date left over from the cases before 2026
    // would miss.
    EXPECT_GT(LocalNowAsOleDate(), 46000.0);
}

}  // namespace
