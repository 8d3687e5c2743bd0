// The frame's two hotkeys, read from the settings file's [Setting] section: the
// boss key ("screentoggle", F10 by default in the file the installation writes)
// and the full-screen key ("fullscreen", F11). They arrive as WM_HOTKEY with
// these ids.
#pragma once

#include <windows.h>

constexpr int kBossKeyHotKey = 2;
constexpr int kFullScreenHotKey = 3;

// Registers both for `frame` from the settings; a text that names no key, or the
// 0 key (what a missing setting reads as), registers none.
void RegisterFrameHotKeys(HWND frame);
