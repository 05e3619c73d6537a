#include "client/windows/accounts/MgrAccountWnd.h"

#include "BuildSettings.h"
#include "client/core/ClientMessageBox.h"
#include "client/core/UserInfo.h"
#include "client/windows/accounts/AccountRequests.h"
#include "client/windows/accounts/AccountRules.h"
#include "client/windows/accounts/AddAccountWnd.h"
#include "client/core/MainWindowFront.h"
#include "tools/text/TextConvert.h"

namespace {

constexpr UINT kIconId = 107;
constexpr int kRowHeight = 30;

bool AskDeleteQuestion(HWND owner) {
    return ShowMessageBox(owner, kDeleteAccountQuestion, L"提示", MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
}

// A child with fixed attributes; texts from the player or the service are set apart, as texts.
template <typename T>
T* AddChild(CContainerUI* parent, const wchar_t* attributes) {
    T* control = new T;
    if (attributes) control->ApplyAttributeList(attributes);
    parent->Add(control);
    return control;
}

CHorizontalLayoutUI* AddColumn(CContainerUI* row, int width) {
    CHorizontalLayoutUI* column = AddChild<CHorizontalLayoutUI>(row, nullptr);
    column->SetFixedWidth(width);
    return column;
}

void SetTextAndTip(CControlUI* control, const std::string& text, const std::string& tip) {
    control->SetText(AnsiToWide(text).c_str());
    control->SetToolTip(AnsiToWide(tip).c_str());
}

// A label as wide as its text (at most maxWidth, the rest ends in an ellipsis).
void FitWidthToText(CPaintManagerUI& pm, CControlUI* label, int maxWidth) {
    const SIZE size = CRenderEngine::GetTextSize(pm.GetPaintDC(), &pm, label->GetText().GetData(), -1, DT_SINGLELINE);
    int width = size.cx + 2;
    if (width > maxWidth) width = maxWidth;
    label->SetFixedWidth(width);
}

}  // namespace

CMgrAccountWnd::CMgrAccountWnd(CConfigStore* store, const std::string& serviceBase)
    : m_store(store ? store : &CConfigStore::Instance()),
      m_serviceBase(serviceBase.empty() ? std::string(BuildSettings::kServiceBase) : serviceBase) {}

CMgrAccountWnd::~CMgrAccountWnd() = default;

LPCTSTR CMgrAccountWnd::GetWindowClassName() const { return WindowIds::kMgrAccount.className; }

CDuiString CMgrAccountWnd::GetSkinFileName() { return L"MgrAccountWnd.xml"; }

void CMgrAccountWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;  // created on the heap by the main window
}

void CMgrAccountWnd::InitWindow() {
    SetIcon(kIconId);
    m_pList = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"AltAccountList"));
    m_pInfoText = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"InfoText"));
    RefreshAccountList();
}

LRESULT CMgrAccountWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
    if (uMsg == WM_GAME_TABS_CHANGED) {
        UpdateGamingMarks();
        bHandled = TRUE;
    }
    return 0;
}

void CMgrAccountWnd::OnClick(TNotifyUI& msg) {
    WindowImplBase::OnClick(msg);
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"BtnAddAltAccount") == 0) {
        if (HWND main = MainWindowHandle()) ::SendMessageW(main, WM_OPEN_ADD_ACCOUNT, 0, 0);
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    } else if (name.CompareNoCase(L"btnEnterGame") == 0) {
        EnterGame(msg.pSender);
    } else if (name.CompareNoCase(L"btnDel") == 0) {
        if (RowAccount(msg.pSender) && AskDeleteQuestion(m_hWnd)) DeleteAccount(msg.pSender);
    } else if (name.CompareNoCase(L"btnEdit") == 0) {
        EditAccount(msg.pSender);
    } else if (name.CompareNoCase(L"btnReg") == 0) {
        OpenRegisterUserWnd();
    }
}

CListContainerElementUI* CMgrAccountWnd::MakeRow(const TAccountInfo& account) {
    auto* row = new CListContainerElementUI;
    row->SetFixedHeight(kRowHeight);

    CHorizontalLayoutUI* userColumn = AddColumn(row, 100);
    AddChild<CLabelUI>(userColumn, L"width=\"14\" padding=\"13,8,3,8\" bkimage=\"multaccount_normal.png\"");
    SetTextAndTip(AddChild<CLabelUI>(userColumn, L"name=\"lbUser\" endellipsis=\"true\""), account.strUser,
                  account.strNote);

    // The game name at the left, the server name at the right, each as wide as its text.
    CHorizontalLayoutUI* gameColumn = AddColumn(row, 160);
    CLabelUI* game = AddChild<CLabelUI>(gameColumn, L"name=\"lbGameName\" padding=\"10, 0, 0, 0\" endellipsis=\"true\" "
                                                    L"textcolor=\"0xFFC8C8C8\"");
    SetTextAndTip(game, account.strGameName, account.strGameName);
    AddChild<CControlUI>(gameColumn, nullptr);
    CLabelUI* server = AddChild<CLabelUI>(gameColumn, L"name=\"lbServerName\" padding=\"0, 0, 10, 0\" "
                                                      L"endellipsis=\"true\" textcolor=\"0xFFC8C8C8\"");
    SetTextAndTip(server, account.strServerName, account.strServerName);
    FitWidthToText(m_PaintManager, server, 60);
    FitWidthToText(m_PaintManager, game, 160 - 10 - 10 - server->GetFixedWidth());

    CHorizontalLayoutUI* stateColumn = AddColumn(row, 70);
    CLabelUI* gaming = AddChild<CLabelUI>(stateColumn, L"visible=\"false\" width=\"55\" name=\"lbGaming\" "
                                                       L"padding=\"0, 6, 0, 6\" textcolor=\"0xFF459F09\"");
    gaming->SetText(kInGameText);
    AddChild<CButtonUI>(stateColumn, L"cursor=\"hand\" width=\"55\" name=\"btnEnterGame\" padding=\"0, 6, 0, 6\" "
                                     L"normalimage=\"FormMulAccount_EnterGame_Normal.png\" "
                                     L"hotimage=\"FormMulAccount_EnterGame_Over.png\"");
    AddChild<CControlUI>(stateColumn, nullptr);

    CHorizontalLayoutUI* editColumn = AddColumn(row, 70);
    AddChild<CButtonUI>(editColumn, L"name=\"btnDel\" cursor=\"hand\" padding=\"7, 7, 7, 7\" tooltip=\"点击删除小号\" "
                                    L"normalimage=\"FormMulAccount_Delete_Normal.png\" "
                                    L"hotimage=\"FormMulAccount_Delete_Over.png\"");
    AddChild<CButtonUI>(editColumn, L"name=\"btnEdit\" cursor=\"hand\" padding=\"0, 7, 7, 7\" tooltip=\"点击修改小号\" "
                                    L"normalimage=\"FormMulAccount_Edit_Normal.png\" "
                                    L"hotimage=\"FormMulAccount_Edit_Over.png\"");
    AddChild<CControlUI>(editColumn, nullptr);
    return row;
}

