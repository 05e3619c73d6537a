// CAddAccountWnd: the add-account window, class "AddAccountWnd", title "小号多开", skin
// "AddAccountWnd.xml". The player types an alternative account (user, password, note) and picks
// its game and server; the service checks the account, and only an account it accepts (status 1)
// is stored, after which the account manager is asked for (WM_OPEN_MGR_ACCOUNT to the main window)
// and the window closes. In edit mode (WM_EDIT_ACCOUNT) it replaces the edited account instead.
// Opened by the main window only, at most one at a time; it lives on the heap and frees itself.
// g_addAccountWnd names the newest one until its window goes.
// Controls: "InfoText", "user", "password", "Note", "game", "server", "ConfirmBtn", "RegBtn".
// Messages: WM_GAMELIST_READY, WM_GAME_SELECTED, WM_SERVERLIST_READY (the list service);
// WM_EDIT_ACCOUNT and WM_FILL_NEW_ACCOUNT, taken only when lParam is &g_accountToEdit or
// &g_registeredUser and that record holds an account; any other lParam is ignored.
// Texts in "InfoText": the empty-field and store refusals, the service's reason, a wait text while
// the chosen game's servers load and a network text when the service gave no readable answer.
// Threads: none of its own; the list fetches run on the list service's threads.
#pragma once

#include "common/WindowMessages.h"
#include "UIlib.h"

#include <string>

#include "client/core/config/ConfigStore.h"
#include "client/windows/lists/ListChooser.h"

class CAddAccountWnd : public WindowImplBase {
public:
    // store: where accounts go (the main window's; the process-wide store when null). source:
    // where lists and checks come from (the client's own when null).
    explicit CAddAccountWnd(CConfigStore* store = nullptr, const TListSource* source = nullptr);
    ~CAddAccountWnd() override;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(TNotifyUI& msg) override;

    bool IsEditMode() const { return m_editMode; }

private:
    void OnItemSelect(TNotifyUI& msg);
    int DefaultGamePosition(const TGameListView& games);
    int DefaultServerPosition(const TServerListView& servers);
    void Confirm();
    void ShowInfo(const std::wstring& text);
    // Hides "InfoText" when it shows this text.
    void HideInfo(const wchar_t* shownText);
    void EnterEditMode(const TAccountInfo& account);
    void FillRegisteredUser(const std::string& user, const std::string& password);

    CConfigStore* m_store;
    TListSource m_source;
    CListChooser m_lists;

    CLabelUI* m_pInfoText = nullptr;
    CEditUI* m_pUser = nullptr;
    CEditUI* m_pPassword = nullptr;
    CEditUI* m_pNote = nullptr;
    CComboUI* m_pGame = nullptr;
    CComboUI* m_pServer = nullptr;
    CControlUI* m_pConfirm = nullptr;

    std::string m_gid;
    std::string m_gname;
    std::string m_sid;
    std::string m_sname;
    TAccountInfo m_edited;
    bool m_editMode = false;
    std::string m_regUser;
    std::string m_regPassword;
};

// The newest add-account window while its window exists; null otherwise.
extern CAddAccountWnd* g_addAccountWnd;

// The account the manager hands to the add-account window with WM_EDIT_ACCOUNT (lParam: its
// address); holds a value only during that send.
extern TAccountInfo g_accountToEdit;

// Brings up the registration window, a new one unless one is open, at (45, 200) of the main
// window's client area, in front. Shared by both account windows.
void OpenRegisterUserWnd();
