// The add-account window and the account manager as real windows of this process, with the
// client's skin, a real main window (game tabs, tab hosts), a configuration store on a test file
// and the service stand-in under a path scope of this program (lists, account check, entering).
// One main window serves every case (window destruction is slow under Wine).
#include <gtest/gtest.h>

#include "common/WindowMessages.h"
#include "UIlib.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestEnvironment.h"
#include "Accessibility.h"
#include "MessagePump.h"
#include "ServiceLog.h"
#include "client/core/ClientMessageBox.h"
#include "tests/client/core/mainwnd/MainFrameForTests.h"
#include "client/core/config/ConfigStore.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/core/PageTargets.h"
#include "client/core/UserInfo.h"
#include "client/core/controls/BrowserTabUI.h"
#include "client/windows/accounts/AccountRules.h"
#include "client/windows/accounts/AddAccountWnd.h"
#include "client/windows/accounts/MgrAccountWnd.h"
#include "tools/TextTools.h"
#include "tools/system/ScopedHandle.h"
#include "WindowPicture.h"

namespace {

constexpr DWORD kDialogStyle = 0x96C80000;
constexpr DWORD kDialogExStyle = 0x60000;

std::string Ansi(const wchar_t* text) { return WideToAnsi(text); }

// user comes already in the system code page and the wide texts are converted here, so plain and
// Chinese user names can both be passed.
TAccountInfo Account(const char* mainUser, const std::string& user, const char* password, const char* gid,
                     const wchar_t* gname, const char* sid, const wchar_t* sname, const wchar_t* note = L"") {
    TAccountInfo a;
    a.strMainUser = mainUser;
    a.strUser = user;
    a.strPW = password;
    a.strGameId = gid;
    a.strGameName = Ansi(gname);
    a.strServerId = sid;
    a.strServerName = Ansi(sname);
    a.strNote = Ansi(note);
    return a;
}

// message_poster.exe, another process, posts one message to hwnd; its exit code (0: posted).
DWORD PostFromAnotherProcess(HWND hwnd, UINT message, LPARAM lParam) {
    // The numbers go as decimal text. lParam is cut to the 32 bits of a Windows unsigned long:
    // 0xdeadbeef is passed as 3735928559. The quotes keep a program folder with spaces in one
    // piece.
    std::wstring cmd = L"\"" + TestEnv::ProgramFolder() + L"message_poster.exe\" " +
                       std::to_wstring(reinterpret_cast<UINT_PTR>(hwnd)) + L" " + std::to_wstring(message) + L" 0 " +
                       std::to_wstring(static_cast<unsigned long>(lParam));
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into its command line, so it gets a copy that can be changed, with
    // the closing zero added by hand.
    std::vector<wchar_t> line(cmd.begin(), cmd.end());
    line.push_back(0);
    // 100, 101 and 102 stand for not started, not ended within 15 seconds and no exit code to
    // read; they keep these failures apart from the program's own codes as long as it uses others.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 100;
    CScopedKernelHandle process(pi.hProcess), thread(pi.hThread);
    if (::WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) return 101;
    DWORD code = 102;
    ::GetExitCodeProcess(pi.hProcess, &code);
    return code;
}

// Switches a fault of the service stand-in on for one request to path.
void FaultOnce(const std::string& path, const std::string& mode, const std::string& extra = std::string()) {
    // extra is raw JSON that brings its own leading comma, such as ,"status":502, since it is put
    // right before the closing brace. Nothing is escaped, so path and mode must hold no quotes. A
    // failed ASSERT leaves only this function.
    std::string reply;
    ASSERT_EQ(TestSupport::StandInRequest("POST", "/__fault",
                                          R"({"path":")" + path + R"(","mode":")" + mode + R"(","count":1)" + extra + "}",
                                          &reply),
              200)
        << reply;
}

// The faults of the account requests: no answer at all, a body that is not the reply, an error page.
struct TUnreadableAnswer {
    // mode and extra go to FaultOnce as they stand, so the third entry replaces the reply with a
    // 502 page.
    const char* mode;
    const char* extra;
} const kUnreadableAnswers[] = {
    {"reset", ""},
    {"malformed", ""},
    {"status", R"(,"status":502,"body":"<html>Bad Gateway</html>")"},
};

class AccountWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::OleInitialize(nullptr);
        CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceType(UILIB_ZIPRESOURCE);
        HRSRC res = ::FindResourceW(nullptr, L"IDR_ZIPRES", L"ZIPRES");
        ASSERT_NE(res, nullptr);
        // The skin is used straight from the program's own resource. That memory stays valid as
        // long as the module is loaded, so nothing frees it.
        CPaintManagerUI::SetResourceZip(::LockResource(::LoadResource(nullptr, res)), ::SizeofResource(nullptr, res));
        // The logged-in player as the user-data request leaves it.
        g_userInfo.username = "test";
        g_userInfo.uid = "10002";
        g_userInfo.box_page = TestEnv::ServiceUrl("/box/hall?uid=10002");
        g_userInfo.game_url = TestEnv::ServiceUrl("/box/hall/games?uid=10002");
        // The player must be there before a window can ask a question, as a real message box would
        // wait for a person. It goes only after the main window is destroyed.
        s_player = std::make_unique<CMessageBoxPlayerForTesting>();
        PrepareMainFrameStartForTesting(L"client_windows_account_test.exe");
        s_frame = new CMainFrameWnd;
        s_main = s_frame->Create(nullptr, WindowIds::kMainFrame.title, WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                 WS_EX_STATICEDGE | WS_EX_APPWINDOW);
        ASSERT_NE(s_main, nullptr);
        TestSupport::Pump(300);
    }
    static void TearDownTestSuite() {
        if (s_main && ::IsWindow(s_main)) {
            ::DestroyWindow(s_main);
            TestSupport::Pump(300);
        }
        s_player.reset();
    }

    void SetUp() override {
        m_folder = TestEnv::MakeTempFolder(L"acctwnd");
        ASSERT_FALSE(m_folder.empty());
        m_store = std::make_unique<CConfigStore>(m_folder + L"config.xml");
        // For the case RegisteredAccountFillsTheEdits the scope is
        // /standin/scope/acctwnd-RegisteredAccountFillsTheEdits; the requests are looked up in the
        // log under this prefix.
        m_scope = std::string("/standin/scope/acctwnd-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_source = TListSource{TestEnv::ServiceBase() + m_scope, WideToAnsi(m_folder.substr(0, m_folder.size() - 1))};
    }
    void TearDown() override {
        // The windows were given a plain pointer to m_store, so they must be gone before the next
        // SetUp replaces the store. The loop closes windows until none of that identity is found,
        // and the pump lets each finish.
        for (const auto& id : {WindowIds::kAddAccount, WindowIds::kMgrAccount}) {
            while (HWND open = FindWindowByIdentity(id)) {
                ::SendMessageW(open, WM_CLOSE, 0, 0);
                TestSupport::Pump(100);
            }
        }
        CloseAllGameTabs();
        for (const char* path : {"/box/login/getServerList", "/box/login/isvalidateuser", "/box/game/play/1001/2/true"})
            TestSupport::StandInRequest("POST", "/__fault/clear?path=" + m_scope + path, "", nullptr);
        // The kept records are emptied, so no case finds an account left by another; the case with
        // messages from another process relies on that.
        g_accountToEdit = TAccountInfo();
        g_registeredUser = TRegisteredUserInfo();
    }

    static void CloseAllGameTabs() {
        // Always takes the first tab, since the main window's handling of tabclosed shortens the
        // list. The loop ends only when the list is empty.
        while (!s_frame->GameTabs().empty()) {
            s_frame->GetPaintManager()->SendNotify(s_frame->GameTabs().front().tab, L"tabclosed");
            TestSupport::Pump(100);
        }
    }

    // A new add-account window, owned by the main window, once its first server list is shown.
    CAddAccountWnd* OpenAddWindow(bool waitForServers = true) {
        // The source is passed by address, so m_source must outlive the window. The result is null
        // when the window cannot be made or ConfirmBtn is not enabled within 15 seconds; cases
        // that need no server list, or expect none, pass false.
        auto* wnd = new CAddAccountWnd(m_store.get(), &m_source);
        HWND hwnd = wnd->Create(s_main, WindowIds::kAddAccount.title, kDialogStyle, kDialogExStyle);
        if (!hwnd) return nullptr;
        if (waitForServers && !TestSupport::PumpUntil([&] { return Control(wnd, L"ConfirmBtn")->IsEnabled(); }, 15000))
            return nullptr;
        return wnd;
    }
    CMgrAccountWnd* OpenManager() {
        // The manager takes the service address as text, while the add window gets the whole list
        // source; both lead into this case's scope.
        auto* wnd = new CMgrAccountWnd(m_store.get(), TestEnv::ServiceBase() + m_scope);
        if (!wnd->Create(s_main, WindowIds::kMgrAccount.title, kDialogStyle, kDialogExStyle)) return nullptr;
        TestSupport::Pump(200);
        return wnd;
    }
    static CControlUI* Control(WindowImplBase* wnd, const wchar_t* name) {
        return wnd->GetPaintManager()->FindControl(name);
    }
    static std::wstring Text(WindowImplBase* wnd, const wchar_t* name) {
        CControlUI* c = Control(wnd, name);
        return c ? std::wstring(c->GetText().GetData()) : L"<none>";
    }
    static CComboUI* Combo(WindowImplBase* wnd, const wchar_t* name) {
        return dynamic_cast<CComboUI*>(Control(wnd, name));
    }
    static bool Closes(HWND hwnd) {
        // The window belongs to this thread, so it can only finish closing while messages are
        // pumped.
        return TestSupport::PumpUntil([&] { return !::IsWindow(hwnd); }, 5000);
    }
    // The toolkit's accessibility gives no way to type into an edit yet: the texts are set on
    // the edits themselves, the button is pressed through accessibility as a person would.
    static void Fill(WindowImplBase* wnd, const wchar_t* name, const wchar_t* text) {
        CControlUI* edit = Control(wnd, name);
        ASSERT_NE(edit, nullptr);
        edit->SetText(text);
    }
    static void FillAndConfirm(WindowImplBase* wnd, const wchar_t* user, const wchar_t* password) {
        Fill(wnd, L"user", user);
        Fill(wnd, L"password", password);
        ASSERT_TRUE(TestSupport::ClickByName(wnd->GetHWND(), L"ConfirmBtn"));
        // The pump of 200 ms lets the window send its request and show the outcome before the
        // caller looks. Edits other than these two, such as Note, keep their text.
        TestSupport::Pump(200);
    }
    size_t Checks(long long since) const {
        // Counts the account checks in this case's scope after the given place in the log, so a
        // zero shows that a refusal was made without asking the service.
        return TestSupport::LoggedRequests(m_scope + "/box/login/isvalidateuser", since).size();
    }

    // The manager's rows and a control of one of them.
    static CListUI* Rows(CMgrAccountWnd* wnd) { return dynamic_cast<CListUI*>(Control(wnd, L"AltAccountList")); }
    static CControlUI* RowControl(CMgrAccountWnd* wnd, int row, const wchar_t* name) {
        CControlUI* element = Rows(wnd)->GetItemAt(row);
        // Each row has controls of the same names, so the search is limited to the row's own
        // element. The result is null for a row that is not there.
        return element ? wnd->GetPaintManager()->FindSubControlByName(element, name) : nullptr;
    }

    static CMainFrameWnd* s_frame;
    static HWND s_main;
    static std::unique_ptr<CMessageBoxPlayerForTesting> s_player;  // agrees to every question
    std::wstring m_folder;
    std::unique_ptr<CConfigStore> m_store;
    std::string m_scope;
    TListSource m_source;
};
CMainFrameWnd* AccountWindows::s_frame = nullptr;
HWND AccountWindows::s_main = nullptr;
std::unique_ptr<CMessageBoxPlayerForTesting> AccountWindows::s_player;

