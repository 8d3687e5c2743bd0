// Window messages between the launcher frame and the game-host process, and the
// tray icon's callback message.
#pragma once

#include <windows.h>

#include <string>

// Host to frame, once the host window sits inside the frame: wParam is its handle.
constexpr UINT WM_GAMEWND_ATTACH = WM_USER + 2001;
// Frame to host: reload the game URL the host was started with.
constexpr UINT WM_GAMEWND_RELOAD = WM_USER + 2002;
// Frame to host: wParam 0 places the host below the title strip, 1 over the whole client area.
constexpr UINT WM_GAMEWND_RELAYOUT = WM_USER + 2003;
// The tray icon's mouse events; the low word of lParam is the mouse message.
constexpr UINT WM_TRAYICON_NOTIFY = WM_USER + 1;

// True for a game URL that may go on the host's command line: http or https and
// no control characters.
bool IsSafeGameUrl(const std::wstring& url);

// The game URL as it goes on the host's command line: the '-' of every text the
// host would read as a switch of its own ("-frameWnd=", "-gameurl=",
// "-spCookie="), and of a final "-u", written as "%2D" (the same address for a
// web server).
std::wstring EncodeGameUrlForHostLine(const std::wstring& url);

// The game-host command line: `"<exe>" -frameWnd=<handle> -gameurl=<url>`, the
// handle as a signed 32-bit decimal, the URL encoded as above, cut to 1023
// characters as a wsprintfW buffer (and never ending in "-u").
// Empty when the URL is not safe to pass (no host is started then).
std::wstring GameHostCommandLine(const std::wstring& exePath, HWND frame, const std::wstring& gameUrl);

// Starts the game host for `frame` on a short-lived thread; nothing waits for it.
void StartGameHost(HWND frame, const std::wstring& gameUrl);
