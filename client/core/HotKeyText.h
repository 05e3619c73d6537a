// Hot-key texts: a key combination is held as display text, the held modifiers "Ctrl", "Shift",
// "Alt" in this order and then the key's name, joined by " + " ("Alt + A", "F11"); "无" means no
// binding. Bindings are stored as such texts and matched against key presses by comparing texts,
// so everything here is text work plus the two keyboard look-ups it needs. No window, no store.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "core/UIString.h"

// The codes of the bindable functions: the names of their configuration entries and of the
// settings window's fields, and the keys of the hot-key map.
namespace HotKeyCodes {
constexpr char kAltAccounts[] = "XH";   // alternative-account windows
constexpr char kKeyMacro[] = "AJ";      // the key-macro box
constexpr char kCleaner[] = "QL";       // cleaner window
constexpr char kDetach[] = "DL";        // detach or re-attach a game tab
constexpr char kBossKey[] = "YC";       // hide or show all windows (global hot key)
constexpr char kFullScreen[] = "QP";    // full screen on or off (global hot key)
constexpr char kRefresh[] = "SX";       // always "F5"
constexpr char kNextTab[] = "QH";       // always "Ctrl + Tab"
}  // namespace HotKeyCodes

// "无" in the system code page of Chinese Windows (GBK): the stored text of no binding.
extern const char kNoHotKeyText[];

// The modifiers held with a key press.
struct TKeyModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// The key text of a press of `vk` with `held` modifiers whose key the keyboard layout names
// `keyName`. Empty when the press is no usable combination: a modifier pressed alone, the keypad's
// plus key, or a key without a name. Tab and F5 ignore Alt (the in-program keys "Tab", "F5" and
// "Ctrl + Tab" must match however Alt is held).
CDuiString ComposeKeyPressText(UINT vk, const TKeyModifiers& held, const CDuiString& keyName);

// The name the current keyboard layout gives the key `vk` ("A", "F5", "Page Up"), empty when it
// has none. Under Wine the names are X key names for some keys ("Prior", "Control").
CDuiString KeyNameOfVk(UINT vk);

// The key text of `vk` with the modifiers held right now.
CDuiString FormatKeyPress(UINT vk);

// The virtual-key code of a key name in the system code page: one character through the current
// layout, longer names through the English name table; 0 for a name it does not know.
BYTE KeyNameToVk(const std::string& name);

// The system hot key of a stored key text: MOD_CONTROL / MOD_SHIFT / MOD_ALT for the modifier
// names the text contains and the code of the name after its last " + ". False when the text is
// "无" or empty, or names no key this side knows (the binding then still works inside the client
// through text matching, but is not registered with the system).
bool ParseHotKeyText(const std::string& text, UINT* modifiers, UINT* vk);

// One entry of the main window's hot-key map: the bound text in the system code page (or "无")
// and the main-window operation it runs.
class CMainFrameWnd;
struct THotKeyInfo {
    std::string text;
    void (CMainFrameWnd::*action)() = nullptr;
};
// Ordered by code (byte order): that order decides which entry wins when two carry one text.
using THotKeyMap = std::map<std::string, THotKeyInfo>;

// True when two entries of `map` carry the same text other than "无".
bool HasHotKeyConflict(const THotKeyMap& map);