TEST_F(AccountWindows, AddAccountStoresOnlyWhatTheServiceAccepts) {
    CAddAccountWnd* wnd = OpenAddWindow();
    ASSERT_NE(wnd, nullptr);
    HWND hwnd = wnd->GetHWND();
    // The service's defaults: game 1001, its server "2".
    EXPECT_EQ(Text(wnd, L"game"), L"烈焰传奇");
    EXPECT_EQ(Text(wnd, L"server"), L"双线2区");
    EXPECT_EQ(Combo(wnd, L"game")->GetCount(), 3);
    EXPECT_FALSE(Control(wnd, L"InfoText")->IsVisible());
    // KELVO_SHOT_PAUSE_MS keeps the window on the display for a screenshot from outside.
    if (const char* pause = std::getenv("KELVO_SHOT_PAUSE_MS")) TestSupport::Pump(static_cast<DWORD>(std::atoi(pause)));

    // Marks the place in the log before the first press. Empty fields are refused without a
    // request, so the count stays 0 until the wrong password.
    const long long since = TestSupport::LogSequence();
    FillAndConfirm(wnd, L"", L"");
    EXPECT_EQ(Text(wnd, L"InfoText"), kEmptyUserText);
    EXPECT_TRUE(Control(wnd, L"InfoText")->IsVisible());
    FillAndConfirm(wnd, L"alt01", L"");
    EXPECT_EQ(Text(wnd, L"InfoText"), kEmptyPasswordText);
    EXPECT_EQ(Checks(since), 0u);

    FillAndConfirm(wnd, L"alt01", L"wrong");
    EXPECT_EQ(Text(wnd, L"InfoText"), L"账号或密码错误");  // the service's reason
    EXPECT_TRUE(::IsWindow(hwnd));
    EXPECT_TRUE(m_store->GetAccounts().empty());

    // The quotes check that the note comes back from the store unchanged.
    Fill(wnd, L"Note", L"主力 \"一号\"");
    FillAndConfirm(wnd, L"alt01", L"alt01pass");
    EXPECT_TRUE(Closes(hwnd));
    // One check for the wrong password and one for the accepted account; the presses with empty
    // fields add none.
    EXPECT_EQ(Checks(since), 2u);
    const auto accounts = m_store->GetAccounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].strMainUser, "test");
    EXPECT_EQ(accounts[0].strUser, "alt01");
    EXPECT_EQ(accounts[0].strPW, "alt01pass");
    EXPECT_EQ(accounts[0].strGameId, "1001");
    EXPECT_EQ(accounts[0].strGameName, Ansi(L"烈焰传奇"));
    EXPECT_EQ(accounts[0].strServerId, "2");
    EXPECT_EQ(accounts[0].strServerName, Ansi(L"双线2区"));
    EXPECT_EQ(accounts[0].strNote, Ansi(L"主力 \"一号\""));
    EXPECT_EQ(g_addAccountWnd, nullptr);
}

