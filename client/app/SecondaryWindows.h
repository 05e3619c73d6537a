// The main window's secondary windows as opener rows: identity, factory and placement of each.
// Rows whose window is not part of this build have no factory and open nothing.
#pragma once

#include "client/core/WindowOpener.h"

namespace SecondaryWindows {
extern const TOpenerRow kChangeUser;  // the login window in change-user mode
extern const TOpenerRow kShutdown;    // top-left at the bottom-left of "more"
extern const TOpenerRow kCloseTip;
extern const TOpenerRow kHead;
extern const TOpenerRow kAbout;
extern const TOpenerRow kUpdate;
extern const TOpenerRow kSetting;
extern const TOpenerRow kAddAccount;  // top-left at the bottom-left of "XHBtn2"
extern const TOpenerRow kMgrAccount;  // top-left at the bottom-left of "XHBtn2"
extern const TOpenerRow kSign;        // top-left at the bottom-left of "QDBtn", also when found
extern const TOpenerRow kMsg;         // bottom-right at the top-right of "bosskey", also when found
extern const TOpenerRow kClean;       // top-right at the bottom-right of "CleanBtn", also when found
extern const TOpenerRow kGift;        // top-right at the bottom-right of "CleanBtn", also when found
}  // namespace SecondaryWindows