void CMgrAccountWnd::RefreshAccountList() {
    m_accounts.clear();
    m_rows.clear();
    if (m_pList) m_pList->RemoveAll();
    m_accounts = m_store->GetAccounts();
    m_rows = AccountRowsOf(m_accounts, g_userInfo.username);
    if (m_pList)
        for (size_t position : m_rows) m_pList->Add(MakeRow(m_accounts[position]));
    UpdateGamingMarks();
}

void CMgrAccountWnd::UpdateGamingMarks() {
    if (!m_pList) return;
    const std::vector<CDuiString> tabTexts = GameTabTexts();
    for (size_t row = 0; row < m_rows.size(); ++row) {
        auto* element = dynamic_cast<CContainerUI*>(m_pList->GetItemAt(static_cast<int>(row)));
        if (!element) continue;
        CControlUI* enter = m_PaintManager.FindSubControlByName(element, L"btnEnterGame");
        CControlUI* gaming = m_PaintManager.FindSubControlByName(element, L"lbGaming");
        if (!enter || !gaming) continue;
        const CDuiString key = AccountGameTabKey(m_accounts[m_rows[row]]);
        bool inGame = false;
        for (const CDuiString& text : tabTexts)
            if (text == key) inGame = true;
        enter->SetVisible(!inGame);
        gaming->SetVisible(inGame);
    }
}

int CMgrAccountWnd::GetListRowIndex(CControlUI* control) const {
    if (!control || !m_pList) return -1;
    for (CControlUI* parent = control->GetParent(); parent; parent = parent->GetParent()) {
        if (CDuiString(parent->GetClass()) == L"ListContainerElementUI") return m_pList->GetItemIndex(parent);
    }
    return -1;
}

const TAccountInfo* CMgrAccountWnd::RowAccount(CControlUI* control) const {
    const int row = GetListRowIndex(control);
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return nullptr;
    return &m_accounts[m_rows[row]];
}

void CMgrAccountWnd::DeleteAccount(CControlUI* control) {
    const TAccountInfo* account = RowAccount(control);
    if (!account) return;
    m_store->DeleteAccount(*account);
    RefreshAccountList();
    if (m_accounts.empty()) {
        if (HWND main = MainWindowHandle()) ::SendMessageW(main, WM_OPEN_ADD_ACCOUNT, 0, 0);
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    }
}

void CMgrAccountWnd::EditAccount(CControlUI* control) {
    const TAccountInfo* account = RowAccount(control);
    if (!account) return;
    if (HWND main = MainWindowHandle()) ::SendMessageW(main, WM_OPEN_ADD_ACCOUNT, 0, 0);
    if (g_addAccountWnd && ::IsWindow(g_addAccountWnd->GetHWND())) {
        g_accountToEdit = *account;
        ::SendMessageW(g_addAccountWnd->GetHWND(), WM_EDIT_ACCOUNT, 0, reinterpret_cast<LPARAM>(&g_accountToEdit));
        g_accountToEdit = TAccountInfo();
    }
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

void CMgrAccountWnd::EnterGame(CControlUI* control) {
    const TAccountInfo* found = RowAccount(control);
    if (!found) return;
    const TAccountInfo account = *found;
    const std::string playUrl =
        MakePlayUrl(m_serviceBase, account.strGameId, account.strServerId, MakeAccountParam(account.strUser, account.strPW));
    TServiceVerdict verdict;
    const EServiceAnswer answer = AskService(playUrl, verdict);
    if (answer == EServiceAnswer::NoAnswer) return ShowInfo(kServiceUnreachableText);
    if (answer != EServiceAnswer::Accepted) {
        if (m_pInfoText) m_pInfoText->SetVisible(false);  // a refusal opens nothing and says nothing
        return;
    }
    OpenGameUrlInMainWindow(MakePlayTabUrl(playUrl, account));
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

void CMgrAccountWnd::ShowInfo(const wchar_t* text) {
    if (!m_pInfoText) return;
    m_pInfoText->SetText(text);
    m_pInfoText->SetVisible(true);
}
