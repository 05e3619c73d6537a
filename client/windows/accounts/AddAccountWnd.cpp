#include "client/windows/accounts/AddAccountWnd.h"

#include "client/core/PageTargets.h"
#include "client/core/UserInfo.h"
#include "client/core/WindowOpener.h"
#include "client/windows/accounts/AccountRequests.h"
#include "client/windows/accounts/AccountRules.h"
#include "client/core/MainWindowFront.h"
#include "client/windows/lists/ClientListSource.h"
#include "client/windows/pages/RegisterUserWnd.h"
#include "tools/text/TextConvert.h"

CAddAccountWnd* g_addAccountWnd = nullptr;
TAccountInfo g_accountToEdit;

namespace {

constexpr UINT kIconId = 107;
const POINT kRegisterWindowPlace = {45, 200};

std::string AnsiText(const CControlUI* control) {
    return control ? WideToAnsi(control->GetText().GetData()) : std::string();
}

}  // namespace

void OpenRegisterUserWnd() {
    HWND main = MainWindowHandle();
    HWND reg = FindWindowByIdentity(WindowIds::kRegisterUser);
    if (!reg) {
        auto* window = new CRegisterUserWnd;
        reg = window->Create(main, WindowIds::kRegisterUser.title, kSecondaryWindowStyle, kSecondaryWindowExStyle);
        if (!reg) return;  // a window made and destroyed during its creation has freed its object
    }
    POINT at = kRegisterWindowPlace;
    if (main) ::ClientToScreen(main, &at);
    RECT rc;
    ::GetWindowRect(reg, &rc);
    ::MoveWindow(reg, at.x, at.y, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    ::SetForegroundWindow(reg);
}

CAddAccountWnd::CAddAccountWnd(CConfigStore* store, const TListSource* source)
    : m_store(store ? store : &CConfigStore::Instance()),
      m_source(source ? *source : ClientListSource()),
      m_lists(g_addAccountGameList, g_addAccountServerList, true) {
    g_addAccountWnd = this;
}

CAddAccountWnd::~CAddAccountWnd() {
    if (g_addAccountWnd == this) g_addAccountWnd = nullptr;
}

LPCTSTR CAddAccountWnd::GetWindowClassName() const { return WindowIds::kAddAccount.className; }

CDuiString CAddAccountWnd::GetSkinFileName() { return L"AddAccountWnd.xml"; }

void CAddAccountWnd::OnFinalMessage(HWND hWnd) {
    if (g_addAccountWnd == this) g_addAccountWnd = nullptr;
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;  // created on the heap by the main window
}

void CAddAccountWnd::InitWindow() {
    SetIcon(kIconId);
    CPaintManagerUI& pm = m_PaintManager;
    m_pInfoText = dynamic_cast<CLabelUI*>(pm.FindControl(L"InfoText"));
    m_pUser = dynamic_cast<CEditUI*>(pm.FindControl(L"user"));
    m_pPassword = dynamic_cast<CEditUI*>(pm.FindControl(L"password"));
    m_pNote = dynamic_cast<CEditUI*>(pm.FindControl(L"Note"));
    m_pGame = dynamic_cast<CComboUI*>(pm.FindControl(L"game"));
    m_pServer = dynamic_cast<CComboUI*>(pm.FindControl(L"server"));
    m_pConfirm = pm.FindControl(L"ConfirmBtn");
    if (m_pConfirm) m_pConfirm->SetEnabled(false);
    m_lists.Attach(m_hWnd, m_pGame, m_pServer, m_source);
    m_lists.StartGameList();
}

void CAddAccountWnd::OnClick(TNotifyUI& msg) {
    if (msg.pSender) {
        const CDuiString name = msg.pSender->GetName();
        if (name.CompareNoCase(L"ConfirmBtn") == 0) {
            Confirm();
            return;  // the window may be closing now
        }
        if (name.CompareNoCase(L"RegBtn") == 0) OpenRegisterUserWnd();
    }
    WindowImplBase::OnClick(msg);
}

void CAddAccountWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"itemselect") OnItemSelect(msg);
    WindowImplBase::Notify(msg);
}

void CAddAccountWnd::OnItemSelect(TNotifyUI& msg) {
    if (!msg.pSender) return;
    if (msg.pSender == m_pGame) {
        if (m_lists.GameAt(m_pGame->GetCurSel(), m_gid, m_gname)) ::PostMessageW(m_hWnd, WM_GAME_SELECTED, 0, 0);
    } else if (msg.pSender == m_pServer) {
        m_lists.ServerAt(m_pServer->GetCurSel(), m_sid, m_sname);
    }
}

