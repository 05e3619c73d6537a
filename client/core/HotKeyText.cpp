/*
 * Translates key presses into display texts and such texts back into key codes. FormatKeyPress
 * gathers the held modifiers and the layout's key name and passes them to ComposeKeyPressText,
 * which makes no system call itself. ParseHotKeyText goes the other way and finds the key through
 * KeyNameToVk. Both directions rely on the same modifier names and the same " + " separator, so a
 * change to one side must be made on the other.
 */
#include "client/core/HotKeyText.h"

#include <cstring>
#include <set>

// Written as escapes so that the bytes do not depend on the encoding of the source file.
const char kNoHotKeyText[] = "\xCE\xDE";

namespace {

bool IsModifierKey(UINT vk) {
    switch (vk) {
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL:
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT:
    case VK_MENU: case VK_LMENU: case VK_RMENU:
        return true;
    default:
        return false;
    }
}

// Names must match exactly, including case and blanks. Single characters need no entry, as
// KeyNameToVk asks the keyboard layout for those.
struct KeyNameCode {
    const char* name;
    BYTE vk;
};

// The English names the system gives these keys; a text made from a key press turns back into the
// same key.
const KeyNameCode kKeyNames[] = {
    {"Esc", 27},        {"F1", 112},         {"F2", 113},        {"F3", 114},
    {"F4", 115},        {"F5", 116},         {"F6", 117},        {"F7", 118},
    {"F8", 119},        {"F9", 120},         {"F10", 121},       {"F11", 122},
    {"F12", 123},       {"Scroll Lock", 145}, {"Insert", 45},    {"Home", 36},
    {"Page Up", 33},    {"Page Down", 34},   {"End", 35},        {"Delete", 46},
    {"Left", 37},       {"Up", 38},          {"Right", 39},      {"Down", 40},
    {"Enter", 13},      {"Num Del", 110},    {"Num 0", 96},      {"Num 1", 97},
    {"Num 2", 98},      {"Num 3", 99},       {"Num 4", 100},     {"Num 5", 101},
    {"Num 6", 102},     {"Num 7", 103},      {"Num 8", 104},     {"Num 9", 105},
    {"Tab", 9},         {"Caps Lock", 20},   {"Shift", 16},      {"Ctrl", 17},
    {"Alt", 18},
};

// The top bit of the result means the key is down, which makes the SHORT negative.
bool IsHeld(int vk) { return GetAsyncKeyState(vk) < 0; }

}  // namespace

CDuiString ComposeKeyPressText(UINT vk, const TKeyModifiers& held, const CDuiString& keyName) {
    // These early returns ignore keyName, so the texts stay the same on every layout. Ctrl + Shift
    // + Tab matches none of them and is composed below.
    if (vk == VK_TAB) {
        if (held.ctrl && !held.shift) return L"Ctrl + Tab";
        if (!held.ctrl && !held.shift) return L"Tab";
    } else if (vk == VK_F5) {
        if (!held.ctrl && !held.shift) return L"F5";
    }

    // The order is fixed because bindings are compared as whole texts: Ctrl, Alt and A always give
    // "Ctrl + Alt + A".
    CDuiString prefix;
    if (held.ctrl) prefix = L"Ctrl";
    if (held.shift) prefix += prefix.IsEmpty() ? L"Shift" : L" + Shift";
    if (held.alt) prefix += prefix.IsEmpty() ? L"Alt" : L" + Alt";

    // A modifier alone is no combination, whatever the layout calls it; nor is a key without a name.
    if (IsModifierKey(vk) || keyName.IsEmpty() || keyName == L"Ctrl" || keyName == L"Shift" ||
        keyName == L"Alt")
        return CDuiString();
    // The keypad's plus key cannot be told apart from the text's own separator.
    if (vk == VK_ADD || keyName.Find(L"Num +") >= 0) return CDuiString();
    if (prefix.IsEmpty()) return keyName;
    return prefix + L" + " + keyName;
}

CDuiString KeyNameOfVk(UINT vk) {
    UINT scanCode = MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, GetKeyboardLayout(0));
    // These keys share scan codes with the keypad. Delete has 0x53, which alone would name the
    // keypad key; 0x153 sets the extended bit once shifted by 16.
    if ((vk >= 33 && vk <= 40) || vk == 45 || vk == 46) scanCode |= 0x100;  // extended keys
    wchar_t name[260] = {};
    if (GetKeyNameTextW(static_cast<LONG>(scanCode << 16), name, 260) <= 0) return CDuiString();
    return CDuiString(name);
}

CDuiString FormatKeyPress(UINT vk) {
    TKeyModifiers held;
    held.ctrl = IsHeld(VK_CONTROL);
    held.shift = IsHeld(VK_SHIFT);
    held.alt = IsHeld(VK_MENU);
    return ComposeKeyPressText(vk, held, KeyNameOfVk(vk));
}

BYTE KeyNameToVk(const std::string& name) {
    if (name.empty()) return 0;
    if (name.size() == 1) {
        const SHORT scan = VkKeyScanA(name[0]);
        // -1: no key of the layout gives this character.
        if (scan == -1) return 0;
        // The low byte is the key and the high byte the shift state, which is dropped: "a" and "A"
        // give the same code.
        return static_cast<BYTE>(scan & 0xFF);
    }
    for (const KeyNameCode& key : kKeyNames)
        if (name == key.name) return key.vk;
    return 0;
}

bool ParseHotKeyText(const std::string& text, UINT* modifiers, UINT* vk) {
    *modifiers = 0;
    *vk = 0;
    if (text.empty() || text == kNoHotKeyText) return false;

    // Collected locally, so both outputs stay 0 on every failure.
    UINT mods = 0;
    if (text.find("Ctrl") != std::string::npos) mods |= MOD_CONTROL;
    if (text.find("Shift") != std::string::npos) mods |= MOD_SHIFT;
    if (text.find("Alt") != std::string::npos) mods |= MOD_ALT;

    std::string keyName = text;
    // The last plus is the one before the key name. In "Alt + A" it is at 4, so the name starts at
    // 6; "Ctrl + " has 7 characters and a start of 7, and is refused.
    const size_t plus = text.rfind('+');
    if (plus != std::string::npos) {
        // The name starts after the blank that follows the separator; a text that ends there
        // names no key.
        const size_t start = plus + 2;
        if (start >= text.size()) return false;
        keyName = text.substr(start);
    }
    const BYTE code = KeyNameToVk(keyName);
    if (code == 0) return false;
    *modifiers = mods;
    *vk = code;
    return true;
}

bool HasHotKeyConflict(const THotKeyMap& map) {
    std::set<std::string> seen;
    for (const auto& entry : map) {
        const std::string& text = entry.second.text;
        // Any number of functions may be unbound without being in conflict.
        if (text == kNoHotKeyText) continue;
        if (!seen.insert(text).second) return true;
    }
    return false;
}
