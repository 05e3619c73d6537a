// The hot-key rules that need the main window's store or map, shared by the main window, the
// settings window, the full-screen bar and the detached game windows.
#pragma once

#include <string>

#include "core/UIString.h"

class CConfigStore;

// True when two entries of g_mainFrame's hot-key map carry the same text other than "无"; false
// without a main window.
bool HasHotKeyConflict();

// The text that names the binding of `code` on a button: `plainText` when it is unbound, else
// `formatWithKey` with the stored key text, all blanks removed, in place of its "%s"
// ("Alt + A" -> "Alt+A").
CDuiString HotKeyTooltipText(CConfigStore& store, const std::string& code, const wchar_t* formatWithKey,
                             const wchar_t* plainText);