LRESULT CAddAccountWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM lParam, BOOL& bHandled) {
    bHandled = TRUE;
    if (m_lists.HandleListMessage(
            uMsg, m_gid, [this](const TGameListView& games) { return DefaultGamePosition(games); },
            [this](const TServerListView& servers) { return DefaultServerPosition(servers); }, m_pConfirm)) {
        if (uMsg == WM_SERVERLIST_READY && !m_lists.IsServerListLoading()) HideInfo(kServerListWaitText);
        return 0;
    }
    switch (uMsg) {
    // Any process can post these with any lParam: only the records this client fills for the
    // message are read, and only while they hold a hand-over (they are emptied right after it).
    case WM_EDIT_ACCOUNT:
        if (reinterpret_cast<const TAccountInfo*>(lParam) == &g_accountToEdit && !::InSendMessage() &&
            !g_accountToEdit.strUser.empty())
            EnterEditMode(g_accountToEdit);
        break;
    case WM_FILL_NEW_ACCOUNT:
        if (reinterpret_cast<const TRegisteredUserInfo*>(lParam) == &g_registeredUser && !::InSendMessage() &&
            !g_registeredUser.user.empty())
            FillRegisteredUser(g_registeredUser.user, g_registeredUser.password);
        break;
    default: bHandled = FALSE; break;
    }
    return 0;
}

int CAddAccountWnd::DefaultGamePosition(const TGameListView& games) {
    std::string tabGid, tabSid;
    if (m_editMode) {
        m_gid = m_edited.strGameId;
    } else {
        m_gid = games.defaultId;
        if (SelectedGameTabIds(tabGid, tabSid)) m_gid = tabGid;
    }
    return PositionOfId(games.games, m_gid);
}

int CAddAccountWnd::DefaultServerPosition(const TServerListView& servers) {
    std::string tabGid, tabSid;
    if (m_editMode) {
        m_sid = m_edited.strServerId;
    } else {
        m_sid = servers.defaultServerNumber;
        if (SelectedGameTabIds(tabGid, tabSid) && !tabSid.empty()) m_sid = tabSid;
    }
    return PositionOfId(servers.servers, m_sid);
}

void CAddAccountWnd::EnterEditMode(const TAccountInfo& account) {
    m_editMode = true;
    m_edited = account;
    if (m_pUser) m_pUser->SetText(AnsiToWide(account.strUser).c_str());
    if (m_pPassword) m_pPassword->SetText(AnsiToWide(account.strPW).c_str());
    if (m_pNote) m_pNote->SetText(AnsiToWide(account.strNote).c_str());
}

void CAddAccountWnd::FillRegisteredUser(const std::string& user, const std::string& password) {
    m_regUser = user;
    m_regPassword = password;
    if (m_pUser) m_pUser->SetText(AnsiToWide(user).c_str());
    if (m_pPassword) m_pPassword->SetText(AnsiToWide(password).c_str());
}

void CAddAccountWnd::ShowInfo(const std::wstring& text) {
    if (!m_pInfoText) return;
    m_pInfoText->SetText(text.c_str());
    m_pInfoText->SetVisible(true);
}

void CAddAccountWnd::HideInfo(const wchar_t* shownText) {
    if (m_pInfoText && m_pInfoText->IsVisible() && m_pInfoText->GetText() == shownText) m_pInfoText->SetVisible(false);
}

void CAddAccountWnd::Confirm() {
    const std::string user = AnsiText(m_pUser);
    const std::string password = AnsiText(m_pPassword);
    if (user.empty()) return ShowInfo(kEmptyUserText);
    if (password.empty()) return ShowInfo(kEmptyPasswordText);
    // The chosen server is not known yet: the combo still says "读取中...".
    if (m_lists.IsServerListLoading()) return ShowInfo(kServerListWaitText);

    TServiceVerdict verdict;
    const EServiceAnswer answer =
        AskService(MakeAccountCheckUrl(m_source.serviceBase, MakeAccountParam(user, password)), verdict);
    if (answer == EServiceAnswer::Refused) return ShowInfo(AnsiToWide(verdict.msg));
    // Without a verdict the account is not known to be good: nothing is stored.
    if (answer != EServiceAnswer::Accepted) return ShowInfo(kServiceUnreachableText);

    TAccountInfo account;
    account.strMainUser = g_userInfo.username;
    account.strUser = user;
    account.strPW = password;
    account.strGameId = m_gid;
    account.strGameName = m_gname;
    account.strServerId = m_sid;
    account.strServerName = m_sname;
    account.strNote = AnsiText(m_pNote);

    EStoreResult result;
    if (m_editMode) {
        result = EditClashesWithAnother(m_store->GetAccounts(), m_edited, account)
                     ? EStoreResult::AlreadyStored
                     : m_store->UpdateAccount(m_edited, account);
    } else {
        result = m_store->AddAccount(account);
    }
    if (const wchar_t* refusal = StoreRefusalText(result)) return ShowInfo(refusal);

    if (HWND main = MainWindowHandle()) ::SendMessageW(main, WM_OPEN_MGR_ACCOUNT, 0, 0);
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}
