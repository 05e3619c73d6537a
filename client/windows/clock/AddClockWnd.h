// CAddClockWnd: the add/edit alarm-clock window, class "AddClockWnd", title "闹钟", skin
// "AddClockWnd.xml" (440 x 300). The player picks a game and one of its new servers ("game",
// "server", lists from the list service), a date and a minute in two system pickers, a note
// ("Note") and the options "OptTipEveryDay" and "OptTipMusic"; "ConfirmBtn" stores the clock (a
// new one in the first free slot, or the edited slot), opens the clock list and restarts the
// alarm poller. "ConfirmBtn" stays disabled until the first server list has arrived.
// Opened by OpenAddClockWnd (clock button, clock list) and OpenAddClockWithPreset (a page's
// g_FunClockTip); one at a time (found by class and title); owned by the main window; lives on
// the heap and frees itself when destroyed.
// Messages: WM_GAMELIST_READY, WM_GAME_SELECTED, WM_SERVERLIST_READY (the list service) and
// WM_ADD_CLOCK_PRESET (lParam: a TClockPresetInfo, taken only when sent from this thread); these
// four are reported handled.
// Threads: none of its own; the list fetches run on the list service's threads.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include <string>

#include "client/core/PageTargets.h"
#include "client/windows/clock/AddClockRules.h"
#include "client/windows/shared/DatePickers.h"
#include "client/windows/lists/ListChooser.h"

constexpr const wchar_t kClockPastText[] = L"设置时间不能早于当前时间！";
constexpr const wchar_t kClockNoServerText[] = L"请选择游戏区服！";

class CAddClockWnd : public WindowImplBase {
public:
    // source: where the lists come from (the client's own when null).
    CAddClockWnd(bool edit, int slot, std::string gid, std::string sid, const TListSource* source = nullptr);
    ~CAddClockWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(TNotifyUI& msg) override;

    const TDatePickers& Pickers() const { return m_pickers; }

private:
    int GetDefaultGameIndex(const TGameListView& games);
    int GetDefaultServerIndex(const TServerListView& servers);
    TClockChoiceContext ChoiceContext(TSelectedGameTab* tab) const;
    void OnClockPreset(const TClockPresetInfo& preset);
    void OnConfirm();

    TDatePickers m_pickers;
    CComboUI* m_pGame = nullptr;
    CComboUI* m_pServer = nullptr;
    COptionUI* m_pTipEveryDay = nullptr;
    COptionUI* m_pTipMusic = nullptr;
    CControlUI* m_pConfirm = nullptr;
    std::string m_gid;
    std::string m_sid;
    bool m_edit;
    std::string m_presetGid;
    std::string m_presetSid;
    int m_presetTime = 0;
    int m_slot;
    TClockInfo m_edited;  // the edited slot's clock as it was at opening
    CListChooser m_lists;
    TListSource m_source;
};

// Opens an add/edit window owned by mainWindow unless one is open: for a new clock (edit false,
// slot -1) or slot 1..3, with a game and server to pre-select ("" for the defaults).
void OpenAddClockWnd(HWND mainWindow, bool edit, int slot, const std::string& gid, const std::string& sid);
