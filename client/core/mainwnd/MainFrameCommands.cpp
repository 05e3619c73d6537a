// The main window's dispatch tables: notifications, clicks by control name, custom messages and
// menu items; the tray icon, the boss key's members and the small commands without windows.
#include "client/core/mainwnd/MainFrameWnd.h"

#include <shellapi.h>

#include "BuildSettings.h"
#include "client/core/mainwnd/BossKey.h"
#include "client/core/ClientMessageBox.h"
#include "client/core/config/ConfigStore.h"
#include "client/core/PageTargets.h"
#include "client/core/ProductNames.h"
#include "client/core/mainwnd/MainWindowFeatures.h"
#include "client/core/UserInfo.h"
#include "client/core/controls/BrowserTabUI.h"
#include "tools/TextTools.h"

namespace {

constexpr UINT kTrayIconId = 107;
constexpr wchar_t kTrayTip[] = L"Kelvo游戏盒子";

// Buttons and menu items that open a page of the user record in Internet Explorer.
struct TPageCommand {
    const wchar_t* name;
    std::string TUserInfo::*page;
};
const TPageCommand kPageButtons[] = {
    {L"pointstorebtn", &TUserInfo::jifen_url},
    {L"bbsbtn", &TUserInfo::bbs_url},
    {L"customerservice", &TUserInfo::kefu_url},
};

// Buttons whose action is one operation of the main window.
struct TCommandButton {
    const wchar_t* name;
    void (CMainFrameWnd::*action)();
};
const TCommandButton kCommandButtons[] = {
    {L"charge", &CMainFrameWnd::OpenPayPage},
    {L"package", &CMainFrameWnd::OpenGiftWnd},
    {L"refresh", &CMainFrameWnd::RefreshCurrentPage},
    {L"Head", &CMainFrameWnd::OpenHeadWnd},
    {L"ScreenShot", &CMainFrameWnd::StartScreenShot},
    {L"Voice", &CMainFrameWnd::MuteGame},
    {L"Mute", &CMainFrameWnd::UnmuteGame},
    {L"SendToDesktop", &CMainFrameWnd::CreateDesktopShortcut},
    {L"bosskey", &CMainFrameWnd::HideToTray},
    {L"QDBtn", &CMainFrameWnd::OpenSignWnd},
    {L"TGBtn", &CMainFrameWnd::OnTGBtn},
    {L"msgbox", &CMainFrameWnd::OpenMsgWnd},
    {L"clock", &CMainFrameWnd::OpenClockWnd},
    {L"XHBtn", &CMainFrameWnd::OnXH},
    {L"XHBtn2", &CMainFrameWnd::OnXH},
    {L"RecordBtn", &CMainFrameWnd::OnAJ},
    {L"CleanBtn", &CMainFrameWnd::OnQL},
    {L"FullScreenBtn", &CMainFrameWnd::ToggleFullScreen},
    {L"StandAlone", &CMainFrameWnd::DetachGame},
};

const TPageCommand kPageItems[] = {
    {L"UserMenuSafe", &TUserInfo::account},
    {L"SysMenuWeb", &TUserInfo::index_url},
    {L"SysMenuQuestion", &TUserInfo::questions},
};

const TCommandButton kCommandItems[] = {
    {L"UserMenuLogout", &CMainFrameWnd::OpenChangeUser},
    {L"SysMenuSetting", &CMainFrameWnd::OpenSettingWnd},
    {L"SysMenuUpdate", &CMainFrameWnd::OpenUpdateWnd},
    {L"SysMenuAbout", &CMainFrameWnd::OpenAboutWnd},
    {L"MoreMenuShutdown", &CMainFrameWnd::OpenShutdownWnd},
};

}  // namespace

void CMainFrameWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"tabclosed") {
        CloseGameTab(msg);
    } else if (msg.sType == L"selectchanged") {
        OnTabSelected(msg);
    } else if (msg.sType == L"textrollend") {
        if (m_news.IsNewsLine(msg.pSender)) m_news.OnRollEnd();
    }
    // "menu", "valuechanged" and "movevaluechanged" have nothing of their own.
    WindowImplBase::Notify(msg);
}

