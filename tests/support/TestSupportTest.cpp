// The test-support library on real windows: the n-th control of a name clicked in this process
// (mouse at its centre) and through accessibility, a combo item picked by its text, an edit
// filled, a window's picture, the message pump's stops, window search, the process's GDI object
// count and the service stand-in's log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Accessibility.h"
#include "GdiObjects.h"
#include "MessagePump.h"
#include "PlainWindow.h"
#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "ToolkitForTests.h"
#include "WindowPicture.h"
#include "WindowSearch.h"
#include "tools/ScopedHandle.h"

using namespace TestSupport;

namespace {

// The cases rely on details of this layout: two controls named pick, one disabled and one
// invisible button, a combo that starts on its first item, and a read-only edit. The two rows take
// 60 of the 160 pixels in height, and the coloured control fills the rest.
const wchar_t kFormSkin[] =
    L"<Window size=\"320,160\"><VerticalLayout>"
    L"<HorizontalLayout height=\"30\"><Button name=\"pick\" width=\"80\" text=\"first\"/>"
    L"<Button name=\"pick\" width=\"80\" text=\"second\"/><Button name=\"off\" width=\"80\" enabled=\"false\"/>"
    L"<Button name=\"hidden\" width=\"80\" visible=\"false\"/></HorizontalLayout>"
    L"<HorizontalLayout height=\"30\"><Combo name=\"city\" width=\"120\">"
    L"<ListLabelElement text=\"北京\" selected=\"true\"/><ListLabelElement text=\"上海\"/>"
    L"<ListLabelElement text=\"广州\"/></Combo>"
    L"<Edit name=\"nick\" width=\"120\"/><Edit name=\"fixed\" width=\"60\" readonly=\"true\"/></HorizontalLayout>"
    L"<Control bkcolor=\"#FF336699\"/></VerticalLayout></Window>";

// The sender serves only for comparing addresses with a control the test has looked up.
struct Notice {
    std::wstring type;
    CControlUI* sender;
};

class FormWindow : public WindowImplBase {
public:
    void Notify(TNotifyUI& msg) override {
        // The type is copied into a string of its own because the list is read after the
        // notification has ended.
        notices.push_back({msg.sType.Str(), msg.pSender});
        WindowImplBase::Notify(msg);
    }
    CPaintManagerUI& PM() { return m_PaintManager; }
    int Count(const std::wstring& type, CControlUI* sender) const {
        int n = 0;
        for (const Notice& x : notices) n += x.type == type && x.sender == sender;
        return n;
    }
    std::vector<Notice> notices;

protected:
    // The markup itself stands in for a file name; the toolkit's builder reads text that begins
    // with < as XML.
    CDuiString GetSkinFileName() override { return CDuiString(kFormSkin); }
    LPCTSTR GetWindowClassName() const override { return L"TestSupportForm"; }
};

// One window for the cases (top-level windows are slow to make and destroy under Wine).
class ToolkitDriving : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::OleInitialize(nullptr);
        // The instance has to be set before Create, which registers the window class with it.
        CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
        s_window = new FormWindow;
        ASSERT_TRUE(s_window->Create(nullptr, L"测试窗口", WS_POPUP | WS_VISIBLE, 0, 60, 60, 320, 160));
        ::ShowWindow(s_window->GetHWND(), SW_SHOWNOACTIVATE);
        ::UpdateWindow(s_window->GetHWND());
        Pump(50, ToolkitPumpOptions());
    }
    static void TearDownTestSuite() {
        ::DestroyWindow(s_window->GetHWND());
        // Pumping between DestroyWindow and delete lets messages still under way run while the
        // object exists.
        Pump(50, ToolkitPumpOptions());
        delete s_window;
        s_window = nullptr;
    }
    // The window is shared, so clicks of an earlier case would be counted here. Only the notices
    // are reset: texts and selections stay as the last case left them, and a case must set what it
    // checks.
    void SetUp() override { s_window->notices.clear(); }

    static FormWindow* s_window;
};
FormWindow* ToolkitDriving::s_window = nullptr;

