// CMgrAccountWnd: the account manager, class "MgrAccountWnd", title "小号多开", skin
// "MgrAccountWnd.xml". Lists the alternative accounts the logged-in player has stored, marks those
// whose game is open in a game tab ("游戏中..."), and per row enters the game with the account,
// deletes it or edits it; "BtnAddAltAccount" asks for the add-account window, "btnReg" for the
// registration window. Every action that opens another account window closes this one. Opened
// by the main window only, at most one at a time; it lives on the heap and frees itself.
// Controls: "AltAccountList" with rows built in code ("lbUser", "lbGameName", "lbServerName",
// "lbGaming", "btnEnterGame", "btnDel", "btnEdit"); "InfoText" below the list, shown when entering
// a game got no readable answer from the service.
// Messages: WM_GAME_TABS_CHANGED (from the main window) marks the rows again.
#pragma once

#include "common/WindowMessages.h"
#include "UIlib.h"

#include <string>
#include <vector>

#include "client/core/config/ConfigStore.h"

constexpr const wchar_t kDeleteAccountQuestion[] = L"是否要删除当前小号？";
constexpr const wchar_t kInGameText[] = L"游戏中...";

class CMgrAccountWnd : public WindowImplBase {
public:
    // store: the main window's (the process-wide store when null); serviceBase: where entering a
    // game is checked (the client's own when empty).
    explicit CMgrAccountWnd(CConfigStore* store = nullptr, const std::string& serviceBase = std::string());
    ~CMgrAccountWnd() override;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    void RefreshAccountList();
    void UpdateGamingMarks();
    // The row of a control inside the list, or -1.
    int GetListRowIndex(CControlUI* control) const;

private:
    const TAccountInfo* RowAccount(CControlUI* control) const;
    CListContainerElementUI* MakeRow(const TAccountInfo& account);
    void DeleteAccount(CControlUI* control);
    void EditAccount(CControlUI* control);
    void EnterGame(CControlUI* control);
    void ShowInfo(const wchar_t* text);

    CListUI* m_pList = nullptr;
    CLabelUI* m_pInfoText = nullptr;
    CConfigStore* m_store;
    std::string m_serviceBase;
    std::vector<TAccountInfo> m_accounts;
    std::vector<size_t> m_rows;  // row -> position in m_accounts
};
