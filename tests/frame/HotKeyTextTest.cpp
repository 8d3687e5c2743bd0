/*
 * Checks hotkey texts against a KeyNameTable in three ways: how ParseHotKey splits "modifier+key"
 * texts into a modifier mask and a virtual-key code, which texts HotKeyFromSetting turns into a
 * hotkey, and that the table holds exactly 88 names with their codes. Both outputs start at 99 in
 * each case, so an expected 0 shows the parser wrote it.
 */
#include "frame/HotKeyText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HotKeyText, ParsesTheSettingsTexts)
{
    const struct {
        const wchar_t* text;
        UINT modifiers;
        UINT key;
    } cases[] = {
        {L"F10", 0, 0x79},
        {L"F11", 0, 0x7A},
        {L"0", 0, 0x30},
        {L"Ctrl+Shift+A", 6, 0x41},
        {L"Shift+Ctrl+A", 6, 0x41},
        {L"Alt+Alt+F1", 1, 0x70},
        {L"Ctrl+Alt", 2, VK_MENU},
        {L"Win+A", 0, 0x41},
        {L"ctrl+a", 0, 0},
        {L"Ctrl+a", 2, 0},
        {L"Ctrl + A", 0, 0},
        {L"Ctrl+", 2, 0},
        {L"+A", 0, 0x41},
        {L"Ctrl++", 2, 0},
        {L"Num+", 0, 0},
        {L"", 0, 0},
        {L"Alt+Ctrl+Shift+Delete", 7, VK_DELETE},
        {L" F10", 0, 0},
    };
    const frame::KeyNameTable table;
    for (const auto& c : cases) {
        UINT modifiers = 99, key = 99;
        frame::ParseHotKey(table, c.text, modifiers, key);
        // Prints the text of a failing case.
        EXPECT_EQ(modifiers, c.modifiers) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(key, c.key) << testing::PrintToString(std::wstring(c.text));
    }
}

// Which settings texts become a hotkey: none for a text that names no key, and
// none for the 0 key, which a missing setting reads as.
TEST(HotKeyText, OnlyATextThatNamesAKeyOtherThanZeroBecomesAHotKey)
{
    const struct {
        const wchar_t* text;
        bool registers;
        UINT modifiers;
        UINT key;
    } cases[] = {
        {L"F10", true, 0, VK_F10},
        {L"Ctrl+Shift+F12", true, MOD_CONTROL | MOD_SHIFT, VK_F12},
        {L"Num0", true, 0, VK_NUMPAD0},
        {L"1", true, 0, 0x31},
        {L"0", false, 0, 0},
        {L"Ctrl+0", false, 0, 0},
        {L"Alt+Shift+0", false, 0, 0},
        {L"", false, 0, 0},
        {L"Ctrl+", false, 0, 0},
        {L"Nothing", false, 0, 0},
        {L" F10", false, 0, 0},
    };
    const frame::KeyNameTable table;
    for (const auto& c : cases) {
        UINT modifiers = 99, key = 99;
        const bool registers = frame::HotKeyFromSetting(table, c.text, modifiers, key);
        EXPECT_EQ(registers, c.registers) << testing::PrintToString(std::wstring(c.text));
        // Outputs are checked only for texts that register.
        if (c.registers) {
            EXPECT_EQ(modifiers, c.modifiers) << testing::PrintToString(std::wstring(c.text));
            EXPECT_EQ(key, c.key) << testing::PrintToString(std::wstring(c.text));
        }
    }
}

TEST(HotKeyText, TableHoldsEveryKeyName)
{
    // Virtual-key codes in decimal. Alt is VK_MENU (18), and "+" is the OEM plus key (187).
    std::vector<std::pair<std::wstring, UINT>> expected = {
        {L"Alt", 18}, {L"Ctrl", 17}, {L"Shift", 16}, {L"Space", 32}, {L"PageUp", 33}, {L"PageDown", 34},
        {L"End", 35}, {L"Home", 36}, {L"Left", 37}, {L"Up", 38}, {L"Right", 39}, {L"Down", 40},
        {L"Insert", 45}, {L"Delete", 46}, {L"Num*", 106}, {L"Num+", 107}, {L"Num-", 109},
        {L"NumDel", 110}, {L"Num/", 111}, {L";", 186}, {L"+", 187}, {L",", 188}, {L"-", 189},
        {L".", 190}, {L"/", 191}, {L"`", 192}, {L"[", 219}, {L"\\", 220}, {L"]", 221}, {L"'", 222},
    };
    // Digits 0-9 are 48-57 and Num0-Num9 are 96-105.
    for (int d = 0; d <= 9; ++d) {
        expected.push_back({std::to_wstring(d), static_cast<UINT>(48 + d)});
        expected.push_back({L"Num" + std::to_wstring(d), static_cast<UINT>(96 + d)});
    }
    // A letter's code equals its upper-case character code.
    for (wchar_t c = L'A'; c <= L'Z'; ++c)
        expected.push_back({std::wstring(1, c), static_cast<UINT>(c)});
    // F1 through F12 are 112 through 123.
    for (int f = 1; f <= 12; ++f)
        expected.push_back({L"F" + std::to_wstring(f), static_cast<UINT>(111 + f)});

    const frame::KeyNameTable table;
    // Adds up to 30 named keys, 20 digit names, 26 letters and 12 function keys, which is 88.
    ASSERT_EQ(expected.size(), 88u);
    EXPECT_EQ(table.Size(), 88u);
    for (const auto& [name, code] : expected)
        EXPECT_EQ(table.Find(name), code) << testing::PrintToString(name);
    // An unknown name, whether lower case or past F12, gives 0.
    EXPECT_EQ(table.Find(L"a"), 0u);
    EXPECT_EQ(table.Find(L"F13"), 0u);
}

} // namespace