void CMainFrameWnd::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"closebtn") == 0) {
        if (!m_pConfig || !m_pConfig->GetCloseNoTip()) OpenCloseTipWnd();
        else if (m_pConfig->GetCloseExit()) PostMessage(WM_CLOSE);
        else HideToTray();
        return;
    }
    bool done = false;
    for (const TPageCommand& button : kPageButtons)
        if (!done && name.CompareNoCase(button.name) == 0) {
            OpenInIE(g_userInfo.*button.page);
            done = true;
        }
    for (const TCommandButton& button : kCommandButtons)
        if (!done && name.CompareNoCase(button.name) == 0) {
            (this->*button.action)();
            done = true;
        }
    if (!done) {
        if (name.CompareNoCase(L"usermenu") == 0 || name.CompareNoCase(L"SysBtnMenu") == 0 ||
            name.CompareNoCase(L"more") == 0)
            ShowButtonMenu(name);
        else if (name.CompareNoCase(L"rolltext") == 0)
            m_news.OpenLink();
    }
    WindowImplBase::OnClick(msg);
}

LRESULT CMainFrameWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    switch (uMsg) {
    case WM_COPYDATA: OnCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam)); break;
    case WM_TIMER: m_hosts.OnTimer(wParam); break;
    case WM_LBUTTONDBLCLK: OnCaptionDblClick(lParam); break;
    case WM_TRAYICON_NOTIFY:
        if (lParam == WM_LBUTTONUP) {
            ShowAllWindows();
            RemoveTrayIcon();
        } else if (lParam == WM_RBUTTONUP) {
            ShowTrayMenu();
        }
        break;
    case WM_RELOAD_USER_INFO:
        // An avatar chosen for the previous player is not reported for the new one.
        if (HWND head = FindWindowByIdentity(WindowIds::kHead)) ::PostMessageW(head, WM_CLOSE, 0, 0);
        ShowUserInfo();
        break;
    case WM_SHOW_GAME_CENTER:
        if (auto* option = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"HomePageTab1"))) option->Selected(true);
        break;
    case WM_CLOCKS_CHANGED:
        if (HWND manager = FindWindowByIdentity(WindowIds::kMgrClock)) ::SendMessageW(manager, WM_CLOCKS_CHANGED, 0, 0);
        break;
    case WM_CLOCK_ALARM:
        if (IMainWindowFeatures* features = MainWindowFeatures()) features->OnClockAlarm(wParam);
        break;
    case WM_ADD_CLOCK_PRESET:
        if (IMainWindowFeatures* features = MainWindowFeatures()) features->OpenAddClockWithPreset(m_hWnd);
        break;
    case WM_OPEN_ADD_ACCOUNT: OpenAddAccountWnd(); break;
    case WM_OPEN_MGR_ACCOUNT: OpenMgrAccountWnd(); break;
    case WM_NEXT_NEWS: m_news.ShowNext(); break;
    case WM_FORWARDED_KEY: OnForwardedKey(wParam); break;  // MainFrameKeys.cpp
    case WM_HOTKEY: return OnHotKey(uMsg, wParam, lParam, bHandled);
    case WM_SKINMENU_COMMAND:
        // Only a record one of this window's menus posted; anything else is not ours to free.
        if (std::unique_ptr<MenuCmd> command = CMenuWnd::TakeMenuCommand(m_hWnd, wParam))
            OnMenuCommand(CDuiString(command->szName));
        break;
    default: break;
    }
    bHandled = FALSE;
    return 0;
}

void CMainFrameWnd::OnMenuCommand(const CDuiString& item) {
    for (const TPageCommand& page : kPageItems)
        if (item == page.name) return (void)OpenInIE(g_userInfo.*page.page);
    for (const TCommandButton& command : kCommandItems)
        if (item == command.name) return (this->*command.action)();
    if (item == L"MoreMenuWeb" || item == L"MoreMenuBbs") {
        const int index = GetSelectedGameTab();
        if (index < 0) return;
        const TGameTabInfo& record = m_gameTabs.Records()[index];
        OpenInIE(item == L"MoreMenuWeb" ? record.web_url : record.bbs_url);
    } else if (item == L"TrayMenuShowMain") {
        ::ShowWindow(m_hWnd, SW_SHOW);
        RemoveTrayIcon();
    } else if (item == L"TrayMenuExit") {
        RemoveTrayIcon();
        PostMessage(WM_CLOSE);
    }
}

// Tray icon and boss key --------------------------------------------------------------------------

void CMainFrameWnd::AddTrayIcon() {
    m_trayIcon.CreateTrayIcon(m_hWnd, kTrayIconId, kTrayTip, 0);
    m_bTrayIconAdded = true;
}

