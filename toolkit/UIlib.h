// The window toolkit in one include: controls, layouts, the paint manager, the skin builder,
// windows, menus, the tray icon and (when built in) the ActiveX and WebBrowser controls.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "core/UIString.h"
#include "ui/UIDefine.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIContainer.h"
#include "ui/UIControls.h"
#include "ui/UIEdit.h"
#include "ui/UIList.h"
#include "ui/UIRender.h"
#include "ui/UIResource.h"
#include "ui/UIBase.h"
#include "ui/UIDlgBuilder.h"
#include "ui/WindowImplBase.h"
#include "ui/UIMenu.h"
#include "ui/UITrayIcon.h"

#if __has_include("activex/UIActiveX.h")
#include "activex/UIActiveX.h"
#endif
#if __has_include("activex/UIWebBrowser.h")
#include "activex/UIWebBrowser.h"
#endif
