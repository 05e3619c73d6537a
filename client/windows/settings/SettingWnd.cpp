#include "client/windows/settings/SettingWnd.h"

#include "client/core/ClientMessageBox.h"
#include "client/core/config/ConfigStore.h"
#include "client/core/HotKeyText.h"
#include "client/core/HotKeyTooltip.h"
#include "client/core/MainWindowFront.h"
#include "client/windows/settings/ResetHotKeyTipWnd.h"
#include "tools/system/RegistryTools.h"
#include "tools/text/TextConvert.h"
#include "tools/text/TextFormat.h"

CSettingWnd* g_settingWnd = nullptr;

namespace {

constexpr UINT kMainIconId = 107;
constexpr DWORD kWarningTextColor = 0xFFD03030;

// The functions a player binds, in the order of the edits and of the reset, with their defaults.
struct TBindable {
    const char* code;
    const char* defaultText;
};
const TBindable kBindables[] = {
    {HotKeyCodes::kAltAccounts, "Alt + A"}, {HotKeyCodes::kKeyMacro, "Alt + Z"}, {HotKeyCodes::kCleaner, "Alt + S"},
    {HotKeyCodes::kDetach, "Alt + X"},      {HotKeyCodes::kBossKey, "Alt + D"},  {HotKeyCodes::kFullScreen, "F11"},
};

// The bindings the system also knows as global hot keys, with their ids.
const std::pair<int, const char*> kGlobalKeys[] = {{HOTKEY_ID_BOSS, HotKeyCodes::kBossKey},
                                                   {HOTKEY_ID_FULL_SCREEN, HotKeyCodes::kFullScreen}};

// False without a main window: there is no map then.
bool MainWindowHasHotKeyConflict() {
    IMainWindowFront* front = MainWindowFront();
    return front && HasHotKeyConflict(front->HotKeys());
}

// The tooltips that name a binding (main window, detached game windows) show the bindings as they are now.
void AnnounceHotKeysChanged() {
    if (IMainWindowFront* front = MainWindowFront()) front->HotKeysChanged();
}

bool IsBindable(const std::string& code) {
    for (const TBindable& b : kBindables)
        if (code == b.code) return true;
    return false;
}

std::wstring QuotedProgramPath() {
    wchar_t path[260] = {};
    ::GetModuleFileNameW(nullptr, path, 260);
    return FormatWString(L"\"%ls\"", path);
}

void ShowStoredText(CPaintManagerUI& pm, CConfigStore& store, const char* code) {
    if (CControlUI* edit = pm.FindControl(AnsiToWide(code).c_str()))
        edit->SetText(AnsiToWide(store.GetHotKeyText(code)).c_str());
}

}  // namespace

CSettingWnd::CSettingWnd() { g_settingWnd = this; }

LPCTSTR CSettingWnd::GetWindowClassName() const { return WindowIds::kSetting.className; }

CDuiString CSettingWnd::GetSkinFileName() { return CDuiString(L"SettingWnd.xml"); }

void CSettingWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // The reset runs only from a live window; a later one must not meet this one's remains.
    if (g_settingWnd == this) g_settingWnd = nullptr;
    delete this;
}

void CSettingWnd::InitWindow() {
    SetIcon(kMainIconId);
    CenterWindow();
    m_pConfig = &CConfigStore::Instance();
    m_pPageSwitch = dynamic_cast<CTabLayoutUI*>(m_PaintManager.FindControl(L"SettingPageSwitch"));
    m_pHint = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"HotKeyHint"));
    if (m_pHint) {
        m_hintText = m_pHint->GetText();
        m_hintColor = m_pHint->GetTextColor();
    }

    bool autoRun = false;
    {
        CConfigStore::CLock lock(*m_pConfig);
        autoRun = m_pConfig->Document().GetBool("AutoRun", false);
    }
    // Selecting from code notifies like a click: every value that differs from the skin's state
    // is stored again (and autostart off removes the Run value).
    const bool closeExit = m_pConfig->GetCloseExit();
    if (auto* option = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(closeExit ? L"OptExit" : L"OptMin")))
        option->Selected(true);
    if (auto* option = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"OptAutoRun"))) option->Selected(autoRun);
    if (auto* option = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"OptAutoLogin")))
        option->Selected(m_pConfig->GetAutoLogin());
    ShowStoredHotKeys();
}

void CSettingWnd::ShowStoredHotKeys() {
    if (!m_pConfig) return;
    for (const TBindable& b : kBindables) ShowStoredText(m_PaintManager, *m_pConfig, b.code);
    ShowRefusedKeys();
}

void CSettingWnd::ShowRefusedKeys() {
    bool anyRefused = false;
    IMainWindowFront* front = MainWindowFront();
    for (const auto& key : kGlobalKeys) {
        const bool refused = front && front->IsGlobalHotKeyRefused(key.second);
        anyRefused = anyRefused || refused;
        if (CControlUI* edit = m_PaintManager.FindControl(AnsiToWide(key.second).c_str()))
            edit->SetToolTip(refused ? kHotKeyTakenText : L"");
    }
    if (!m_pHint) return;
    m_pHint->SetText(anyRefused ? CDuiString(kHotKeyTakenText) : m_hintText);
    m_pHint->SetTextColor(anyRefused ? kWarningTextColor : m_hintColor);
}

void CSettingWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"selectchanged") OnSelectChanged(msg);
    WindowImplBase::Notify(msg);
}

