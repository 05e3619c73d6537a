/*
 * Builds the constant rows from which the secondary windows are opened, each joining an identity,
 * a factory, a placement and a flag. A factory takes no arguments, so one whose window needs more
 * than a default constructor fetches it from a global or passes a fixed value. It runs when a
 * window is wanted, not when the row is built, and so sees the main window as it is at that
 * moment.
 */
#include "client/app/SecondaryWindows.h"

#include "client/core/config/ConfigStore.h"
#include "client/core/login/LoginWnd.h"
#include "client/core/mainwnd/MainFrameWnd.h"
#include "client/core/controls/HeadUI.h"
#include "client/windows/about/AboutWnd.h"
#include "client/windows/accounts/AddAccountWnd.h"
#include "client/windows/cleaner/CleanWnd.h"
#include "client/windows/closetip/CloseTipWnd.h"
#include "client/windows/gift/GiftWnd.h"
#include "client/windows/head/HeadWnd.h"
#include "client/windows/accounts/MgrAccountWnd.h"
#include "client/windows/pages/MsgWnd.h"
#include "client/windows/pages/SignWnd.h"
#include "client/windows/settings/SettingWnd.h"
#include "client/windows/shutdown/ShutdownWnd.h"
#include "client/windows/update/UpdateWnd.h"

namespace {

// Gives every default-constructible window class a plain function of one signature, whose address
// fits a row.
template <typename T>
CWindowWnd* Make() {
    return new T;
}

CWindowWnd* MakeChangeUserLogin() { return new CLoginWnd(true); }

// The avatar chooser shows its choices on the main window's avatar.
CWindowWnd* MakeHeadChooser() {
    // The result is null without a main window, without a control named "Head", or when that
    // control is of another type; the chooser is still made.
    CHeadUI* head = g_mainFrame ? dynamic_cast<CHeadUI*>(g_mainFrame->GetPaintManager()->FindControl(L"Head")) : nullptr;
    return new CHeadWnd(head);
}

// The close tip's confirmation acts on the main window: hide to the tray, or end the client.
void ConfirmClose(bool exitProgram) {
    if (!g_mainFrame) return;
    if (exitProgram) {
        g_mainFrame->RemoveTrayIcon();
        // Posted, not sent, so this call returns to the close tip before the main window handles
        // the close.
        g_mainFrame->PostMessage(WM_CLOSE);
    } else {
        g_mainFrame->HideToTray();
    }
}
CWindowWnd* MakeCloseTip() { return new CCloseTipWnd(&CConfigStore::Instance(), &ConfirmClose); }

constexpr TPlacement kNoPlacement{};
// The first corner is the control's, the second the new window's; the two are made to meet.
constexpr TPlacement BelowLeftOf(const wchar_t* control) {
    return {control, ECorner::BottomLeft, ECorner::TopLeft};
}

}  // namespace

namespace SecondaryWindows {
// The header's extern declarations give these constants external linkage; a const at namespace
// scope would otherwise be private to its source file.
const TOpenerRow kChangeUser{WindowIds::kChangeUserLogin, &MakeChangeUserLogin, kNoPlacement, false};
const TOpenerRow kShutdown{WindowIds::kShutdown, &Make<CShutdownWnd>, BelowLeftOf(L"more"), false};
const TOpenerRow kCloseTip{WindowIds::kCloseTip, &MakeCloseTip, kNoPlacement, false};
const TOpenerRow kHead{WindowIds::kHead, &MakeHeadChooser, kNoPlacement, false};
const TOpenerRow kAbout{WindowIds::kAbout, &Make<CAboutWnd>, kNoPlacement, false};
const TOpenerRow kUpdate{WindowIds::kUpdate, &Make<CUpdateWnd>, kNoPlacement, false};
const TOpenerRow kSetting{WindowIds::kSetting, &Make<CSettingWnd>, kNoPlacement, false};
const TOpenerRow kAddAccount{WindowIds::kAddAccount, &Make<CAddAccountWnd>, BelowLeftOf(L"XHBtn2"), false};
const TOpenerRow kMgrAccount{WindowIds::kMgrAccount, &Make<CMgrAccountWnd>, BelowLeftOf(L"XHBtn2"), false};
const TOpenerRow kSign{WindowIds::kSign, &Make<CSignWnd>, BelowLeftOf(L"QDBtn"), true};
const TOpenerRow kMsg{WindowIds::kMsg, &Make<CMsgWnd>, {L"bosskey", ECorner::TopRight, ECorner::BottomRight}, true};
const TOpenerRow kClean{WindowIds::kClean, &Make<CCleanWnd>, {L"CleanBtn", ECorner::BottomRight, ECorner::TopRight}, true};
const TOpenerRow kGift{WindowIds::kGift, &Make<CGiftWnd>, {L"CleanBtn", ECorner::BottomRight, ECorner::TopRight}, true};
}  // namespace SecondaryWindows
