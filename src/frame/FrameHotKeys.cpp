#include "frame/FrameHotKeys.h"

#include "client/Settings.h"
#include "frame/HotKeyText.h"

#include <string>

void RegisterFrameHotKeys(HWND frame)
{
    const KeyNameTable table;
    const struct {
        int id;
        const wchar_t* setting;
    } hotkeys[] = {{kBossKeyHotKey, L"screentoggle"}, {kFullScreenHotKey, L"fullscreen"}};
    for (const auto& hotkey : hotkeys) {
        const std::wstring text = client::ReadSystemSetting(L"Setting", hotkey.setting, L"0");
        UINT modifiers = 0, key = 0;
        if (!HotKeyFromSetting(table, text, modifiers, key))
            continue;
        ::UnregisterHotKey(frame, hotkey.id);
        ::RegisterHotKey(frame, hotkey.id, modifiers, key);
    }
}
