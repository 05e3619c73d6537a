// The builder-callback half that makes the client's own skin elements which need no browser:
// HeadIcon, ToolButton, BrowserTab, OptionEx, ToolButtonEx and RollUpText (element names compared
// without regard to case). Windows whose callback knows more (WebBrowserEx) add it themselves.
#pragma once

#include "UIlib.h"

// A new control for one of the six element names, or null for any other name.
CControlUI* CreateClientControl(LPCTSTR elementName);