void CMainFrameWnd::RemoveTrayIcon() {
    m_trayIcon.DeleteTrayIcon();
    m_bTrayIconAdded = false;
}

void CMainFrameWnd::HideToTray() {
    HideAllWindows();
    AddTrayIcon();
}

void CMainFrameWnd::HideAllWindows() {
    std::vector<HWND> detached;
    for (const TGameTabInfo& record : m_gameTabs.Records())
        if (record.detached && record.gameWnd) detached.push_back(record.gameWnd);
    m_hiddenWindows = CollectBossKeyWindows(m_hWnd, detached);
    HideBossKeyWindows(m_hiddenWindows);
}

void CMainFrameWnd::ShowAllWindows() { ShowBossKeyWindows(m_hiddenWindows); }

bool CMainFrameWnd::IsHiddenByBossKey() const { return !::IsWindowVisible(m_hWnd); }

// Small commands ----------------------------------------------------------------------------------

void CMainFrameWnd::OpenPayPage() {
    std::string page = std::string(BuildSettings::kServiceBase) + "/pay?uid=" + g_userInfo.uid;
    const int index = (m_pHomeTab && m_pHomeTab->IsSelected()) ? -1 : GetSelectedGameTab();
    if (index >= 0) {
        const TGameTabInfo& record = m_gameTabs.Records()[index];
        if (!record.gid.empty()) {
            page += "&gid=" + record.gid;
            if (!record.sid.empty()) page += "&sid=" + record.sid;
        }
    }
    OpenInIE(page);
}

void CMainFrameWnd::OnTGBtn() {
    const std::wstring text = FormatWString(L"%s\r\nComing Soon...", L"托管");
    ShowMessageBox(nullptr, text.c_str(), L":)", MB_ICONINFORMATION);
}

void CMainFrameWnd::StartScreenShot() {
    // Found by the system's search (the program's folder first); nothing is reported or awaited.
    ::ShellExecuteW(nullptr, L"open", L"Clipmere.exe", nullptr, nullptr, SW_SHOWNORMAL);
}

// Secondary windows -------------------------------------------------------------------------------

void CMainFrameWnd::OpenChangeUser() { OpenSecondaryWindow(m_hWnd, m_PaintManager, ESecondaryWindow::kChangeUser); }
void CMainFrameWnd::OpenClockWnd() {
    if (IMainWindowFeatures* features = MainWindowFeatures()) features->OpenClockWnd(m_hWnd);
}
void CMainFrameWnd::OpenShutdownWnd() { OpenSecondaryWindow(m_hWnd, m_PaintManager, ESecondaryWindow::kShutdown); }
void CMainFrameWnd::OpenCloseTipWnd() { OpenSecondaryWindow(m_hWnd, m_PaintManager, ESecondaryWindow::kCloseTip); }
void CMainFrameWnd::OpenHeadWnd() { OpenSecondaryWindow(m_hWnd, m_PaintManager, ESecondaryWindow::kHead); }
void CMainFrameWnd::OpenAboutWnd() { OpenSecondaryWindow(m_hWnd, m_PaintManager, ESecondaryWindow::kAbout); }
void CMainFrameWnd::OpenUpdateWnd() { OpenSecondaryWindow(m_hWnd, m_PaintManager, ESecondaryWindow::kUpdate); }
void CMainFrameWnd::OpenSettingWnd() { OpenSecondaryWindow(m_hWnd, m_PaintManager, ESecondaryWindow::kSetting); }
void CMainFrameWnd::OpenAddAccountWnd() { OpenSecondaryWindow(m_hWnd, m_PaintManager, ESecondaryWindow::kAddAccount); }
void CMainFrameWnd::OpenMgrAccountWnd() { OpenSecondaryWindow(m_hWnd, m_PaintManager, ESecondaryWindow::kMgrAccount); }
void CMainFrameWnd::OpenSignWnd() { OpenSecondaryWindow(m_hWnd, m_PaintManager, ESecondaryWindow::kSign); }
void CMainFrameWnd::OpenGiftWnd() { OpenSecondaryWindow(m_hWnd, m_PaintManager, ESecondaryWindow::kGift); }

void CMainFrameWnd::OpenMsgWnd() {
    if (!OpenSecondaryWindow(m_hWnd, m_PaintManager, ESecondaryWindow::kMsg)) return;
    // Opening the messages clears the badge.
    if (m_pMsgBox) m_pMsgBox->SetAttribute(L"msgcount", L"0");
}
