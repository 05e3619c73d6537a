// CGameWnd: a detached game window, class "GameWnd", titled with its tab's text, skin
// "GameWnd.xml" (965 x 670, at least 500 x 400). It adopts the tab host's game window as its
// child below a 30-pixel title strip with tool buttons, and drives the host with the refresh and
// mute requests the main window uses. One per detached tab, made by the main window's
// DetachGameTab; lives on the heap and frees itself when destroyed. It ends in one of two ways:
// the main window takes the game back (AttachGameWindow moves the host home and posts WM_CLOSE,
// which leaves the host alone), or it is closed otherwise (its close button, Alt+F4, the taskbar,
// any other WM_CLOSE), which ends the game after the same question (CloseGame).
// It keeps its own copy of the tab's name and text: the tab control may be gone meanwhile.
// Controls: "TitleLabel", "GameArea" (its padding gives the host's margins), "StandAlone",
// "Topmost" / "TopmostSel", "Refresh", "Voice" / "Mute", "Charge", "CustomerService", "Boss",
// "minbtn", "maxbtn", "restorebtn", "closebtn".
// Messages: WM_SIZE places the host; key presses of its own frame: the "DL" binding takes the game
// back, F5 reloads it (presses inside the game page go from the host to the main window).
#pragma once

// The message table first: the toolkit defines WM_SKINMENU_COMMAND as a macro of the same value.
#include "common/WindowMessages.h"
#include "UIlib.h"

#include "client/core/mainwnd/GameTabs.h"

constexpr const wchar_t kGameWndClassName[] = L"GameWnd";
constexpr DWORD kGameWndStyle = 0x10CF0000;     // WS_VISIBLE | WS_OVERLAPPEDWINDOW
constexpr DWORD kGameWndExStyle = 0x60000;      // WS_EX_STATICEDGE | WS_EX_APPWINDOW
constexpr int kGameWndCaptionHeight = 30;

class CGameWnd : public WindowImplBase {
public:
    // title: the tab's text; record: a copy of the tab's record (its host window).
    CGameWnd(const CDuiString& title, const TGameTabInfo& record);
    ~CGameWnd() override = default;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CDuiString GetSkinFileName() override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    using WindowImplBase::OnKeyDown;
    // The frame's own key presses; the message goes on to the toolkit.
    void OnKeyDown(UINT vk);
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;

    // The tooltips of "StandAlone" and "Boss" name the bindings stored now.
    void UpdateHotKeyTooltips();
    void Refresh();
    void Mute();
    void Unmute();
    // Ends the game: the host is told to end and the main window drops the tab.
    void CloseGame();

    HWND HostWindow() const { return m_record.hostWnd; }
    const CDuiString& TabName() const { return m_tabName; }

private:
    void SetHotKeyTooltip(const wchar_t* controlName, const wchar_t* formatWithKey, const wchar_t* plainText,
                          const char* code);
    void PlaceHost(int clientWidth, int clientHeight);
    void Swap(CControlUI* hide, CControlUI* show);

    CDuiString m_title;
    TGameTabInfo m_record;
    CDuiString m_tabName;
    CControlUI* m_pGameArea = nullptr;
    CControlUI* m_pTopmost = nullptr;
    CControlUI* m_pTopmostSel = nullptr;
    CControlUI* m_pVoice = nullptr;
    CControlUI* m_pMute = nullptr;
};