TEST_F(ToolkitDriving, NthControlOfANameIsCountedInTreeOrder) {
    CControlUI* first = NthControlNamed(s_window->PM(), L"pick", 1);
    CControlUI* second = NthControlNamed(s_window->PM(), L"pick", 2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetText(), CDuiString(L"first"));
    EXPECT_EQ(second->GetText(), CDuiString(L"second"));
    // Counting starts at 1 and the form has two such controls, so 3 is the first number past the
    // end.
    EXPECT_EQ(NthControlNamed(s_window->PM(), L"pick", 3), nullptr);
    EXPECT_EQ(NthControlNamed(s_window->PM(), L"nobody", 1), nullptr);
}

TEST_F(ToolkitDriving, ClickOfTheSecondControlOfANameClicksOnlyThatOne) {
    CControlUI* first = NthControlNamed(s_window->PM(), L"pick", 1);
    CControlUI* second = NthControlNamed(s_window->PM(), L"pick", 2);
    ASSERT_TRUE(ClickNthControlNamed(s_window->PM(), L"pick", 2));
    // The answer of the wait is not checked, because the exact count below fails just as well when
    // no click arrives.
    PumpUntil([&] { return s_window->Count(L"click", second) > 0; }, 2000, ToolkitPumpOptions());
    EXPECT_EQ(s_window->Count(L"click", second), 1);
    EXPECT_EQ(s_window->Count(L"click", first), 0);
}

TEST_F(ToolkitDriving, ClickIsRefusedWhereAPersonCouldNotClick) {
    EXPECT_FALSE(ClickNthControlNamed(s_window->PM(), L"pick", 3));
    EXPECT_FALSE(ClickNthControlNamed(s_window->PM(), L"off"));
    EXPECT_FALSE(ClickNthControlNamed(s_window->PM(), L"hidden"));
    // A click that was posted by mistake gets 100 ms to show up; without the pump the loop below
    // could pass too early.
    Pump(100, ToolkitPumpOptions());
    for (const Notice& n : s_window->notices) EXPECT_NE(n.type, L"click");
}

TEST_F(ToolkitDriving, AccessibleClickOfTheSecondControlOfANameClicksOnlyThatOne) {
    CControlUI* first = NthControlNamed(s_window->PM(), L"pick", 1);
    CControlUI* second = NthControlNamed(s_window->PM(), L"pick", 2);
    ASSERT_TRUE(ClickByName(s_window->GetHWND(), L"pick", 2));
    // The default action is posted to the window's thread, which is this one.
    EXPECT_TRUE(PumpUntil([&] { return s_window->Count(L"click", second) > 0; }, 2000, ToolkitPumpOptions()));
    EXPECT_EQ(s_window->Count(L"click", first), 0);
    EXPECT_FALSE(ClickByName(s_window->GetHWND(), L"pick", 3));
    EXPECT_TRUE(HasChildNamed(s_window->GetHWND(), L"city"));
    EXPECT_EQ(ValueByName(s_window->GetHWND(), L"nobody"), L"<none>");
}

TEST_F(ToolkitDriving, AccessibleFillAndSelectSetTheValuesAPersonCouldEnter) {
    // The casts are unchecked, so these names must belong to an edit and a combo in kFormSkin.
    auto* edit = static_cast<CEditUI*>(s_window->PM().FindControl(L"nick"));
    auto* combo = static_cast<CComboUI*>(s_window->PM().FindControl(L"city"));
    ASSERT_TRUE(edit && combo);
    EXPECT_TRUE(FillByName(s_window->GetHWND(), L"nick", L"玩家03"));
    EXPECT_EQ(edit->GetText(), CDuiString(L"玩家03"));
    // The text is read back by both ways, from the control and through accessibility.
    EXPECT_EQ(ValueByName(s_window->GetHWND(), L"nick"), L"玩家03");
    EXPECT_TRUE(SelectByName(s_window->GetHWND(), L"city", L"广州"));
    EXPECT_EQ(combo->GetText(), CDuiString(L"广州"));
    // This city is not in the list; the selection made just before has to survive the refusal.
    EXPECT_FALSE(SelectByName(s_window->GetHWND(), L"city", L"深圳"));
    EXPECT_EQ(combo->GetText(), CDuiString(L"广州"));
    EXPECT_FALSE(FillByName(s_window->GetHWND(), L"fixed", L"x"));  // read-only
    EXPECT_FALSE(FillByName(s_window->GetHWND(), L"nobody", L"x"));
}