TEST_F(AccountWindows, AddAccountRefusesADuplicateButTakesAnotherServer) {
    ASSERT_EQ(m_store->AddAccount(Account("test", "alt01", "alt01pass", "1001", L"烈焰传奇", "2", L"双线2区")),
              EStoreResult::Saved);
    CAddAccountWnd* wnd = OpenAddWindow();
    ASSERT_NE(wnd, nullptr);
    HWND hwnd = wnd->GetHWND();
    FillAndConfirm(wnd, L"alt01", L"alt01pass");
    EXPECT_EQ(Text(wnd, L"InfoText"), kDuplicateAccountText);
    EXPECT_TRUE(::IsWindow(hwnd));
    EXPECT_EQ(m_store->GetAccounts().size(), 1u);

    // The user and password edits still hold alt01, so the server alone changes. Server 1 instead
    // of 2 makes another identity, and the account is added beside the first.
    Combo(wnd, L"server")->SelectItem(0);  // 双线1区
    ASSERT_TRUE(TestSupport::ClickByName(hwnd, L"ConfirmBtn"));
    EXPECT_TRUE(Closes(hwnd));
    const auto accounts = m_store->GetAccounts();
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[1].strServerId, "1");
}

TEST_F(AccountWindows, ConfirmWhileTheServerListLoadsIsRefused) {
    // Waits for the first server list; otherwise that request could use up the single delayed
    // answer set below.
    CAddAccountWnd* wnd = OpenAddWindow();
    ASSERT_NE(wnd, nullptr);
    HWND hwnd = wnd->GetHWND();
    std::string reply;
    ASSERT_EQ(TestSupport::StandInRequest("POST", "/__fault",
                                  R"({"path":")" + m_scope + R"(/box/login/getServerList","mode":"delay","seconds":2,"count":1})",
                                  &reply),
              200);
    Combo(wnd, L"game")->SelectItem(1);  // 龙城霸业: its servers take two seconds
    TestSupport::Pump(200);
    EXPECT_EQ(Text(wnd, L"server"), kServerListLoadingText);
    EXPECT_FALSE(Combo(wnd, L"server")->IsEnabled());
    const long long since = TestSupport::LogSequence();
    FillAndConfirm(wnd, L"alt02", L"alt02pass");
    // The press falls within the two seconds of delay, so no server is known yet and nothing may
    // be sent.
    EXPECT_EQ(Checks(since), 0u);
    EXPECT_TRUE(::IsWindow(hwnd));
    EXPECT_EQ(Text(wnd, L"InfoText"), kServerListWaitText);
    EXPECT_TRUE(Control(wnd, L"InfoText")->IsVisible());
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    TestSupport::WindowPicture(hwnd).SaveBeside(L"account-add-wait.bmp");

    ASSERT_TRUE(TestSupport::PumpUntil([&] { return Combo(wnd, L"server")->IsEnabled(); }, 10000));
    EXPECT_EQ(Text(wnd, L"server"), L"火爆7服");
    EXPECT_FALSE(Control(wnd, L"InfoText")->IsVisible()) << "the wait is over";
    // The edits kept alt02 and its password through the refusal, so the button alone is enough
    // now.
    ASSERT_TRUE(TestSupport::ClickByName(hwnd, L"ConfirmBtn"));
    EXPECT_TRUE(Closes(hwnd));
    const auto accounts = m_store->GetAccounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].strGameId, "1002");
    EXPECT_EQ(accounts[0].strServerId, "7");
}

