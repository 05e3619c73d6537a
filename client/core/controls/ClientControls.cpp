/*
 * Maps a skin element name to a new control of the client's class for it, and gives null for other
 * names so that the calling builder callback can try further classes.
 */
#include "client/core/controls/ClientControls.h"

#include "client/core/controls/BrowserTabUI.h"
#include "client/core/controls/HeadUI.h"
#include "client/core/controls/OptionExUI.h"
#include "client/core/controls/RollUpTextUI.h"
#include "client/core/controls/ToolButtonUI.h"

CControlUI* CreateClientControl(LPCTSTR elementName) {
    if (!elementName) return nullptr;
    // Whole names are compared, ignoring case, so "ToolButton" does not catch "ToolButtonEx" and
    // the order of the tests is free.
    CDuiString name(elementName);
    // A new avatar starts with no default picture, ring 0xFFFFFFFF of width 3, no auto colour.
    if (name.CompareNoCase(L"HeadIcon") == 0) return new CHeadUI;
    if (name.CompareNoCase(L"ToolButton") == 0) return new CToolButtonUI;
    if (name.CompareNoCase(L"BrowserTab") == 0) return new CBrowserTabUI;
    if (name.CompareNoCase(L"OptionEx") == 0) return new COptionExUI;
    if (name.CompareNoCase(L"ToolButtonEx") == 0) return new CToolButtonExUI;
    if (name.CompareNoCase(L"RollUpText") == 0) return new CRollUpTextUI;
    return nullptr;
}
