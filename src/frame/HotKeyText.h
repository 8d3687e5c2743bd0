// Hotkey texts of the settings file ("F10", "Ctrl+Shift+A") and their translation
// into RegisterHotKey's modifier set and virtual-key code.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace frame {

// Key names and their virtual-key codes. Names compare exactly: case-sensitive,
// no trimming.
class KeyNameTable {
public:
    KeyNameTable();

    // The virtual-key code of `name`, or 0 when the table has no such name.
    UINT Find(const std::wstring& name) const;
    size_t Size() const { return m_keys.size(); }

private:
    std::map<std::wstring, UINT> m_keys;
};

// Reads a hotkey text: every '+' separates, "Alt", "Ctrl" and "Shift" before the
// last '+' set MOD_ALT, MOD_CONTROL and MOD_SHIFT (other words are skipped), and
// the text after the last '+' names the key (0 when unknown or empty).
void ParseHotKey(const KeyNameTable& table, std::wstring text, UINT& modifiers, UINT& key);

// The hotkey a settings text asks for, ready for RegisterHotKey: false (no hotkey)
// when the text names no key or names the 0 key, with or without modifiers. "0"
// is what a missing setting reads as, and a bare 0 taken system-wide would keep
// the player from typing it anywhere.
bool HotKeyFromSetting(const KeyNameTable& table, const std::wstring& text, UINT& modifiers, UINT& key);

} // namespace frame