TEST_F(AccountWindows, EditKeepsTheTextsPreselectsTheAccountAndRefusesAClash) {
    ASSERT_EQ(m_store->AddAccount(Account("test", "alt01", "alt01pass", "1003", L"仙侠奇缘 & 问道", "6", L"天音6服", L"n1")),
              EStoreResult::Saved);
    ASSERT_EQ(m_store->AddAccount(Account("test", "alt02", "alt02pass", "1001", L"烈焰传奇", "2", L"双线2区")),
              EStoreResult::Saved);
    const auto stored = m_store->GetAccounts();
    // The kept record from another thread is not taken, nor any record but the kept one.
    CAddAccountWnd* wnd = OpenAddWindow(false);
    ASSERT_NE(wnd, nullptr);
    HWND hwnd = wnd->GetHWND();
    // The kept record is filled, so the thread is the only thing wrong with this message: the
    // window has to look at who sends it.
    g_accountToEdit = stored[1];
    bool sent = false;
    // SendMessage to a window of another thread returns only when that thread handles messages. So
    // the pump has to run before join; joining first would block both threads for good.
    std::thread other([&] {
        ::SendMessageW(hwnd, WM_EDIT_ACCOUNT, 0, reinterpret_cast<LPARAM>(&g_accountToEdit));
        sent = true;
    });
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return sent; }, 5000));  // the window answers while we pump
    other.join();
    ::SendMessageW(hwnd, WM_EDIT_ACCOUNT, 0, reinterpret_cast<LPARAM>(&stored[1]));
    // The second message came from the right thread but pointed at another copy of the same
    // account, so the address must matter and not the contents.
    g_accountToEdit = TAccountInfo();
    EXPECT_FALSE(wnd->IsEditMode());
    EXPECT_EQ(Text(wnd, L"user"), L"");
    ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Closes(hwnd));

    // The manager sends the account right after the main window made the window.
    wnd = OpenAddWindow(false);
    ASSERT_NE(wnd, nullptr);
    hwnd = wnd->GetHWND();
    g_accountToEdit = stored[0];
    ::SendMessageW(hwnd, WM_EDIT_ACCOUNT, 0, reinterpret_cast<LPARAM>(&g_accountToEdit));
    // The record is emptied right after the message, so the window must have copied the account
    // while handling it; what the edits and lists show later has to come from that copy.
    g_accountToEdit = TAccountInfo();
    EXPECT_TRUE(wnd->IsEditMode());
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return Control(wnd, L"ConfirmBtn")->IsEnabled(); }, 15000));
    EXPECT_EQ(Text(wnd, L"user"), L"alt01");
    EXPECT_EQ(Text(wnd, L"password"), L"alt01pass");
    EXPECT_EQ(Text(wnd, L"Note"), L"n1");
    EXPECT_EQ(Text(wnd, L"game"), L"仙侠奇缘 & 问道");
    EXPECT_EQ(Text(wnd, L"server"), L"天音6服");

    // alt01 moved to game 1001 server 2 as alt02 would be: the identity of the other account.
    Combo(wnd, L"game")->SelectItem(0);
    // An enabled server box alone could still be the one filled for the former game; the count of
    // 3 shows that the list of game 1001 has come.
    ASSERT_TRUE(TestSupport::PumpUntil(
        [&] { return Combo(wnd, L"server")->IsEnabled() && Combo(wnd, L"server")->GetCount() == 3; }, 10000));
    EXPECT_EQ(Combo(wnd, L"server")->GetCurSel(), -1);  // the edited server is not one of this game's
    Combo(wnd, L"server")->SelectItem(1);               // 双线2区
    // User alt02, game 1001 and server 2 are what the second account already has.
    FillAndConfirm(wnd, L"alt02", L"alt02pass");
    EXPECT_EQ(Text(wnd, L"InfoText"), kDuplicateAccountText);
    EXPECT_TRUE(::IsWindow(hwnd));

    // Another server of the same game is its own identity: the edit replaces alt01.
    Combo(wnd, L"server")->SelectItem(0);
    FillAndConfirm(wnd, L"alt01", L"alt01pass");
    EXPECT_TRUE(Closes(hwnd));
    const auto accounts = m_store->GetAccounts();
    ASSERT_EQ(accounts.size(), 2u);
    // The edited account keeps its place before alt02, so it was replaced and not removed and
    // added again at the end.
    EXPECT_EQ(accounts[0].strUser, "alt01");
    EXPECT_EQ(accounts[0].strGameId, "1001");
    EXPECT_EQ(accounts[0].strServerId, "1");
    EXPECT_EQ(accounts[1].strUser, "alt02");
}

