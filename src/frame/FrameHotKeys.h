// The frame's three hotkeys, read from the settings file's [Setting] section: the
// boss key ("screentoggle", F10 in the file the installation writes), the
// full-screen key ("fullscreen", F11) and the screenshot key ("screenshots",
// Ctrl+Shift+A, also when the file has no such line). They arrive as WM_HOTKEY
// with these ids. The boss key is held for as long as the frame lives, since it
// must bring a hidden frame back from anywhere; the other two only act on an
// active frame and are held only then, so that other programs get them otherwise.
#pragma once

#include <windows.h>

namespace frame {

constexpr int kBossKeyHotKey = 2;
constexpr int kFullScreenHotKey = 3;
constexpr int kScreenshotHotKey = 4;

class FrameHotKeys {
public:
    FrameHotKeys() = default;
    FrameHotKeys(const FrameHotKeys&) = delete;
    FrameHotKeys& operator=(const FrameHotKeys&) = delete;

    // Reads the three settings for `frame` and registers the boss key. A text
    // that names no key, or the 0 key (what a missing setting reads as), gives none.
    void Register(HWND frame);
    // Holds the full-screen and screenshot keys while the frame is `active` and
    // releases them otherwise; nothing for a key whose setting gave none.
    void HoldActiveKeys(bool active);

private:
    // A key held only while the frame is active.
    struct ActiveKey {
        int id = 0;
        bool configured = false;
        bool held = false;
        UINT modifiers = 0;
        UINT key = 0;
    };
    void Hold(ActiveKey& key, bool active);

    HWND m_frame = nullptr;
    ActiveKey m_fullScreen{.id = kFullScreenHotKey};
    ActiveKey m_screenshot{.id = kScreenshotHotKey};
};

} // namespace frame
