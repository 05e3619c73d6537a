// CGiftWnd: the gift-code window, class "GiftWnd", title "礼包", skin "GiftWnd.xml" (440 x 200).
// Page one ("page1") asks for a game and a server from the list service, pre-selecting those of
// the game tab being played; "NextBtn" ("下一步", enabled once a server list has arrived) turns it
// into the service's gift page for that game and server ("page2", browser "gift", 436 x 320),
// whose new-window links open game tabs in the main window. Opened and placed by the main window
// ("package"; one at a time, found by class and title); lives on the heap and frees itself.
// Controls: "page1", "game", "server", "NextBtn", "page2", "gift", "closebtn".
// Messages: WM_GAMELIST_READY, WM_GAME_SELECTED, WM_SERVERLIST_READY (the list service).
// Threads: none of its own; the list fetches run on the list service's threads.
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include <string>

#include "client/windows/lists/ListChooser.h"

// The gift page for a game id, server number and server name (system code page) on the service at
// serviceBase: ids URL-encoded, the name as UTF-8, URL-encoded.
std::string GiftPageAddress(const std::string& serviceBase, const std::string& gid, const std::string& sid,
                            const std::string& sname);

class CGiftWnd : public WindowImplBase {
public:
    // source: where the lists come from (the client's own when null).
    explicit CGiftWnd(const TListSource* source = nullptr);
    ~CGiftWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;

private:
    void OnItemSelect(TNotifyUI& msg);
    int DefaultGamePosition(const TGameListView& games);
    int DefaultServerPosition(const TServerListView& servers);
    void ShowGiftPage();

    TListSource m_source;
    CListChooser m_lists;
    CWebBrowserUI* m_pGift = nullptr;
    std::string m_gid;
    std::string m_sid;
    std::string m_sname;
    CComboUI* m_pGame = nullptr;
    CComboUI* m_pServer = nullptr;
    CControlUI* m_pNext = nullptr;
    CControlUI* m_pPage1 = nullptr;
    CControlUI* m_pPage2 = nullptr;
};
