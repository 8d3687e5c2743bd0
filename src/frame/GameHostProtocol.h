// Window messages between the launcher frame and the game-host process, and the
// host's command line. Both ends are always the same build (ui/AppMessages.h says
// why), so the numbers are this build's own.
#pragma once

#include "ui/AppMessages.h"

#include <windows.h>

#include <string>

namespace frame {

// The messages themselves, with their numbers, live with every other message of
// the executable (ui/AppMessages.h).
using ui::WM_GAMEWND_ATTACH;
using ui::WM_GAMEWND_RELOAD;
using ui::WM_GAMEWND_RELAYOUT;
using ui::WM_GAMEWND_SOUND;

// The game-host command line for `frame` (client::HostCommandLine): window
// handles are 32-bit values even in 64-bit processes and travel as a signed
// decimal. Empty when the URL is not safe to pass or would make the line longer
// than the system takes (no host is started then).
std::wstring GameHostCommandLine(const std::wstring& exePath, HWND frame, const std::wstring& gameUrl);

} // namespace frame
