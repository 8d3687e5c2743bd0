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
    m_hasFullScreenKey = HotKeyFromSetting(table, client::ReadSystemSetting(L"Setting", L"fullscreen", L"0"),
                                           m_fullScreenModifiers, m_fullScreenKey);
}

void FrameHotKeys::HoldFullScreenKey(bool active)
{
    if (!m_hasFullScreenKey || active == m_fullScreenKeyHeld)
        return;
    if (active) {
        // Taken by another program now: tried again on the next change.
        m_fullScreenKeyHeld = ::RegisterHotKey(m_frame, kFullScreenHotKey, m_fullScreenModifiers, m_fullScreenKey);
    } else {
        ::UnregisterHotKey(m_frame, kFullScreenHotKey);
        m_fullScreenKeyHeld = false;
    }
}

} // namespace frame
