#include "frame/FrameHotKeys.h"

#include "client/Settings.h"
#include "frame/HotKeyText.h"

#include <string>

namespace frame {

void FrameHotKeys::Register(HWND frame)
{
    m_frame = frame;
    const KeyNameTable table;
    UINT modifiers = 0, key = 0;
    if (HotKeyFromSetting(table, client::ReadSystemSetting(L"Setting", L"screentoggle", L"0"), modifiers, key)) {
        ::RegisterHotKey(frame, kBossKeyHotKey, modifiers, key);
    }
    m_fullScreen.configured = HotKeyFromSetting(table, client::ReadSystemSetting(L"Setting", L"fullscreen", L"0"),
                                                m_fullScreen.modifiers, m_fullScreen.key);
    // The default file's key when the line is missing; an empty or "0" line is no key.
    m_screenshot.configured =
        HotKeyFromSetting(table, client::ReadSystemSetting(L"Setting", L"screenshots", L"Ctrl+Shift+A"),
                          m_screenshot.modifiers, m_screenshot.key);
}

void FrameHotKeys::HoldActiveKeys(bool active)
{
    Hold(m_fullScreen, active);
    Hold(m_screenshot, active);
}

void FrameHotKeys::Hold(ActiveKey& key, bool active)
{
    if (!key.configured || active == key.held)
        return;
    if (active) {
        // Taken by another program now: tried again on the next change.
        key.held = ::RegisterHotKey(m_frame, key.id, key.modifiers, key.key);
    } else {
        ::UnregisterHotKey(m_frame, key.id);
        key.held = false;
    }
}

} // namespace frame
