// CMainFrameWnd: the client's main window ("MainFrameWnd", "Kelvo游戏盒子", skin "MainWnd.xml"):
// the frame around the hall page "MainWeb", the user area, the tool bars and the game tabs. One
// object per process, created after a completed login, reachable as g_mainFrame; it deletes
// itself after its window is gone. The frame keeps the tab strip and decides what opening,
// selecting and closing a tab does; the tab-host processes and their windows belong to its
// CGameHostController (GameHostController.h), the news line to its CNewsTicker (NewsTicker.h).
// UI thread only, except the news ticker's delay thread.
//
// Controls: "header", "body" with "MainWeb", "foot"; "Head", "username", "vip", "pointvalue",
// "msgbox", "rolltext"; "BrowserTabLayout" with "BrowserTabHome" and the game tabs
// ("BrowserCorvane..."); "mainpagetool" / "webgamepagetool", "Voice" / "Mute", "refresh",
// "closebtn".
// Messages: WM_COPYDATA (host ready, tab renamed; only from started hosts), WM_TIMER (the host
// controller's), WM_RELOAD_USER_INFO, WM_NEXT_NEWS, WM_SHOW_GAME_CENTER, WM_LBUTTONDBLCLK on the
// caption area, WM_TRAYICON_NOTIFY (tray icon clicks), WM_SKINMENU_COMMAND (only records of its
// own menus), WM_CLOCKS_CHANGED (handed to the clock manager), WM_OPEN_ADD_ACCOUNT,
// WM_OPEN_MGR_ACCOUNT. The dispatch tables are in MainFrameCommands.cpp, the menus in
// MainFrameMenus.cpp, the boss key in BossKey.cpp, shortcuts and the start steps around them in
// MainFrameShortcut.cpp.
// Threads: the news ticker's delay thread (cancelled and joined at OnClose).
#pragma once

#include "common/WindowMessages.h"
#include "UIlib.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/core/mainwnd/GameHostController.h"
#include "client/core/mainwnd/GameTabs.h"
#include "client/core/HotKeyText.h"
#include "client/core/mainwnd/NewsTicker.h"

class CBrowserTabUI;
class CConfigStore;
class CHeadUI;
class CWebBrowserUI;

class CMainFrameWnd : public WindowImplBase, public CWebBrowserEventHandler {
public:
    CMainFrameWnd();
    ~CMainFrameWnd() override;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;