TEST_F(ToolkitDriving, ComboItemIsPickedByItsTextAndAnUnknownTextChangesNothing) {
    auto* combo = static_cast<CComboUI*>(s_window->PM().FindControl(L"city"));
    ASSERT_TRUE(combo);
    // Neither the skin nor the case above leaves this item selected, so picking it is a real
    // change. Indexes start at 0, which makes the second item 1.
    ASSERT_TRUE(SelectComboItem(combo, L"上海"));
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), CDuiString(L"上海"));
    EXPECT_EQ(s_window->Count(L"itemselect", combo), 1);
    EXPECT_FALSE(SelectComboItem(combo, L"深圳"));
    EXPECT_EQ(combo->GetCurSel(), 1);
    // Still 1: the refused text sent no notification either.
    EXPECT_EQ(s_window->Count(L"itemselect", combo), 1);
}

TEST_F(ToolkitDriving, EditIsFilledAsAfterTypingAndAReadOnlyOneIsNot) {
    auto* edit = static_cast<CEditUI*>(s_window->PM().FindControl(L"nick"));
    auto* fixed = static_cast<CEditUI*>(s_window->PM().FindControl(L"fixed"));
    ASSERT_TRUE(edit && fixed);
    ASSERT_TRUE(FillEdit(edit, L"逍遥玩家"));
    EXPECT_EQ(edit->GetText(), CDuiString(L"逍遥玩家"));
    EXPECT_GE(s_window->Count(L"textchanged", edit), 1);
    EXPECT_FALSE(FillEdit(fixed, L"x"));
    EXPECT_EQ(fixed->GetText(), CDuiString(L""));
}

TEST_F(ToolkitDriving, EditBeingTypedInIsFilledThroughItsNativeEdit) {
    auto* edit = static_cast<CEditUI*>(s_window->PM().FindControl(L"nick"));
    ASSERT_TRUE(edit);
    // A person's click also activates the window; a sent click does not. The native edit takes
    // the focus and closes when it loses it, so the window must be active, and the activation
    // settled, before the click.
    const HWND hwnd = s_window->GetHWND();
    ::SetForegroundWindow(hwnd);
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == hwnd; }, 2000, ToolkitPumpOptions()));
    Pump(100, ToolkitPumpOptions());
    ASSERT_TRUE(ClickControl(edit));
    Pump(50, ToolkitPumpOptions());
    // The native edit exists only while the control is being typed in, so its handle is fetched
    // after the click and not before.
    HWND native = edit->GetNativeWindow();
    ASSERT_NE(native, nullptr) << "a click did not open the native edit";
    // Drops what the click and the opening of the edit sent, so that the count below holds the
    // change made by FillEdit alone.
    s_window->notices.clear();
    ASSERT_TRUE(FillEdit(edit, L"张三"));
    EXPECT_EQ(edit->GetText(), CDuiString(L"张三"));
    EXPECT_EQ(s_window->Count(L"textchanged", edit), 1);
    wchar_t shown[32] = {};
    ::GetWindowTextW(native, shown, 32);
    // Reading the native window itself shows that the text reached it and not just the control
    // around it.
    EXPECT_STREQ(shown, L"张三");
}

