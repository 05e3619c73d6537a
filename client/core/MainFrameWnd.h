// CMainFrameWnd: the client's main window ("MainFrameWnd", "Kelvo游戏盒子", skin "MainWnd.xml"):
// the frame around the hall page "MainWeb", the user area, the news line, the tool bars and the
// game tabs, whose pages run in tab-host processes (Corvane.exe) whose windows it adopts into
// "body". One object per process, created after a completed login, reachable as g_mainFrame;
// it deletes itself after its window is gone. UI thread only, except the news-delay thread.
//
// Controls: "Head", "username", "vip", "pointvalue", "msgbox", "rolltext", "BrowserTabLayout"
// with "BrowserTabHome" and the game tabs, "mainpagetool" / "webgamepagetool", "Voice" / "Mute",
// "body" with "MainWeb", "header", "foot".
// Messages: WM_COPYDATA (host ready, tab renamed; only from started hosts), WM_RELOAD_USER_INFO,
// WM_NEXT_NEWS, WM_SHOW_GAME_CENTER, WM_LBUTTONDBLCLK on the caption area, WM_SKINMENU_COMMAND.
// Threads: the news-delay thread (started at each "textrollend", cancelled and joined at close).
#pragma once

#include "common/WindowMessages.h"
#include "UIlib.h"

#include <pthread.h>

#include <string>
#include <vector>

#include "client/core/GameTabs.h"

class CBrowserTabUI;
class CConfigStore;
class CHeadUI;
class CRollUpTextUI;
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
    virtual void OnHotKey(WPARAM wParam, LPARAM lParam);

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

    // Game tabs.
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

    const std::vector<TGameTabInfo>& GameTabs() const { return m_gameTabs.Records(); }
    CConfigStore* ConfigStore() const { return m_pConfig; }
    const std::wstring& ShortcutIconFolder() const { return m_shortcutFolder; }

    // The answer of the close question of a game tab; the default asks with a message box.
    using CloseQuestion = bool (*)(HWND owner);
    static void SetCloseQuestionForTesting(CloseQuestion question);

private:
    void OnCaptionDblClick(LPARAM lParam);
    bool IsCaptionPoint(POINT pt) const;
    void OnMenuCommand(const CDuiString& itemName);
    void StartNewsDelay();
    void ShowNextNews();
    void ShowNewsItem();
    void OpenNewsLink();
    void StartHost(const std::wstring& url);
    void PlaceOverBody(HWND host);
    void NotifyGameTabsChanged();
    void SelectHallTab();

    // Steps of InitWindow, commands and messages that later pieces of the client fill in.
    void InitHotKeys();
    void ShowGuideIfNeeded();
    void ShowHotKeyTips();
    void HandleShortcutOption();
    void OpenFirstLoginPage();
    void CheckVersion();
    void StartPollers();
    void CountRun();
    void StopPollers();
    void ShowCloseTip();
    void HideToTray();
    void ShowButtonMenu(const CDuiString& name);
    void OnTrayNotify(WPARAM wParam, LPARAM lParam);
    void OnClockAlarm(WPARAM wParam);
    void ForwardClocksChanged();
    void RunForwardedKey(WPARAM wParam, LPARAM lParam);
    void OpenAddAccount();
    void OpenMgrAccount();
    void OpenPresetClock();
    void OnToolCommand(const CDuiString& name);

    std::vector<HWND> m_hiddenWindows;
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
    CControlUI* m_pBossKey = nullptr;
    CControlUI* m_pCleanBtn = nullptr;
    CControlUI* m_pQDBtn = nullptr;
    CControlUI* m_pXHBtn2 = nullptr;
    CMenuWnd* m_pUserMenu = nullptr;
    CMenuWnd* m_pSysMenu = nullptr;
    CMenuWnd* m_pTrayMenu = nullptr;
    CControlUI* m_pSysBtnMenu = nullptr;
    CControlUI* m_pUserMenuBtn = nullptr;
    CControlUI* m_pMore = nullptr;
    CMenuWnd* m_pMoreMenu = nullptr;
    CHeadUI* m_pHead = nullptr;

    std::wstring m_shortcutFolder;

    CRollUpTextUI* m_pRollText = nullptr;
    CBrowserTabUI* m_pHomeTab = nullptr;

    CGameTabs m_gameTabs;

    CControlUI* m_pVoice = nullptr;
    CControlUI* m_pMute = nullptr;
    CTrayIcon m_trayIcon;

    CConfigStore* m_pConfig = nullptr;
    bool m_bFullScreen = false;
    int m_nNewsIndex = -1;

    pthread_t m_newsDelayThread = {};
    bool m_bNewsDelayStarted = false;
};

extern CMainFrameWnd* g_mainFrame;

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
