#include "client/core/SecondaryWindows.h"

#include "client/windows/AddAccountWnd.h"
#include "client/windows/GiftWnd.h"
#include "client/windows/MgrAccountWnd.h"
#include "client/windows/PageWindows.h"
#include "client/windows/UpdateWnd.h"

namespace {

// Each instance is an ordinary function whose address fits the row's make pointer. The object it
// returns has no window yet; the opener creates that next.
template <typename T>
CWindowWnd* Make() {
    return new T;
}

constexpr TPlacement kNoPlacement{};
// With the control's bottom-left at (100, 40) on the screen, the window's top-left goes to (100,
// 40).
constexpr TPlacement BelowLeftOf(const wchar_t* control) {
    return {control, ECorner::BottomLeft, ECorner::TopLeft};
}

}  // namespace

namespace SecondaryWindows {
const TOpenerRow kShutdown{WindowIds::kShutdown, nullptr, BelowLeftOf(L"more"), false};
const TOpenerRow kCloseTip{WindowIds::kCloseTip, nullptr, kNoPlacement, false};
const TOpenerRow kAbout{WindowIds::kAbout, nullptr, kNoPlacement, false};
const TOpenerRow kUpdate{WindowIds::kUpdate, &Make<CUpdateWnd>, kNoPlacement, false};
const TOpenerRow kSetting{WindowIds::kSetting, nullptr, kNoPlacement, false};
const TOpenerRow kAddAccount{WindowIds::kAddAccount, &Make<CAddAccountWnd>, BelowLeftOf(L"XHBtn2"), false};
const TOpenerRow kMgrAccount{WindowIds::kMgrAccount, &Make<CMgrAccountWnd>, BelowLeftOf(L"XHBtn2"), false};
const TOpenerRow kSign{WindowIds::kSign, &Make<CSignWnd>, BelowLeftOf(L"QDBtn"), true};
const TOpenerRow kMsg{WindowIds::kMsg, &Make<CMsgWnd>, {L"bosskey", ECorner::TopRight, ECorner::BottomRight}, true};
const TOpenerRow kGift{WindowIds::kGift, &Make<CGiftWnd>, {L"CleanBtn", ECorner::BottomRight, ECorner::TopRight}, true};
}  // namespace SecondaryWindows