TEST_F(AccountWindows, DefaultGameMissingFromTheListSelectsNothingAndFetchesNoServers) {
    std::string reply;
    // The fault is set before the window opens, as the window asks for the game list by itself.
    // The list names 9999 as default but holds only 1001.
    ASSERT_EQ(TestSupport::StandInRequest("POST", "/__fault",
                                  R"({"path":")" + m_scope + R"(/box/login/getGameList","mode":"malformed","count":1,)"
                                  R"("body":"{\"defaultId\":9999,\"gamelist\":[{\"gid\":\"1001\",\"gname\":\"a\"}]}"})",
                                  &reply),
              200)
        << reply;
    const long long since = TestSupport::LogSequence();
    CAddAccountWnd* wnd = OpenAddWindow(false);
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return Combo(wnd, L"game")->GetCount() == 1; }, 10000));
    // A request for servers sent by mistake gets time to reach the log.
    TestSupport::Pump(300);
    EXPECT_EQ(Combo(wnd, L"game")->GetCurSel(), -1);
    EXPECT_FALSE(Control(wnd, L"ConfirmBtn")->IsEnabled());
    EXPECT_TRUE(TestSupport::LoggedRequests(m_scope + "/box/login/getServerList", since).empty());

    // The player picks the game: its servers come and the button can be used.
    Combo(wnd, L"game")->SelectItem(0);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return Control(wnd, L"ConfirmBtn")->IsEnabled(); }, 10000));
    EXPECT_EQ(Text(wnd, L"server"), L"双线2区");
}

