// Window messages between the launcher frame and the game-host process.
#pragma once

#include <windows.h>

#include <string>

// Host to frame, once the host window sits inside the frame: wParam is its handle.
constexpr UINT WM_GAMEWND_ATTACH = WM_USER + 2001;
// Frame to host: reload the game URL the host was started with.
constexpr UINT WM_GAMEWND_RELOAD = WM_USER + 2002;
// Frame to host: wParam 0 places the host below the title strip, 1 over the whole client area.
constexpr UINT WM_GAMEWND_RELAYOUT = WM_USER + 2003;

// The game-host command line for `frame` (client::HostCommandLine): window
// handles are 32-bit values even in 64-bit processes and travel as a signed
// decimal. Empty when the URL is not safe to pass or would make the line longer
// than the system takes (no host is started then).
std::wstring GameHostCommandLine(const std::wstring& exePath, HWND frame, const std::wstring& gameUrl);
