/*
 * Builds a map from key names to virtual-key codes once, then splits hotkey texts at '+' into
 * modifier flags and a looked-up key; the setting check rejects unknown keys and the digit 0.
 */
#include "frame/HotKeyText.h"

namespace frame {

KeyNameTable::KeyNameTable()
{
    m_keys = {
        {L"Alt", VK_MENU},      {L"Ctrl", VK_CONTROL},  {L"Shift", VK_SHIFT},
        {L"Space", VK_SPACE},   {L"PageUp", VK_PRIOR},  {L"PageDown", VK_NEXT},
        {L"End", VK_END},       {L"Home", VK_HOME},     {L"Left", VK_LEFT},
        {L"Up", VK_UP},         {L"Right", VK_RIGHT},   {L"Down", VK_DOWN},
        {L"Insert", VK_INSERT}, {L"Delete", VK_DELETE},
        {L"Num*", VK_MULTIPLY}, {L"Num+", VK_ADD},      {L"Num-", VK_SUBTRACT},
        {L"NumDel", VK_DECIMAL}, {L"Num/", VK_DIVIDE},
        {L";", VK_OEM_1},       {L"+", VK_OEM_PLUS},    {L",", VK_OEM_COMMA},
        {L"-", VK_OEM_MINUS},   {L".", VK_OEM_PERIOD},  {L"/", VK_OEM_2},
        {L"`", VK_OEM_3},       {L"[", VK_OEM_4},       {L"\\", VK_OEM_5},
        {L"]", VK_OEM_6},       {L"'", VK_OEM_7},
    };
    // Digit and letter characters equal their virtual-key codes, so each maps to itself; "Num3"
    // maps to VK_NUMPAD0 + 3.
    for (wchar_t c = L'0'; c <= L'9'; ++c) {
        m_keys.emplace(std::wstring(1, c), c);
        m_keys.emplace(L"Num" + std::wstring(1, c), VK_NUMPAD0 + (c - L'0'));
    }
    for (wchar_t c = L'A'; c <= L'Z'; ++c)
        m_keys.emplace(std::wstring(1, c), c);
    // F1 to F12 have consecutive codes: "F5" gives VK_F1 + 4.
    for (UINT n = 1; n <= 12; ++n)
        m_keys.emplace(L"F" + std::to_wstring(n), VK_F1 + n - 1);
}

UINT KeyNameTable::Find(const std::wstring& name) const
{
    const auto it = m_keys.find(name);
    return it == m_keys.end() ? 0 : it->second;
}

void ParseHotKey(const KeyNameTable& table, std::wstring text, UINT& modifiers, UINT& key)
{
    modifiers = 0;
    key = 0;
    std::wstring rest = std::move(text);
    // Each token before a '+' is read as a modifier word. "Ctrl+Shift+A" takes "Ctrl" and "Shift",
    // leaving "A"; a text ending in '+' leaves an empty rest, whose key is 0.
    for (size_t plus; !rest.empty() && (plus = rest.find(L'+')) != std::wstring::npos;) {
        const std::wstring token = rest.substr(0, plus);
        rest.erase(0, plus + 1);
        if (token == L"Alt")
            modifiers |= MOD_ALT;
        else if (token == L"Ctrl")
            modifiers |= MOD_CONTROL;
        else if (token == L"Shift")
            modifiers |= MOD_SHIFT;
    }
    key = table.Find(rest);
}

bool HotKeyFromSetting(const KeyNameTable& table, const std::wstring& text, UINT& modifiers, UINT& key)
{
    ParseHotKey(table, text, modifiers, key);
    // Find("0") is the code of the digit 0, so "Ctrl+0" is rejected as well.
    return key != 0 && key != table.Find(L"0");
}

} // namespace frame