    // CWebBrowserEventHandler: the hall page and the pages of the gift, message, sign-in and
    // registration windows.
    void NewWindow3(IDispatch** ppDisp, VARIANT_BOOL* Cancel, DWORD dwFlags, BSTR bstrUrlContext,
                    BSTR bstrUrl) override;
    HRESULT ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                            IDispatch* pDispatchObjectHit) override;
    HRESULT GetHostInfo(DOCHOSTUIINFO* pInfo) override;

    void ShowUserInfo();

    // Game tabs: the tab strip and the tab records here, the host processes in m_hosts.
    void OpenGameTab(const std::wstring& url);
    void OpenGameUrl(const std::string& url);
    void QueryGameUrls(const std::wstring& url, TGameTabInfo& record);
    int GetSelectedGameTab() const;
    void OnTabSelected(TNotifyUI& msg);
    void CloseGameTab(TNotifyUI& msg);
    void OnCopyData(WPARAM wParam, const COPYDATASTRUCT* data);
    void CloseAllGameHosts();
    void RefreshCurrentPage();
    void MuteGame();
    void UnmuteGame();
    void SelectNextTab();

    // Commands (MainFrameCommands.cpp): the menus' items, the tray icon and the small commands.
    void OnMenuCommand(const CDuiString& item);
    void HideToTray();
    void OpenPayPage();
    void OnTGBtn();
    void StartScreenShot();
    // Menus (MainFrameMenus.cpp): each kind replaces and deletes its previous object.
    enum EMenuKind { kUserMenu, kSysMenu, kMoreMenu, kTrayMenu, kMenuKinds };
    void ShowButtonMenu(const CDuiString& button);
    void ShowTrayMenu();
    CMenuWnd* MenuForTesting(EMenuKind kind) const { return m_menus[kind].get(); }
    // Whether the tray icon was added and not removed since, as this window keeps it (the shell
    // may have refused to show it).
    bool IsTrayIconAdded() const { return m_bTrayIconAdded; }
    void AddTrayIcon();
    void RemoveTrayIcon();

    // Boss key (BossKey.h): hides the client's windows and remembers them; shows them again.
    // Neither touches the tray icon.
    void HideAllWindows();
    void ShowAllWindows();
    // True while the main window is hidden (a minimised main window counts as shown).
    bool IsHiddenByBossKey() const;

    // Secondary windows (MainWindowFeatures.h): each opens one unless it is open already.
    void OpenChangeUser();
    void OpenShutdownWnd();
    void OpenClockWnd();
    void OpenCloseTipWnd();
    void OpenHeadWnd();
    void OpenAboutWnd();
    void OpenUpdateWnd();
    void OpenSettingWnd();
    void OpenAddAccountWnd();
    void OpenMgrAccountWnd();
    void OpenSignWnd();
    void OpenMsgWnd();
    void OpenGiftWnd();

    // Desktop shortcuts and the start steps around them (MainFrameShortcut.cpp).
    void CreateDesktopShortcut();
    // Adds one to the registry's RunCount (created as 1 when absent); the last step of InitWindow.
    void IncrementRunCount();
    const std::wstring& ShortcutIconFolderForTesting() const { return m_shortcutIconFolder; }

    // The command line HandleShortcutOption reads instead of the process's own (null: its own).
    static void SetCommandLineForTesting(const wchar_t* commandLine);
    // The folder desktop shortcuts go to instead of the user's desktop (null: the desktop).
    static void SetDesktopFolderForTesting(const wchar_t* folder);

    const std::vector<TGameTabInfo>& GameTabs() const { return m_gameTabs.Records(); }
    CConfigStore* ConfigStore() const { return m_pConfig; }

    // Asks the close question of a game tab (also for the close button of a detached game window).
    static bool ConfirmCloseGame(HWND owner);

    // Keys and window modes: the hot-key map and its global hot keys, the one key dispatch, the
    // tooltips naming the bindings (MainFrameKeys.cpp); full screen (MainFrameFullScreen.cpp);
    // detached game windows (MainFrameDetach.cpp).
    LRESULT PreMessageHandler(const MSG& msg, bool& bHandled) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    HRESULT TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) override;
    virtual LRESULT OnHotKey(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    // Runs the function bound to the press of vk with the modifiers held now; true when one ran.
    bool RunKeyAction(UINT vk);
    void LoadHotKeys();
    // Registers id again from the stored text of code; false when the system refused a
    // combination the text names (another program holds it).
    bool RegisterGlobalHotKey(int id, const std::string& code);
    // Whether the last registration of code's global hot key was refused by the system.
    bool IsGlobalHotKeyRefused(const std::string& code) const;
    THotKeyMap& HotKeys() { return m_hotKeys; }
    void OnXH();
    void OnAJ();
    void OnQL();
    void OnDL();
    void OnBossKey();
    void SetHotKeyTooltip(const char* code, const wchar_t* formatWithKey, const wchar_t* plainText,
                          const wchar_t* controlName);
    void UpdateHotKeyTooltips();
    void ToggleFullScreen();
    bool IsFullScreen() const { return m_fullScreen; }
    bool DetachGameTab();
    void DetachGame() { DetachGameTab(); }  // the "StandAlone" button
    int AttachGameWindow(HWND gameWnd);
    // The record's detached window comes to the front (restored when minimized).
    void BringDetachedGameForward(const TGameTabInfo& record);
    // True while gameWnd is the window of a detached record: closing it then ends that game.
    bool IsDetachedGameWindow(HWND gameWnd) const;
    // A detached window's close button ended its game: the record and its hidden tab go.
    void RemoveDetachedGame(const CDuiString& tabName);

private:
    void OnForwardedKey(WPARAM vk);
    THotKeyMap m_hotKeys;
    std::set<std::string> m_refusedGlobalKeys;  // codes whose stored combination another program holds
    bool m_fullScreen = false;

private:
    void OnCaptionDblClick(LPARAM lParam);
    bool IsCaptionPoint(POINT pt) const;
    void NotifyGameTabsChanged();
    void SelectHallTab();

    // Steps of InitWindow and OnClose that later pieces of the client fill in, in their order.
    void InitHotKeys();
    void ShowGuideIfNeeded();
    void ShowHotKeyTips();
    void HandleShortcutOption();
    void OpenFirstLoginPage();
    void CheckVersion();
    void StartPollers();
    void StopPollers();

    void OpenMenu(EMenuKind kind, const wchar_t* file, POINT screenPoint, DWORD alignment);

    bool m_bCaptionDrag = false;
    POINT m_ptDragStart = {0, 0};

    CControlUI* m_pHeader = nullptr;
    CControlUI* m_pBody = nullptr;
    CControlUI* m_pFoot = nullptr;
    CControlUI* m_pMainPageTool = nullptr;
    CControlUI* m_pWebGamePageTool = nullptr;
    CContainerUI* m_pTabLayout = nullptr;
    CControlUI* m_pUserName = nullptr;
    CControlUI* m_pVip = nullptr;
    CControlUI* m_pPointValue = nullptr;
    CWebBrowserUI* m_pMainWeb = nullptr;
    CControlUI* m_pMsgBox = nullptr;
    CHeadUI* m_pHead = nullptr;
    CBrowserTabUI* m_pHomeTab = nullptr;
    CControlUI* m_pVoice = nullptr;
    CControlUI* m_pMute = nullptr;

    CGameTabs m_gameTabs;
    CGameHostController m_hosts{m_gameTabs};
    CNewsTicker m_news{g_userInfo.news};

    CConfigStore* m_pConfig = nullptr;

    std::unique_ptr<CMenuWnd> m_menus[kMenuKinds];
    CTrayIcon m_trayIcon;
    bool m_bTrayIconAdded = false;
    std::vector<HWND> m_hiddenWindows;  // the windows of the last boss-key hiding
    std::wstring m_shortcutIconFolder;   // "...\\Kelvo游戏盒子\\Shortcut\\"; empty when unknown
};

extern CMainFrameWnd* g_mainFrame;
// The product's "\Data" folder; filled by the main window.
extern std::string g_dataDir;

// The picture of an avatar number from the service: "Head/img<n>.png" for the numbers the skins
// have ("0" to "20"); empty for anything else.
std::wstring AvatarPictureForType(const std::string& itype);
// The badge row of a user level: the level when it is a decimal number with a row in "vip.png",
// else 0.
int VipBadgeRow(const std::string& userLevel);
constexpr int kVipBadgeRows = 10;

// Creates the main window after a completed login, shows it and runs the message loop until it
// is destroyed.
void RunMainFrameWindow();
