// The frame subsystem's two entries: the launcher frame for a chosen game, and
// the game host process's window inside that frame.
#pragma once

#include <windows.h>

#include <string>

namespace frame {

// Runs the launcher frame modally for `gameUrl`; returns the launcher's exit
// status once the frame has ended (0).
int RunLauncherFrame(const std::wstring& gameUrl);

// Runs the game host: its window inside `frame` showing `gameUrl`, until the
// frame closes it or is gone. Returns the host process's exit status: the code
// its message loop ended with, 0 when `frame` names no window or the host could
// not be made.
int RunGameHost(HWND frame, const std::wstring& gameUrl);

} // namespace frame