TEST_F(AccountWindows, RegisteredAccountFillsTheEdits) {
    CAddAccountWnd* wnd = OpenAddWindow(false);
    ASSERT_NE(wnd, nullptr);
    // A well-formed record at another address, so that only the address can be the ground for
    // ignoring it.
    TRegisteredUserInfo other{"someone", "pw-0"};
    ::SendMessageW(wnd->GetHWND(), WM_FILL_NEW_ACCOUNT, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(Text(wnd, L"user"), L"") << "only the record the registration window fills is read";

    g_registeredUser = TRegisteredUserInfo{Ansi(L"新小号"), "pw-1"};
    ::SendMessageW(wnd->GetHWND(), WM_FILL_NEW_ACCOUNT, 0, reinterpret_cast<LPARAM>(&g_registeredUser));
    EXPECT_EQ(Text(wnd, L"user"), L"新小号");
    EXPECT_EQ(Text(wnd, L"password"), L"pw-1");
    EXPECT_FALSE(wnd->IsEditMode());
}

TEST_F(AccountWindows, PointerMessagesPostedByAnotherProcessAreIgnored) {
    CAddAccountWnd* wnd = OpenAddWindow(false);
    ASSERT_NE(wnd, nullptr);
    HWND hwnd = wnd->GetHWND();
    // A message wrongly taken would replace this text or turn on edit mode, which makes it
    // visible.
    Fill(wnd, L"user", L"typed");
    struct Case {
        const char* name;
        UINT message;
        LPARAM lParam;
    } cases[] = {
        {"edit, a wild pointer", WM_EDIT_ACCOUNT, static_cast<LPARAM>(0xdeadbeefu)},
        {"fill, a wild pointer", WM_FILL_NEW_ACCOUNT, static_cast<LPARAM>(0xdeadbeefu)},
        {"edit, null", WM_EDIT_ACCOUNT, 0},
        // The kept records themselves, outside a hand-over of the client's: they hold nothing.
        {"edit, the kept record", WM_EDIT_ACCOUNT, reinterpret_cast<LPARAM>(&g_accountToEdit)},
        {"fill, the kept record", WM_FILL_NEW_ACCOUNT, reinterpret_cast<LPARAM>(&g_registeredUser)},
    };
    for (const Case& c : cases) {
        // Exit code 0 shows that the message was posted; without it a passing check could mean
        // that nothing arrived.
        EXPECT_EQ(PostFromAnotherProcess(hwnd, c.message, c.lParam), 0u) << c.name;
        TestSupport::Pump(300);
        ASSERT_TRUE(::IsWindow(hwnd)) << c.name;
        EXPECT_FALSE(wnd->IsEditMode()) << c.name;
        EXPECT_EQ(Text(wnd, L"user"), L"typed") << c.name;
    }
}

TEST_F(AccountWindows, AddAccountWithoutAReadableAnswerSaysSoAndStoresNothing) {
    CAddAccountWnd* wnd = OpenAddWindow();
    ASSERT_NE(wnd, nullptr);
    HWND hwnd = wnd->GetHWND();
    for (const TUnreadableAnswer& fault : kUnreadableAnswers) {
        // Text and visibility are put back first, so that the message of the former pass cannot
        // satisfy this one's checks.
        Control(wnd, L"InfoText")->SetText(L"");
        Control(wnd, L"InfoText")->SetVisible(false);
        FaultOnce(m_scope + "/box/login/isvalidateuser", fault.mode, fault.extra);
        const long long since = TestSupport::LogSequence();
        FillAndConfirm(wnd, L"alt01", L"alt01pass");
        // Exactly one request: it reached the service, and the window did not try again by itself.
        EXPECT_EQ(Checks(since), 1u) << fault.mode;
        EXPECT_EQ(Text(wnd, L"InfoText"), kServiceUnreachableText) << fault.mode;
        EXPECT_TRUE(Control(wnd, L"InfoText")->IsVisible()) << fault.mode;
        EXPECT_TRUE(::IsWindow(hwnd)) << fault.mode;
        EXPECT_TRUE(m_store->GetAccounts().empty()) << fault.mode;
    }
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    TestSupport::WindowPicture(hwnd).SaveBeside(L"account-add-no-answer.bmp");
    if (const char* pause = std::getenv("KELVO_SHOT_PAUSE_MS")) TestSupport::Pump(static_cast<DWORD>(std::atoi(pause)));

    // The service answers again: the same inputs go through.
    FillAndConfirm(wnd, L"alt01", L"alt01pass");
    EXPECT_TRUE(Closes(hwnd));
    EXPECT_EQ(m_store->GetAccounts().size(), 1u);
}

TEST_F(AccountWindows, SelectedGameTabGivesTheDefaultGameAndServer) {
    // The tab is for game 1002 on server 7, unlike the service's default of game 1001 and server
    // 2, so the texts below can only come from the tab.
    s_frame->OpenGameUrl(TestEnv::ServiceBase() + "/game/play/1002/7/?ismicroclient=yes&gname=" +
                         UrlEncodeUtf8(Ansi(L"龙城霸业")) + "&sname=" + UrlEncodeUtf8(Ansi(L"火爆7服")) +
                         "&gid=1002&sid=7&username=test");
    ASSERT_EQ(s_frame->GetSelectedGameTab(), 0);
    CAddAccountWnd* wnd = OpenAddWindow();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(Text(wnd, L"game"), L"龙城霸业");
    EXPECT_EQ(Text(wnd, L"server"), L"火爆7服");
}

TEST_F(AccountWindows, ManagerListsThePlayersAccountsMarksGamesInPlayAndEnters) {
    ASSERT_EQ(m_store->AddAccount(Account("test", "alt01", "alt01pass", "1001", L"烈焰传奇", "2", L"双线2区", L"主号")),
              EStoreResult::Saved);
    ASSERT_EQ(m_store->AddAccount(Account("other", "alt02", "alt02pass", "1001", L"烈焰传奇", "1", L"双线1区")),
              EStoreResult::Saved);
    ASSERT_EQ(m_store->AddAccount(Account("test", Ansi(L"小号甲"), "jia123", "1002", L"龙城霸业", "7", L"火爆7服")),
              EStoreResult::Saved);
    CMgrAccountWnd* wnd = OpenManager();
    ASSERT_NE(wnd, nullptr);
    HWND hwnd = wnd->GetHWND();
    // Three accounts are stored, but the second belongs to the player other, so row 1 is the third
    // one in the store.
    ASSERT_EQ(Rows(wnd)->GetCount(), 2);
    EXPECT_STREQ(RowControl(wnd, 0, L"lbUser")->GetText().GetData(), L"alt01");
    EXPECT_STREQ(RowControl(wnd, 0, L"lbUser")->GetToolTip().GetData(), L"主号");
    EXPECT_STREQ(RowControl(wnd, 1, L"lbUser")->GetText().GetData(), L"小号甲");
    EXPECT_STREQ(RowControl(wnd, 1, L"lbGameName")->GetText().GetData(), L"龙城霸业");
    EXPECT_STREQ(RowControl(wnd, 1, L"lbServerName")->GetText().GetData(), L"火爆7服");
    EXPECT_TRUE(RowControl(wnd, 1, L"btnEnterGame")->IsVisible());
    EXPECT_FALSE(RowControl(wnd, 1, L"lbGaming")->IsVisible());
    if (const char* pause = std::getenv("KELVO_SHOT_PAUSE_MS")) TestSupport::Pump(static_cast<DWORD>(std::atoi(pause)));

    // Entering with the second row's account: checked by the service, then opened as a tab.
    const long long since = TestSupport::LogSequence();
    ASSERT_TRUE(RowControl(wnd, 1, L"btnEnterGame")->Activate());
    EXPECT_TRUE(Closes(hwnd));
    const auto plays = TestSupport::LoggedRequests(m_scope + "/box/game/play/1002/7/true", since);
    ASSERT_EQ(plays.size(), 1u);
    // rfind with position 0 looks at the start of the query only, so 0 means that it begins with
    // playpram=.
    EXPECT_EQ(plays[0].query.rfind("playpram=", 0), 0u);
    ASSERT_EQ(s_frame->GameTabs().size(), 1u);
    EXPECT_STREQ(s_frame->GameTabs()[0].tab->GetText().GetData(), L"龙城霸业-火爆7服-小号甲");

    wnd = OpenManager();
    ASSERT_NE(wnd, nullptr);
    // The tab from before is still open, so a new manager must mark the row at once.
    EXPECT_FALSE(RowControl(wnd, 1, L"btnEnterGame")->IsVisible());
    EXPECT_TRUE(RowControl(wnd, 1, L"lbGaming")->IsVisible());
    EXPECT_STREQ(RowControl(wnd, 1, L"lbGaming")->GetText().GetData(), kInGameText);
    EXPECT_TRUE(RowControl(wnd, 0, L"btnEnterGame")->IsVisible());

    CloseAllGameTabs();  // the main window tells the manager
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return RowControl(wnd, 1, L"btnEnterGame")->IsVisible(); }, 5000));
    EXPECT_FALSE(RowControl(wnd, 1, L"lbGaming")->IsVisible());
}