TEST_F(ToolkitDriving, PictureShowsWhatTheWindowPaintsAndIsSavedBesideTheProgram) {
    ::RedrawWindow(s_window->GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const WindowPicture picture(s_window->GetHWND());
    EXPECT_EQ(picture.Width(), 320);
    EXPECT_EQ(picture.Height(), 160);
    // Pixel answers 0xRRGGBB, the skin's #FF336699 without its alpha. Row 120 lies well below the
    // 60 pixels of the two rows.
    EXPECT_EQ(picture.Pixel(10, 120), 0x336699u);  // the plain control under the rows
    // Columns run from 0 to 319, so 320 is outside. The answer for that has its top byte set and
    // cannot be mistaken for a 0xRRGGBB colour.
    EXPECT_EQ(picture.Pixel(320, 0), 0xDEADBEEFu);
    const std::wstring file = L"test_support_picture.bmp";
    ASSERT_TRUE(picture.SaveBeside(file));
    const std::wstring path = TestEnv::ProgramFolder() + file;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    // The file header takes 14 bytes and the info header 40. A row of 320 pixels at 3 bytes is 960
    // bytes, already a multiple of 4, so no padding is added: 54 + 960 * 160 = 153654.
    EXPECT_EQ(data.nFileSizeLow, 14u + 40u + 320u * 3u * 160u);
    ::DeleteFileW(path.c_str());
}

// Numbers from WM_APP up are left to programs, so no system message is counted by mistake.
const UINT kPing = WM_APP + 7;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kPing) {
        // The user data must point at an int before the first kPing. SetUp stores it only after
        // the window is made, which works because the messages during creation take the default
        // path below.
        ++*reinterpret_cast<int*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A hidden plain window that counts kPing, with hidden children for the searches.
class PlainWindows : public ::testing::Test {
protected:
    void SetUp() override {
        top = CreatePlainWindow(L"TestSupportPlain", CountingProc, L"plain", WS_OVERLAPPED, 0, 0, 100, 100);
        ::SetWindowLongPtrW(top, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&pings));
        middle = ::CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
        // A child of middle, not of top, so a search that stops at the direct children misses it.
        inner = ::CreateWindowExW(0, L"Edit", L"内层", WS_CHILD, 2, 3, 5, 6, middle, nullptr, nullptr, nullptr);
        ASSERT_TRUE(top && middle && inner);
    }
    // Destroying the top window takes both children with it, and no ping can reach the counter
    // after the fixture is gone.
    void TearDown() override { ::DestroyWindow(top); }

    HWND top = nullptr, middle = nullptr, inner = nullptr;
    int pings = 0;
};

TEST_F(PlainWindows, FindDescendantLooksBelowTheChildrenAndTopLevelSearchesFindOnlyTopWindows) {
    EXPECT_EQ(FindDescendant(top, L"Edit"), inner);
    EXPECT_EQ(FindDescendant(top, L"Button"), nullptr);
    // A null parent finds nothing, rather than starting a search at the desktop.
    EXPECT_EQ(FindDescendant(nullptr, L"Edit"), nullptr);
    EXPECT_EQ(FindDescendantWithText(top, L"内层"), inner);
    EXPECT_EQ(FindDescendantWithText(top, L"内"), nullptr);  // the whole text
    // The index here starts at 0, unlike that of NthControlNamed, which starts at 1.
    EXPECT_EQ(NthChild(top, L"Static", 0), middle);
    EXPECT_EQ(NthChild(top, L"Static", 1), nullptr);
    const std::vector<HWND> tops = TopLevelWindows(L"TestSupportPlain", L"plain");
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_EQ(tops[0], top);
    EXPECT_EQ(ProcessOfWindow(top), ::GetCurrentProcessId());
    const std::vector<HWND> ours = TopLevelWindowsOfProcess(::GetCurrentProcessId());
    EXPECT_NE(std::find(ours.begin(), ours.end(), top), ours.end());
    // The child belongs to this process as well, but it is not a top-level window.
    EXPECT_EQ(std::find(ours.begin(), ours.end(), middle), ours.end());
}

TEST_F(PlainWindows, ClassTitleAndPlaceInTheParentAreRead) {
    EXPECT_EQ(ClassOf(top), L"TestSupportPlain");
    EXPECT_EQ(TitleOf(top), L"plain");
    // Relative to middle: right is 2 + 5 = 7 and bottom is 3 + 6 = 9, from the place and size
    // given in SetUp.
    const RECT rc = RectInParent(inner);
    EXPECT_EQ(rc.left, 2);
    EXPECT_EQ(rc.top, 3);
    EXPECT_EQ(rc.right, 7);
    EXPECT_EQ(rc.bottom, 9);
}

