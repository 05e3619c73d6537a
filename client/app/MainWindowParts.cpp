/*
 * Joins the main window to the windows around it through two adapters that hold no state of their
 * own. CMainFrameFront carries calls inward: it reads the global g_mainFrame on every call instead
 * of keeping a pointer, so it follows the main window as it comes and goes. CClientFeatures
 * carries calls outward, to the opener rows, the clock and shutdown pollers and the windows
 * created here. RunMainWindowStep installs both before it runs the main window.
 */
#include "client/app/MainWindowParts.h"

#include "BuildSettings.h"
#include "client/app/SecondaryWindows.h"
#include "client/core/MainWindowFront.h"
#include "client/core/controls/BrowserTabUI.h"
#include "client/core/mainwnd/MainFrameKeys.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/core/mainwnd/MainWindowFeatures.h"
#include "client/windows/clock/AlarmPoller.h"
#include "client/windows/clock/ClockOpeners.h"
#include "client/windows/clock/ClockTipWnd.h"
#include "client/windows/fullscreen/FullScreenToolWnd.h"
#include "client/windows/guide/GuideWnd.h"
#include "client/windows/shutdown/ShutdownTimer.h"
#include "client/windows/update/UpdateLogic.h"
#include "client/windows/update/UpdateWnd.h"

