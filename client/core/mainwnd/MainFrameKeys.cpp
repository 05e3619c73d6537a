// The main window's keys: the hot-key map and the two global hot keys, the one dispatcher every
// key press of the client ends in, the four actions of the main window and the tooltips that name
// the bindings.
#include "client/core/mainwnd/MainFrameKeys.h"

#include "client/core/ClientMessageBox.h"
#include "client/core/config/ConfigStore.h"
#include "client/core/mainwnd/GameWnd.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/core/mainwnd/MainWindowFeatures.h"
#include "tools/text/TextConvert.h"

namespace {

// The six bindable functions, in the order the map is filled from the store.
struct TStoredBinding {
    const char* code;
    void (CMainFrameWnd::*action)();
};
const TStoredBinding kStoredBindings[] = {
    {HotKeyCodes::kAltAccounts, &CMainFrameWnd::OnXH}, {HotKeyCodes::kKeyMacro, &CMainFrameWnd::OnAJ},
    {HotKeyCodes::kCleaner, &CMainFrameWnd::OnQL},     {HotKeyCodes::kDetach, &CMainFrameWnd::OnDL},
    // The boss key runs from its global hot key only: a press that reaches the dispatcher with
    // its text means the system refused the registration, and then the key does nothing.
    {HotKeyCodes::kBossKey, nullptr},                  {HotKeyCodes::kFullScreen, &CMainFrameWnd::ToggleFullScreen},
};

bool IsKeyDown(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

}  // namespace

void RefreshHotKeyTooltips() {
    if (!g_mainFrame) return;
    g_mainFrame->UpdateHotKeyTooltips();
    for (const TGameTabInfo& r : g_mainFrame->GameTabs())
        if (r.detached && r.gameWindow && ::IsWindow(r.gameWnd)) r.gameWindow->UpdateHotKeyTooltips();
}

void CMainFrameWnd::InitHotKeys() {
    LoadHotKeys();
    RegisterGlobalHotKey(HOTKEY_ID_BOSS, HotKeyCodes::kBossKey);
    RegisterGlobalHotKey(HOTKEY_ID_FULL_SCREEN, HotKeyCodes::kFullScreen);
}

void CMainFrameWnd::ShowHotKeyTips() { UpdateHotKeyTooltips(); }

void CMainFrameWnd::LoadHotKeys() {
    m_hotKeys.clear();
    if (!m_pConfig) return;
    for (const TStoredBinding& binding : kStoredBindings)
        m_hotKeys[binding.code] = THotKeyInfo{m_pConfig->GetHotKeyText(binding.code), binding.action};
    m_hotKeys[HotKeyCodes::kRefresh] = THotKeyInfo{"F5", &CMainFrameWnd::RefreshCurrentPage};
    m_hotKeys[HotKeyCodes::kNextTab] = THotKeyInfo{"Ctrl + Tab", &CMainFrameWnd::SelectNextTab};
}

bool CMainFrameWnd::RegisterGlobalHotKey(int id, const std::string& code) {
    // Always first, so that a changed or cleared binding releases the old combination.
    ::UnregisterHotKey(m_hWnd, id);
    m_refusedGlobalKeys.erase(code);
    if (!m_pConfig) return true;
    UINT modifiers = 0, vk = 0;
    if (!ParseHotKeyText(m_pConfig->GetHotKeyText(code), &modifiers, &vk)) return true;
    if (::RegisterHotKey(m_hWnd, id, modifiers, vk)) return true;
    // The stored binding stays: the other program may be gone at the next start. Until then the
    // tooltips and the settings window tell the player.
    m_refusedGlobalKeys.insert(code);
    return false;
}

bool CMainFrameWnd::IsGlobalHotKeyRefused(const std::string& code) const {
    return m_refusedGlobalKeys.count(code) != 0;
}

// Dispatch ---------------------------------------------------------------------------------------

bool CMainFrameWnd::RunKeyAction(UINT vk) {
    const CDuiString text = FormatKeyPress(vk);
    if (text.IsEmpty()) return false;
    if (text == L"F5") {
        RefreshCurrentPage();
        return true;
    }
    if (text == L"Ctrl + Tab") {
        SelectNextTab();
        return true;
    }
    const std::string ansi = WideToAnsi(text.Str());
    for (const auto& entry : m_hotKeys) {
        if (entry.second.text != ansi) continue;
        if (!entry.second.action) return false;
        (this->*entry.second.action)();
        return true;
    }
    return false;
}

LRESULT CMainFrameWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (IsKeyDown(uMsg)) {
        // Only what runs is taken from the toolkit; every other key goes on as before.
        bHandled = RunKeyAction(static_cast<UINT>(wParam));
        return 0;
    }
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT CMainFrameWnd::PreMessageHandler(const MSG& msg, bool& bHandled) {
    // Keys of the native children (the hall page) reach the dispatcher through the page's
    // accelerator hook; running them here as well would run each press twice.
    if (IsKeyDown(msg.message) && msg.hwnd != m_hWnd) return 0;
    return MessageHandler(msg.message, msg.wParam, msg.lParam, bHandled);
}

HRESULT CMainFrameWnd::TranslateAccelerator(LPMSG lpMsg, const GUID*, DWORD) {
    if (lpMsg && IsKeyDown(lpMsg->message))
        SendMessage(WM_FORWARDED_KEY, lpMsg->wParam, lpMsg->lParam);
    // The page still gets the key: typing into its fields goes on.
    return S_FALSE;
}

void CMainFrameWnd::OnForwardedKey(WPARAM vk) {
    // A forwarded key counts only while the player works in the client; a host sends it from
    // another process, whose foreground the client does not own.
    DWORD foregroundProcess = 0;
    ::GetWindowThreadProcessId(::GetForegroundWindow(), &foregroundProcess);
    if (foregroundProcess != ::GetCurrentProcessId()) return;
    RunKeyAction(static_cast<UINT>(vk));
}

LRESULT CMainFrameWnd::OnHotKey(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (static_cast<int>(wParam) == HOTKEY_ID_BOSS) OnBossKey();
    else if (static_cast<int>(wParam) == HOTKEY_ID_FULL_SCREEN) ToggleFullScreen();
    return 0;
}

// Actions ----------------------------------------------------------------------------------------

void CMainFrameWnd::OnXH() {
    const bool anyAccount = m_pConfig && !m_pConfig->GetAccounts().empty();
    SendMessage(anyAccount ? WM_OPEN_MGR_ACCOUNT : WM_OPEN_ADD_ACCOUNT, 0, 0);
}

void CMainFrameWnd::OnAJ() {
    ShowMessageBox(nullptr, L"按键精灵\r\nComing Soon...", L":)", MB_ICONINFORMATION);
}

void CMainFrameWnd::OnQL() { OpenSecondaryWindow(m_hWnd, m_PaintManager, ESecondaryWindow::kClean); }

void CMainFrameWnd::OnDL() {
    HWND active = ::GetActiveWindow();
    if (active && active != m_hWnd) AttachGameWindow(active);
    else DetachGameTab();
}

void CMainFrameWnd::OnBossKey() {
    // A minimized main window counts as shown.
    if (::IsWindowVisible(m_hWnd)) {
        HideToTray();
    } else {
        ShowAllWindows();
        RemoveTrayIcon();
    }
}

// Tooltips ---------------------------------------------------------------------------------------

void CMainFrameWnd::SetHotKeyTooltip(const char* code, const wchar_t* formatWithKey, const wchar_t* plainText,
                                     const wchar_t* controlName) {
    CControlUI* control = m_PaintManager.FindControl(controlName);
    if (!control || !m_pConfig) return;
    control->SetToolTip(HotKeyTooltipText(*m_pConfig, code, formatWithKey, plainText, IsGlobalHotKeyRefused(code)));
}

void CMainFrameWnd::UpdateHotKeyTooltips() {
    using namespace HotKeyCodes;
    SetHotKeyTooltip(kAltAccounts, L"保存多个帐号并支持同时多开【%s】", L"保存多个帐号并支持同时多开", L"XHBtn");
    SetHotKeyTooltip(kAltAccounts, L"保存多个帐号并支持同时多开【%s】", L"保存多个帐号并支持同时多开", L"XHBtn2");
    SetHotKeyTooltip(kKeyMacro, L"录制脚本，解放双手【%s】", L"录制脚本，解放双手", L"RecordBtn");
    SetHotKeyTooltip(kDetach, L"一心多用，一屏显示多个游戏窗口【%s】", L"一心多用，一屏显示多个游戏窗口", L"StandAlone");
    SetHotKeyTooltip(kFullScreen, L"全屏游戏，按【%s】键退出全屏！", L"全屏游戏", L"FullScreenBtn");
    SetHotKeyTooltip(kBossKey, L"老板来了?【%s】隐藏", L"老板来了?点击隐藏", L"bosskey");
    SetHotKeyTooltip(kCleaner, L"一键清理，运行游戏更加流畅【%s】", L"一键清理，运行游戏更加流畅", L"CleanBtn");
}
