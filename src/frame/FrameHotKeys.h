// The frame's two hotkeys, read from the settings file's [Setting] section: the
// boss key ("screentoggle", F10 in the file the installation writes) and the
// full-screen key ("fullscreen", F11). They arrive as WM_HOTKEY with these ids.
// The boss key is held for as long as the frame lives, since it must bring a
// hidden frame back from anywhere; the full-screen key only acts on an active
// frame and is held only then, so that other programs get it otherwise.
#pragma once

#include <windows.h>

namespace frame {

constexpr int kBossKeyHotKey = 2;
constexpr int kFullScreenHotKey = 3;

class FrameHotKeys {
public:
    FrameHotKeys() = default;
    FrameHotKeys(const FrameHotKeys&) = delete;
    FrameHotKeys& operator=(const FrameHotKeys&) = delete;

    // Reads both settings for `frame` and registers the boss key. A text that
    // names no key, or the 0 key (what a missing setting reads as), gives none.
    void Register(HWND frame);
    // Holds the full-screen key while the frame is `active` and releases it
    // otherwise; nothing when its setting gave none.
    void HoldFullScreenKey(bool active);

private:
    HWND m_frame = nullptr;
    bool m_hasFullScreenKey = false;
    bool m_fullScreenKeyHeld = false;
    UINT m_fullScreenModifiers = 0;
    UINT m_fullScreenKey = 0;
};

} // namespace frame
