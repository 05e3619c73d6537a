// The one list of window messages, WM_COPYDATA kinds, global hot-key ids and window identities
// shared by the client (Lantrel) and the tab host (Corvane). Both programs must agree on every
// number here, so nothing else defines them. Numbers only: what each receiver does with a message
// belongs to that window.
#pragma once

#include <windows.h>

// Custom messages, numbered from WM_USER.
constexpr UINT WM_TRAYICON_NOTIFY = WM_USER + 1;        // tray icon; a second client instance
constexpr UINT WM_RELOAD_USER_INFO = WM_USER + 22;      // change-user login done
constexpr UINT WM_CLOCK_ALARM = WM_USER + 23;           // wParam: clock index 0..2
constexpr UINT WM_SHOW_GAME_CENTER = WM_USER + 24;
constexpr UINT WM_GAMELIST_READY = WM_USER + 30;
constexpr UINT WM_GAME_SELECTED = WM_USER + 31;
constexpr UINT WM_SERVERLIST_READY = WM_USER + 32;
constexpr UINT WM_HOST_REFRESH = WM_USER + 51;          // client -> host game window
constexpr UINT WM_HOST_MUTE = WM_USER + 52;             // client -> host game window
constexpr UINT WM_HOST_UNMUTE = WM_USER + 53;           // client -> host game window
constexpr UINT WM_CLOCKS_CHANGED = WM_USER + 54;
constexpr UINT WM_HOST_OPEN_START_URL = WM_USER + 55;   // host game window -> itself
constexpr UINT WM_FORWARDED_KEY = WM_USER + 56;         // wParam: virtual key, lParam: key lParam
constexpr UINT WM_OPEN_ADD_ACCOUNT = WM_USER + 57;
constexpr UINT WM_OPEN_MGR_ACCOUNT = WM_USER + 58;
constexpr UINT WM_EDIT_ACCOUNT = WM_USER + 59;          // lParam: TAccountInfo* (Send only)
constexpr UINT WM_REGISTER_SUCCESS = WM_USER + 60;
constexpr UINT WM_FILL_NEW_ACCOUNT = WM_USER + 61;      // lParam: the registered user (Send only)
constexpr UINT WM_GAME_TABS_CHANGED = WM_USER + 62;
constexpr UINT WM_NEXT_NEWS = WM_USER + 63;
constexpr UINT WM_LOGIN_RETRY = WM_USER + 64;
constexpr UINT WM_LOGIN_OFFLINE = WM_USER + 65;
constexpr UINT WM_CLEAN_DONE = WM_USER + 66;
constexpr UINT WM_CACHE_SIZE = WM_USER + 67;            // wParam: cache size in MiB
// WM_USER + 68 is deliberately unused.
constexpr UINT WM_MEMORY_CLEAN_STARTED = WM_USER + 69;
constexpr UINT WM_ADD_CLOCK_PRESET = WM_USER + 70;      // Send leg: lParam points at the preset
constexpr UINT WM_PROGRESS = WM_USER + 71;
constexpr UINT WM_UPDATE_DOWNLOADED = WM_USER + 72;
// The toolkit's menu command (wParam: its heap record), defined by the toolkit as the same macro;
// an identical definition here keeps this table whole without depending on the toolkit.
#define WM_SKINMENU_COMMAND (WM_USER + 121)

// dwData of the host's WM_COPYDATA reports to the client main window.
constexpr ULONG_PTR COPYDATA_HOST_READY = 0;    // wParam: host game window; text: the tab key
constexpr ULONG_PTR COPYDATA_TAB_RENAMED = 1;   // "OldText=%s|NewText=%s|GameID=%s|ServerID=%s|"

// Ids of the two global hot keys on the main window. Plain ids, not messages, even though they
// equal WM_USER + 25 and WM_USER + 26.
constexpr int HOTKEY_ID_BOSS = 1049;            // stored under "YC"
constexpr int HOTKEY_ID_FULL_SCREEN = 1050;     // stored under "QP"

// A window as FindWindowW finds it: class name and title.
struct TWindowIdentity {
    const wchar_t* className;
    const wchar_t* title;
};

namespace WindowIds {
constexpr TWindowIdentity kMainFrame{L"MainFrameWnd", L"Kelvo游戏盒子"};
constexpr TWindowIdentity kLogin{L"LoginWnd", L"Kelvo游戏盒子"};
constexpr TWindowIdentity kChangeUserLogin{L"LoginWnd", L"切换账号"};
constexpr TWindowIdentity kLoginNetworkError{L"LoginNetworkErrorWnd", L"Kelvo游戏盒子"};
constexpr TWindowIdentity kRegisterUser{L"RegisterUserWnd", L"注册"};
constexpr TWindowIdentity kHead{L"HeadWnd", L"更换头像"};
constexpr TWindowIdentity kSetting{L"SettingWnd", L"系统设置"};
constexpr TWindowIdentity kAbout{L"AboutWnd", L"关于Kelvo游戏盒子"};
constexpr TWindowIdentity kUpdate{L"UpdateWnd", L"版本更新"};
constexpr TWindowIdentity kClean{L"CleanWnd", L"一键清理"};
constexpr TWindowIdentity kGift{L"GiftWnd", L"礼包"};
constexpr TWindowIdentity kMsg{L"MsgWnd", L"消息"};
constexpr TWindowIdentity kSign{L"SignWnd", L"签到"};
constexpr TWindowIdentity kMgrClock{L"MgrClockWnd", L"闹钟"};
constexpr TWindowIdentity kAddClock{L"AddClockWnd", L"闹钟"};
constexpr TWindowIdentity kClockTip{L"ClockTipWnd", L"闹钟"};
constexpr TWindowIdentity kAddAccount{L"AddAccountWnd", L"小号多开"};
constexpr TWindowIdentity kMgrAccount{L"MgrAccountWnd", L"小号多开"};
constexpr TWindowIdentity kFullScreenTool{L"FullScreenToolWnd", L"全屏"};
constexpr TWindowIdentity kCloseTip{L"CloseTipWnd", L"关闭提醒"};
constexpr TWindowIdentity kShutdown{L"ShutdownWnd", L"定时关机"};
constexpr TWindowIdentity kGuide{L"GuideWnd", L"Guide"};
constexpr TWindowIdentity kLoginOther{L"LoginOtherWnd", L"Kelvo游戏盒子"};
constexpr TWindowIdentity kResetHotKeyTip{L"ResetHotKeyTipWnd", L"热键恢复"};
constexpr TWindowIdentity kTabKeeper{L"TabWnd", L"TabWnd"};
constexpr TWindowIdentity kHostGame{L"CorvaneWnd", L"CorvaneWnd"};
// The detached game window is titled with its tab's text.
constexpr const wchar_t kGameWndClass[] = L"GameWnd";
}  // namespace WindowIds

// Finds a window by its identity (class and title); null when there is none.
inline HWND FindWindowByIdentity(const TWindowIdentity& id) {
    return ::FindWindowW(id.className, id.title);
}