TEST_F(AccountWindows, ManagerOpensNothingForARefusedAccount) {
    // The stored password is not the service's alt01pass, so the service refuses to enter.
    ASSERT_EQ(m_store->AddAccount(Account("test", "alt01", "changed-meanwhile", "1001", L"烈焰传奇", "2", L"双线2区")),
              EStoreResult::Saved);
    CMgrAccountWnd* wnd = OpenManager();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(RowControl(wnd, 0, L"btnEnterGame")->Activate());
    TestSupport::Pump(300);
    EXPECT_TRUE(::IsWindow(wnd->GetHWND()));
    EXPECT_TRUE(s_frame->GameTabs().empty());
}

TEST_F(AccountWindows, ManagerSaysSoWhenEnteringGetsNoReadableAnswer) {
    ASSERT_EQ(m_store->AddAccount(Account("test", "alt01", "alt01pass", "1001", L"烈焰传奇", "2", L"双线2区")),
              EStoreResult::Saved);
    CMgrAccountWnd* wnd = OpenManager();
    ASSERT_NE(wnd, nullptr);
    HWND hwnd = wnd->GetHWND();
    CControlUI* info = Control(wnd, L"InfoText");
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->IsVisible());
    // The same address takes the fault and is counted in the log; it carries game 1001 and server
    // 2 of the only row.
    const std::string play = m_scope + "/box/game/play/1001/2/true";
    for (const TUnreadableAnswer& fault : kUnreadableAnswers) {
        info->SetVisible(false);
        FaultOnce(play, fault.mode, fault.extra);
        const long long since = TestSupport::LogSequence();
        ASSERT_TRUE(RowControl(wnd, 0, L"btnEnterGame")->Activate());
        TestSupport::Pump(300);
        EXPECT_EQ(TestSupport::LoggedRequests(play, since).size(), 1u) << fault.mode;
        EXPECT_TRUE(info->IsVisible()) << fault.mode;
        EXPECT_EQ(Text(wnd, L"InfoText"), kServiceUnreachableText) << fault.mode;
        EXPECT_TRUE(::IsWindow(hwnd)) << fault.mode;
        EXPECT_TRUE(s_frame->GameTabs().empty()) << fault.mode;
    }
    // The text is drawn below the list, in red on the window's white.
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    TestSupport::WindowPicture picture(hwnd);
    picture.SaveBeside(L"account-manager-no-answer.bmp");
    const RECT at = info->GetPos();
    // IsVisible only tells the control's state; ink other than white within its rectangle shows
    // that the text was really drawn.
    EXPECT_GT(picture.Ink(at, 0xFFFFFF), 0);
    EXPECT_GT(at.top, Rows(wnd)->GetPos().top);
    if (const char* pause = std::getenv("KELVO_SHOT_PAUSE_MS")) TestSupport::Pump(static_cast<DWORD>(std::atoi(pause)));

    // A refusal afterwards says nothing, as a refusal always did; an accepting answer enters.
    FaultOnce(play, "status", R"(,"status":200,"body":"{\"status\":0,\"msg\":\"no\"}")");
    ASSERT_TRUE(RowControl(wnd, 0, L"btnEnterGame")->Activate());
    TestSupport::Pump(300);
    // The refusal also has to take away the message left by the last unreadable answer.
    EXPECT_FALSE(info->IsVisible());
    EXPECT_TRUE(s_frame->GameTabs().empty());
    ASSERT_TRUE(RowControl(wnd, 0, L"btnEnterGame")->Activate());
    EXPECT_TRUE(Closes(hwnd));
    EXPECT_EQ(s_frame->GameTabs().size(), 1u);
}

