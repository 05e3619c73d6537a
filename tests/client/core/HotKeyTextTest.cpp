#include <gtest/gtest.h>

#include "client/core/HotKeyText.h"

namespace {

struct PressCase {
    UINT vk;
    bool ctrl, shift, alt;
    const wchar_t* keyName;
    const wchar_t* text;
};

TEST(HotKeyText, ComposeKeyPressText_OrdersModifiersAndDropsUnusablePresses) {
    const PressCase cases[] = {
        {'A', true, false, true, L"A", L"Ctrl + Alt + A"},
        // The modifier order is fixed, not the order of pressing.
        {VK_PRIOR, true, true, true, L"Page Up", L"Ctrl + Shift + Alt + Page Up"},
        {VK_F11, false, false, false, L"F11", L"F11"},
        // A modifier alone, also under the names other layouts give it.
        {VK_CONTROL, true, false, false, L"Ctrl", L""},
        {VK_CONTROL, true, false, false, L"Control", L""},
        {VK_SHIFT, true, true, false, L"Shift", L""},
        {VK_MENU, false, false, true, L"Alt", L""},
        // The keypad's plus key collides with the separator.
        {VK_ADD, false, false, false, L"Num +", L""},
        {VK_ADD, true, false, false, L"KP_Add", L""},
        // Tab and F5 ignore Alt.
        {VK_TAB, false, false, false, L"Tab", L"Tab"},
        {VK_TAB, false, false, true, L"Tab", L"Tab"},
        {VK_TAB, false, true, false, L"Tab", L"Shift + Tab"},
        {VK_TAB, true, false, false, L"Tab", L"Ctrl + Tab"},
        {VK_TAB, true, true, false, L"Tab", L"Ctrl + Shift + Tab"},
        {VK_F5, false, false, false, L"F5", L"F5"},
        {VK_F5, false, false, true, L"F5", L"F5"},
        {VK_F5, true, false, false, L"F5", L"Ctrl + F5"},
        // A key the layout has no name for is no combination: never "Ctrl + ".
        {0xE8, true, false, false, L"", L""},
        {0xE8, false, false, false, L"", L""},
    };
    for (const PressCase& c : cases) {
        TKeyModifiers held;
        held.ctrl = c.ctrl;
        held.shift = c.shift;
        held.alt = c.alt;
        EXPECT_EQ(ComposeKeyPressText(c.vk, held, c.keyName), CDuiString(c.text))
            << "vk " << c.vk << " ctrl " << c.ctrl << " shift " << c.shift << " alt " << c.alt;
    }
}

TEST(HotKeyText, KeyNameOfVk_GivesTheLayoutsNamesOfCommonKeys) {
    // Names that Wine's X key names share with Windows.
    EXPECT_EQ(KeyNameOfVk('A'), CDuiString(L"A"));
    EXPECT_EQ(KeyNameOfVk(VK_F5), CDuiString(L"F5"));
    EXPECT_EQ(KeyNameOfVk(VK_TAB), CDuiString(L"Tab"));
    EXPECT_EQ(KeyNameOfVk(VK_DELETE), CDuiString(L"Delete"));
}

TEST(HotKeyText, FormatKeyPress_ReadsTheModifiersHeldNow) {
    // Nothing held in a fresh test desktop.
    EXPECT_EQ(FormatKeyPress('A'), CDuiString(L"A"));
    EXPECT_EQ(FormatKeyPress(VK_F5), CDuiString(L"F5"));
    EXPECT_EQ(FormatKeyPress(VK_CONTROL), CDuiString());
}

struct NameCase {
    const char* name;
    BYTE vk;
};

TEST(HotKeyText, KeyNameToVk_KnowsSingleCharactersAndTheNameTable) {
    const NameCase cases[] = {
        {"A", 'A'}, {"a", 'A'}, {"1", '1'}, {"F11", 122}, {"Page Up", 33}, {"Page Down", 34},
        {"Num 5", 101}, {"Num Del", 110}, {"Scroll Lock", 145}, {"Caps Lock", 20}, {"Esc", 27},
        {"Delete", 46}, {"Ctrl", 17}, {"Alt", 18}, {"Shift", 16}, {"Enter", 13}, {"Tab", 9},
        // Unknown, empty, differently cased, or two bytes of one Chinese character.
        {"", 0}, {"Pause", 0}, {"Backspace", 0}, {"page up", 0}, {"F13", 0}, {"\xD6\xD0", 0},
    };
    for (const NameCase& c : cases) EXPECT_EQ(KeyNameToVk(c.name), c.vk) << c.name;
}

struct ParseCase {
    const char* text;
    bool registers;
    UINT modifiers;
    UINT vk;
};

TEST(HotKeyText, ParseHotKeyText_GivesModifiersAndKeyOrNothing) {
    const ParseCase cases[] = {
        {"Ctrl + Alt + A", true, MOD_CONTROL | MOD_ALT, 'A'},
        {"Ctrl + Shift + Alt + Page Up", true, MOD_CONTROL | MOD_SHIFT | MOD_ALT, 33},
        {"F11", true, 0, 122},
        {"Alt + D", true, MOD_ALT, 'D'},
        {"Shift + Num 5", true, MOD_SHIFT, 101},
        // Names outside the table register nothing; the binding still works by text inside.
        {"Ctrl + Pause", false, 0, 0},
        {"Alt + Backspace", false, 0, 0},
        // No binding.
        {"\xCE\xDE", false, 0, 0},
        {"", false, 0, 0},
        // Texts that end at the separator name no key; nothing is read past their end.
        {"Ctrl +", false, 0, 0},
        {"Ctrl + ", false, 0, 0},
        {"+", false, 0, 0},
        {"Alt +A", false, 0, 0},
    };
    for (const ParseCase& c : cases) {
        UINT modifiers = 99, vk = 99;
        EXPECT_EQ(ParseHotKeyText(c.text, &modifiers, &vk), c.registers) << c.text;
        EXPECT_EQ(modifiers, c.modifiers) << c.text;
        EXPECT_EQ(vk, c.vk) << c.text;
    }
}

THotKeyMap MapOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
    THotKeyMap map;
    for (const auto& e : entries) map[e.first].text = e.second;
    return map;
}

TEST(HotKeyText, HasHotKeyConflict_FindsTwoEntriesWithOneText) {
    const char* none = kNoHotKeyText;
    // The fixed in-program keys take part.
    const THotKeyMap fixed = MapOf({{"SX", "F5"}, {"QH", "Ctrl + Tab"}});
    struct Case {
        THotKeyMap map;
        bool conflict;
    } cases[] = {
        {MapOf({{"XH", "Alt + A"}, {"QL", "Alt + A"}, {"SX", "F5"}, {"QH", "Ctrl + Tab"}}), true},
        {MapOf({{"XH", none}, {"QL", none}, {"SX", "F5"}, {"QH", "Ctrl + Tab"}}), false},
        {MapOf({{"DL", "F5"}, {"SX", "F5"}, {"QH", "Ctrl + Tab"}}), true},
        {MapOf({{"AJ", "Alt + Z"}, {"DL", "Alt + X"}, {"QL", "Alt + S"}, {"QP", "F11"},
                {"XH", "Alt + A"}, {"YC", "Alt + D"}, {"SX", "F5"}, {"QH", "Ctrl + Tab"}}),
         false},
        {fixed, false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasHotKeyConflict(c.map), c.conflict);
}

}  // namespace