TEST_F(PlainWindows, PumpUntilDispatchesWhileWaitingAndAnswersFalseAtTheTimeOut) {
    ::PostMessageW(top, kPing, 0, 0);
    // The ping was only posted, so the counter can reach 1 only if the pump dispatches while it
    // waits.
    EXPECT_TRUE(PumpUntil([&] { return pings == 1; }, 2000));
    const DWORD start = ::GetTickCount();
    EXPECT_FALSE(PumpUntil([] { return false; }, 200));
    // The 10 ms of slack allow for the coarse steps of GetTickCount. The unsigned subtraction
    // stays right when the counter wraps around.
    EXPECT_GE(::GetTickCount() - start, 190u);
}

TEST_F(PlainWindows, PumpUntilEndsAtItsTimeOutWhileMessagesKeepComing) {
    // Each ping posts the next one: the queue is never empty.
    PumpOptions endless;
    endless.preTranslate = [&](MSG& msg) {
        if (msg.message == kPing) ::PostMessageW(top, kPing, 0, 0);
        return false;
    };
    ::PostMessageW(top, kPing, 0, 0);
    const DWORD start = ::GetTickCount();
    EXPECT_FALSE(PumpUntil([] { return false; }, 200, endless));
    EXPECT_LT(::GetTickCount() - start, 5000u);
    EXPECT_GT(pings, 1);
}

TEST_F(PlainWindows, QuitIsDroppedOrEndsThePumpAsTheCallerSays) {
    ::PostQuitMessage(3);
    ::PostMessageW(top, kPing, 0, 0);
    Pump(50);
    EXPECT_EQ(pings, 1);  // dropped, and what followed it ran

    int quitCode = 0;
    PumpOptions stopAtQuit;
    stopAtQuit.onQuit = [&](const MSG& msg) {
        // The exit code given to PostQuitMessage arrives as the wParam of WM_QUIT.
        quitCode = static_cast<int>(msg.wParam);
        return true;
    };
    ::PostQuitMessage(5);
    const DWORD start = ::GetTickCount();
    EXPECT_FALSE(PumpUntil([] { return false; }, 5000, stopAtQuit));
    EXPECT_LT(::GetTickCount() - start, 2000u);  // ended by the quit, not by the time-out
    EXPECT_EQ(quitCode, 5);
}

TEST_F(PlainWindows, CheckAfterEachMessageStopsBeforeTheRestOfTheQueue) {
    for (int i = 0; i < 3; ++i) ::PostMessageW(top, kPing, 0, 0);
    PumpOptions eager;
    // Asked only after a batch, done() would first see all three pings run and the count would be
    // 3. Asked after each message, the pump stops at 1 and leaves two in the queue for
    // PumpPending.
    eager.checkAfterEachMessage = true;
    EXPECT_TRUE(PumpUntil([&] { return pings >= 1; }, 2000, eager));
    EXPECT_EQ(pings, 1);
    PumpPending();
    EXPECT_EQ(pings, 3);
}

TEST_F(PlainWindows, PreTranslateTakesTheMessagesItWants) {
    int taken = 0;
    PumpOptions filter;
    // The chain stops at the first false part, so taken grows only for a ping with wParam 1, and
    // its new value makes the answer true. That ping never reaches CountingProc; the one with
    // wParam 2 does, hence one of each.
    filter.preTranslate = [&](MSG& msg) { return msg.message == kPing && msg.wParam == 1 && ++taken; };
    ::PostMessageW(top, kPing, 1, 0);
    ::PostMessageW(top, kPing, 2, 0);
    PumpPending(filter);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(pings, 1);
}