TEST_F(AccountWindows, ManagerDeletesAndHandsAnEditToTheAddWindow) {
    // The other player's account is stored first, so rows and store positions differ: row 1 is the
    // account at place 2.
    ASSERT_EQ(m_store->AddAccount(Account("other", "alt02", "alt02pass", "1001", L"烈焰传奇", "1", L"双线1区")),
              EStoreResult::Saved);
    ASSERT_EQ(m_store->AddAccount(Account("test", "alt01", "alt01pass", "1001", L"烈焰传奇", "2", L"双线2区")),
              EStoreResult::Saved);
    ASSERT_EQ(m_store->AddAccount(Account("test", Ansi(L"小号甲"), "jia123", "1002", L"龙城霸业", "7", L"火爆7服")),
              EStoreResult::Saved);

    // Edit of the second row: the open add-account window (as the main window opens it) takes it.
    CMgrAccountWnd* wnd = OpenManager();
    ASSERT_NE(wnd, nullptr);
    CAddAccountWnd* add = OpenAddWindow(false);
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(RowControl(wnd, 1, L"btnEdit")->Activate());
    EXPECT_TRUE(Closes(wnd->GetHWND()));
    EXPECT_TRUE(add->IsEditMode());
    EXPECT_EQ(Text(add, L"user"), L"小号甲");
    ::SendMessageW(add->GetHWND(), WM_CLOSE, 0, 0);
    TestSupport::Pump(200);

    // Deleting the player's last account leaves the other player's: the manager stays, empty.
    wnd = OpenManager();
    ASSERT_NE(wnd, nullptr);
    // Drops the questions of earlier cases, as the player serves the whole suite; the count of 1
    // below is for this deletion.
    s_player->Forget();
    ASSERT_TRUE(RowControl(wnd, 0, L"btnDel")->Activate());
    ASSERT_EQ(Rows(wnd)->GetCount(), 1);
    ASSERT_EQ(s_player->Asked().size(), 1u);
    EXPECT_EQ(s_player->Asked()[0].text, kDeleteAccountQuestion);
    EXPECT_EQ(s_player->Asked()[0].owner, wnd->GetHWND());
    // The rows have moved up, so row 0 is now the account that was in row 1.
    ASSERT_TRUE(RowControl(wnd, 0, L"btnDel")->Activate());
    EXPECT_EQ(Rows(wnd)->GetCount(), 0);
    TestSupport::Pump(200);
    EXPECT_TRUE(::IsWindow(wnd->GetHWND()));
    const auto left = m_store->GetAccounts();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].strMainUser, "other");

    // With the very last account gone the manager closes.
    ASSERT_EQ(m_store->DeleteAccount(left[0]), EStoreResult::Saved);
    ASSERT_EQ(m_store->AddAccount(Account("test", "alt01", "alt01pass", "1001", L"烈焰传奇", "2", L"双线2区")),
              EStoreResult::Saved);
    ::SendMessageW(wnd->GetHWND(), WM_CLOSE, 0, 0);
    TestSupport::Pump(200);
    wnd = OpenManager();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(RowControl(wnd, 0, L"btnDel")->Activate());
    EXPECT_TRUE(Closes(wnd->GetHWND()));
    EXPECT_TRUE(m_store->GetAccounts().empty());
}

TEST(AccountRules, RowsEditClashesAndRefusalTexts) {
    std::vector<TAccountInfo> accounts = {
        Account("test", "a", "p", "1", L"g", "1", L"s"), Account("other", "a", "p", "1", L"g", "1", L"s"),
        Account("test", "b", "p", "1", L"g", "2", L"s")};
    // The rows are places in the whole list, not copies: the accounts of test lie at 0 and 2.
    EXPECT_EQ(AccountRowsOf(accounts, "test"), (std::vector<size_t>{0, 2}));
    EXPECT_TRUE(AccountRowsOf(accounts, "nobody").empty());

    TAccountInfo moved = accounts[2];
    // moved gets the user and server of the first account. That is a clash when the third one is
    // edited, but not when the first one is, as the edited account is left out of the comparison.
    moved.strUser = "a";
    moved.strServerId = "1";
    EXPECT_TRUE(EditClashesWithAnother(accounts, accounts[2], moved));   // becomes the first account
    EXPECT_FALSE(EditClashesWithAnother(accounts, accounts[0], moved));  // stays itself
    TAccountInfo note = accounts[0];
    note.strNote = "x";
    // A note is not part of the identity, so changing it alone cannot clash.
    EXPECT_FALSE(EditClashesWithAnother(accounts, accounts[0], note));

    // Null means that there is nothing to tell the player; each of the three refusals below has
    // its own text.
    EXPECT_EQ(StoreRefusalText(EStoreResult::Saved), nullptr);
    EXPECT_EQ(StoreRefusalText(EStoreResult::NotFound), nullptr);
    EXPECT_STREQ(StoreRefusalText(EStoreResult::AlreadyStored), kDuplicateAccountText);
    EXPECT_STREQ(StoreRefusalText(EStoreResult::FieldRefused), kAccountFieldRefusedText);
    EXPECT_STREQ(StoreRefusalText(EStoreResult::NotSaved), kAccountNotSavedText);
    // The key joins game, server and user; neither the player nor the ids go into it.
    EXPECT_STREQ(AccountGameTabKey(Account("t", "u", "p", "1", L"游戏", "2", L"一区")).GetData(), L"游戏-一区-u");
}

}  // namespace