namespace {

constexpr DWORD kFullScreenBarStyle = 0x96C80000;  // WS_POPUP | WS_VISIBLE | ... | WS_SYSMENU
constexpr DWORD kFullScreenBarExStyle = 0x88;      // WS_EX_TOPMOST | WS_EX_TOOLWINDOW

// Every call but Handle runs only while Handle answers a window, so g_mainFrame is there.
class CMainFrameFront : public IMainWindowFront {
public:
    // Covers two states: no main window object yet, and an object whose window is already
    // destroyed. Callers test this result before they use the other methods, which dereference
    // g_mainFrame unchecked.
    HWND Handle() const override {
        if (!g_mainFrame) return nullptr;
        HWND hwnd = g_mainFrame->GetHWND();
        return ::IsWindow(hwnd) ? hwnd : nullptr;
    }
    CConfigStore* ConfigStore() const override { return g_mainFrame->ConfigStore(); }
    // On false, for no selection or an index beyond the tabs, gid and sid keep their old values.
    bool SelectedGameTabIds(std::string& gid, std::string& sid) const override {
        const int index = g_mainFrame->GetSelectedGameTab();
        const auto& tabs = g_mainFrame->GameTabs();
        if (index < 0 || index >= static_cast<int>(tabs.size())) return false;
        gid = tabs[index].gid;
        sid = tabs[index].sid;
        return true;
    }
    // Records without a tab control are skipped, so a position in the result need not match the
    // index in GameTabs().
    std::vector<CDuiString> GameTabTexts() const override {
        std::vector<CDuiString> texts;
        for (const TGameTabInfo& record : g_mainFrame->GameTabs())
            if (record.tab) texts.push_back(record.tab->GetText());
        return texts;
    }
    void OpenGameUrl(const std::string& url) override { g_mainFrame->OpenGameUrl(url); }
    std::string ServiceBase() const override { return BuildSettings::kServiceBase; }
    std::string DataFolder() const override { return g_dataDir; }
    CWebBrowserEventHandler* BrowserEventHandler() override { return g_mainFrame; }
    bool ControlScreenRect(const wchar_t* controlName, RECT& rect) const override {
        CControlUI* control = g_mainFrame->GetPaintManager()->FindControl(controlName);
        if (!control) return false;
        // The control's position is relative to the client area. MapWindowPoints shifts the
        // rectangle as two points, its corners: with the client origin at 100,200 a control at
        // 10,20 ends up at 110,220.
        rect = control->GetPos();
        ::MapWindowPoints(g_mainFrame->GetHWND(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
        return true;
    }
    void ToggleFullScreen() override { g_mainFrame->ToggleFullScreen(); }
    bool RunKeyAction(UINT vk) override { return g_mainFrame->RunKeyAction(vk); }
    THotKeyMap& HotKeys() override { return g_mainFrame->HotKeys(); }
    bool IsGlobalHotKeyRefused(const std::string& code) const override {
        return g_mainFrame->IsGlobalHotKeyRefused(code);
    }
    bool RegisterGlobalHotKey(int id, const std::string& code) override {
        return g_mainFrame->RegisterGlobalHotKey(id, code);
    }
    void LoadHotKeys() override { g_mainFrame->LoadHotKeys(); }
    void HotKeysChanged() override { RefreshHotKeyTooltips(); }
};

class CClientFeatures : public IMainWindowFeatures {
public:
    const TOpenerRow* OpenerRow(ESecondaryWindow which) const override {
        using namespace SecondaryWindows;
        // In the order of ESecondaryWindow.
        static const TOpenerRow* const kRows[] = {&kChangeUser, &kShutdown,   &kCloseTip,   &kHead, &kAbout,
                                                  &kUpdate,     &kSetting,    &kAddAccount, &kMgrAccount,
                                                  &kSign,       &kMsg,        &kClean,      &kGift};
        // Relies on kGift being the last enumerator. It catches a missing or surplus row but not
        // two rows in the wrong order, which would open the wrong window.
        static_assert(sizeof(kRows) / sizeof(kRows[0]) == static_cast<size_t>(ESecondaryWindow::kGift) + 1,
                      "one row for every secondary window");
        // A negative value turns into a huge index in the unsigned cast, so the one comparison
        // below rejects it as well.
        const auto index = static_cast<size_t>(which);
        return index < sizeof(kRows) / sizeof(kRows[0]) ? kRows[index] : nullptr;
    }
    // The order matters: g_updateInfo is read only after CheckVersion has returned true.
    bool CheckVersionOffersUpdate() override { return CUpdateWnd::CheckVersion() && g_updateInfo.NeedUpdate; }
    void StartPollers(HWND mainWindow, std::function<void(const std::string&)> openGame) override {
        // The opener is set before the alarm poller starts, so the first alarm already finds it.
        // StopPollers goes the other way round and clears it last, which also releases whatever
        // the function captured.
        CClockTipWnd::SetGameOpener(std::move(openGame));
        StartAlarmPoller(mainWindow);
        StartShutdownTimer();
    }
    void StopPollers() override {
        StopAlarmPoller();
        StopShutdownTimer();
        CClockTipWnd::SetGameOpener(nullptr);
    }
    void OpenFullScreenBar(HWND mainWindow) override {
        auto* bar = new CFullScreenToolWnd;
        if (bar->Create(mainWindow, WindowIds::kFullScreenTool.title, kFullScreenBarStyle, kFullScreenBarExStyle))
            bar->MoveDown();
    }
    void ShowGuide(HWND mainWindow, CConfigStore* store) override {
        CGuideWnd* guide = new CGuideWnd(store);
        if (!guide->Create(mainWindow, WindowIds::kGuide.title, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW)) return;
        // Returns only when the guide is closed, so the caller waits here.
        guide->ShowModal();
    }
    // The leading :: picks the free function. Without it the name would find this member and the
    // call would recurse without end; the same holds for the two methods below.
    void OpenClockWnd(HWND mainWindow) override { ::OpenClockWnd(mainWindow); }
    void OnClockAlarm(WPARAM index) override { ::OnClockAlarm(index); }
    void OpenAddClockWithPreset(HWND mainWindow) override { ::OpenAddClockWithPreset(mainWindow); }
};

}  // namespace

void InstallMainWindowParts() {
    // Function statics keep their addresses until the program ends, so the registered pointers
    // stay valid and a second call passes the same ones.
    static CMainFrameFront front;
    static CClientFeatures features;
    SetMainWindowFront(&front);
    SetMainWindowFeatures(&features);
}