TEST(GdiObjects, CountFollowsTheObjectsThisProcessMakesAndDeletes) {
    const int before = GdiObjectsOfProcess();
    ASSERT_GE(before, 0);
    {
        std::vector<CScopedGdiObject<HBITMAP>> bitmaps;
        for (int i = 0; i < 10; ++i) bitmaps.emplace_back(::CreateBitmap(4, 4, 1, 32, nullptr));
        CScopedGdiObject<HBRUSH> brush(::CreateSolidBrush(RGB(1, 2, 3)));
        EXPECT_EQ(GdiObjectsOfProcess(), before + 11);
    }
    EXPECT_EQ(GdiObjectsOfProcess(), before);
}

// A path of this run only: several test programs share the stand-in and its log.
std::string UniquePath(const char* name) {
    // The process id separates programs running at the same time, and the tick count separates
    // runs that happen to get the same id.
    return "/echo/test-support-" + std::string(name) + "-" + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(::GetTickCount());
}

TEST(ServiceLog, RequestsAreReadBackBySequenceCountAndLastEntry) {
    const std::string path = UniquePath("log");
    const long long since = LogSequence();
    ASSERT_GE(since, 0);
    std::string reply;
    EXPECT_EQ(StandInRequest("POST", path + "?k=v", "a=1&b=%E4%B8%AD", &reply), 200);
    EXPECT_EQ(StandInRequest("GET", TestEnv::ServiceUrl(path), "", &reply), 200);  // a full URL works too
    EXPECT_GT(LogSequence(), since);
    // The log is asked for the path without ?k=v and still finds the POST, since the query is
    // logged apart from the path.
    const std::vector<LoggedRequest> logged = LoggedRequests(path, since);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].method, "POST");
    EXPECT_EQ(logged[0].body, "a=1&b=%E4%B8%AD");
    EXPECT_EQ(logged[0].query, "k=v");
    EXPECT_EQ(logged[1].method, "GET");
    EXPECT_EQ(LoggedPosts(path, since, "a=1").size(), 1u);
    // The body does contain b=, but not at its start.
    EXPECT_EQ(LoggedPosts(path, since, "b=").size(), 0u);
    EXPECT_TRUE(LoggedPageLoads(path, since).empty());  // not a browser control's request
    EXPECT_EQ(LoggedEntries(path, since).size(), 2u);
    EXPECT_EQ(LoggedCount(path), 2);
    EXPECT_EQ(LoggedCountWithPrefix(path), 2);
    EXPECT_NE(LastLogged(path).find("\"GET\""), std::string::npos);
    EXPECT_EQ(LastLogged(UniquePath("never")), "");
}

TEST(ServiceLog, AFaultAnswersUntilItIsCleared) {
    const std::string path = UniquePath("fault");
    ASSERT_TRUE(SetFault("{\"path\": \"" + path + "\", \"mode\": \"status\", \"status\": 503, \"body\": \"down\"}"));
    std::string reply;
    EXPECT_EQ(StandInRequest("GET", path, "", &reply), 503);
    EXPECT_EQ(reply, "down");
    // The same 503 seen through StandInGet: the body "down" is dropped because the status is not
    // 200.
    EXPECT_EQ(StandInGet(path), "");
    ClearFaults(path);
    EXPECT_EQ(StandInRequest("GET", path, "", &reply), 200);
    EXPECT_FALSE(SetFault("not json"));
}

TEST(ServiceLog, LoginLeadsToAHandOverUrlOfTheStandInOnlyWithTheRightPassword) {
    const std::string url = LoginHandoverUrl("test", "test");
    EXPECT_EQ(url.compare(0, TestEnv::ServiceBase().size(), TestEnv::ServiceBase()), 0) << url;
    EXPECT_NE(url.find("/box/login/handover?uid="), std::string::npos) << url;
    // The link is escaped in the page; an entity left in the URL would spoil the names of its
    // parameters.
    EXPECT_EQ(url.find("&amp;"), std::string::npos) << url;
    // After a wrong password the search for the hand-over link comes up empty, which gives "" and
    // not a bare base address.
    EXPECT_EQ(LoginHandoverUrl("test", "wrong"), "");
}

}  // namespace
