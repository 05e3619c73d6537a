// The texts that name a stored hot-key binding on a button or in a warning; shared by the main
// window, the settings window, the full-screen bar and the detached game windows.
#pragma once

#include <string>

#include "core/UIString.h"

class CConfigStore;

// What the client tells the player about a stored combination the system refused as a global hot
// key (another program holds it).
constexpr const wchar_t kHotKeyTakenText[] = L"该热键已被其他程序占用，请重新设置！";

// The text that names the binding of `code` on a button: `plainText` when it is unbound, else
// `formatWithKey` with the stored key text, all blanks removed, in place of its "%s"
// ("Alt + A" -> "Alt+A"). `heldElsewhere`: the system refused the stored combination as a global
// hot key, and the text says so on a second line rather than promise the key.
CDuiString HotKeyTooltipText(CConfigStore& store, const std::string& code, const wchar_t* formatWithKey,
                             const wchar_t* plainText, bool heldElsewhere = false);