void CSettingWnd::OnSelectChanged(TNotifyUI& msg) {
    if (!msg.pSender || !m_pConfig) return;
    CDuiString name = msg.pSender->GetName();
    auto* option = dynamic_cast<COptionUI*>(msg.pSender);
    const bool selected = option && option->IsSelected();
    if (name.CompareNoCase(L"HotKeySetting") == 0) {
        if (m_pPageSwitch) m_pPageSwitch->SelectItem(0);
    } else if (name.CompareNoCase(L"NormalSetting") == 0) {
        if (m_pPageSwitch) m_pPageSwitch->SelectItem(1);
    } else if (name.CompareNoCase(L"OptMin") == 0) {
        // In a group the option losing the selection is told first: the last write wins.
        m_pConfig->SetCloseExit(false);
    } else if (name.CompareNoCase(L"OptExit") == 0) {
        m_pConfig->SetCloseExit(true);
    } else if (name.CompareNoCase(L"OptAutoRun") == 0) {
        m_pConfig->SetAutoRun(selected);
        if (selected) RegWriteString(HKEY_CURRENT_USER, kAutoRunKey, kAutoRunValueName, QuotedProgramPath());
        else RegRemoveValue(HKEY_CURRENT_USER, kAutoRunKey, kAutoRunValueName);
    } else if (name.CompareNoCase(L"OptAutoLogin") == 0) {
        m_pConfig->SetAutoLogin(selected);
    }
}

LRESULT CSettingWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (uMsg != WM_KEYDOWN && uMsg != WM_SYSKEYDOWN) return 0;
    bHandled = true;  // the edits never see the keys they show
    OnKeyDown(static_cast<UINT>(wParam));
    return 0;
}

void CSettingWnd::OnKeyDown(UINT vk) {
    CDuiString text = FormatKeyPress(vk);
    if (text.IsEmpty()) return;
    if (text == L"Backspace" || text == L"Delete") text = AnsiToWide(kNoHotKeyText).c_str();
    const bool modified = text.Find(L"Ctrl") >= 0 || text.Find(L"Shift") >= 0 || text.Find(L"Alt") >= 0 ||
                          text.Find(AnsiToWide(kNoHotKeyText).c_str()) >= 0;
    // A plain character key alone would take the key from every page: it becomes Ctrl + Alt + key.
    if (!modified && text.GetLength() == 1) text = CDuiString(L"Ctrl + Alt + ") + text;
    if (text == L"Tab") return;
    CControlUI* focus = m_PaintManager.GetFocus();
    if (!focus || !MainWindowFront()) return;
    const std::string code = WideToAnsi(focus->GetName().Str());
    if (!IsBindable(code)) return;
    Bind(code, WideToAnsi(text.Str()));
    // While two functions share a combination the earlier registrations stay; once none do,
    // both global keys follow the stored texts again.
    if (!MainWindowHasHotKeyConflict()) RegisterGlobalKeys();
    // After the registration: a combination the system refused is no longer bound.
    AnnounceHotKeysChanged();
}

void CSettingWnd::Bind(const std::string& code, const std::string& text) {
    if (!m_pConfig) return;
    m_pConfig->SetHotKeyText(code, text);
    if (IMainWindowFront* front = MainWindowFront()) {
        THotKeyMap& map = front->HotKeys();
        auto entry = map.find(code);
        if (entry != map.end()) entry->second.text = text;
    }
    ShowStoredText(m_PaintManager, *m_pConfig, code.c_str());
}

void CSettingWnd::RegisterGlobalKeys() {
    IMainWindowFront* front = MainWindowFront();
    if (!front) return;
    int refused = 0;
    bool refusalsChanged = false;
    for (const auto& key : kGlobalKeys) {
        const bool wasRefused = front->IsGlobalHotKeyRefused(key.second);
        if (front->RegisterGlobalHotKey(key.first, key.second)) {
            refusalsChanged = refusalsChanged || wasRefused;
            continue;
        }
        // Shown as bound, the key would promise what the system will not deliver.
        Bind(key.second, kNoHotKeyText);
        front->RegisterGlobalHotKey(key.first, key.second);
        ++refused;
        refusalsChanged = true;
    }
    ShowRefusedKeys();
    // The tooltips of the main window and the detached windows must not name a refused key.
    if (refusalsChanged) AnnounceHotKeysChanged();
    for (int i = 0; i < refused; ++i) ShowMessageBox(m_hWnd, kHotKeyTakenText, kSettingNoticeCaption, MB_ICONWARNING);
}

void CSettingWnd::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"closebtn") == 0) {
        if (MainWindowHasHotKeyConflict()) ShowMessageBox(m_hWnd, kHotKeyConflictText, kSettingNoticeCaption, MB_ICONWARNING);
        else PostMessage(WM_CLOSE);
        return;
    }
    if (name.CompareNoCase(L"ResetBtn") == 0) {
        CResetHotKeyTipWnd prompt;
        if (prompt.Create(m_hWnd, WindowIds::kResetHotKeyTip.title, 0x96C80000, 0x60000)) prompt.ShowModal();
        return;
    }
    WindowImplBase::OnClick(msg);
}

void ResetHotKeys() {
    CConfigStore& store = CConfigStore::Instance();
    for (const TBindable& b : kBindables) store.SetHotKeyText(b.code, b.defaultText);
    if (g_settingWnd) {
        g_settingWnd->RegisterGlobalKeys();
        g_settingWnd->ShowStoredHotKeys();
    } else if (IMainWindowFront* front = MainWindowFront()) {
        front->RegisterGlobalHotKey(HOTKEY_ID_BOSS, HotKeyCodes::kBossKey);
        front->RegisterGlobalHotKey(HOTKEY_ID_FULL_SCREEN, HotKeyCodes::kFullScreen);
    }
    if (IMainWindowFront* front = MainWindowFront()) front->LoadHotKeys();
}
