// Window messages between the launcher frame and the game-host process.
//
// Both ends are always the same build: the frame starts the host from its own
// executable file (fw::ModulePath()), and that file cannot change while the frame
// runs from it (the update's whole copy ends in MoveFileExW over the file, which
// the system refuses for a running image; the finisher then runs the new version
// from the cache instead). No host of another version ever talks to a frame, so
// the numbers are this build's own and may change from one version to the next.
// They start at WM_APP: both windows are dialogs, whose class uses the numbers
// from WM_USER on (DM_GETDEFID, DM_SETDEFID, ...).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace frame {

// Host to frame, once the host window sits inside the frame: wParam is its handle.
constexpr UINT WM_GAMEWND_ATTACH = WM_APP + 1;
// Frame to host: reload the game URL the host was started with.
constexpr UINT WM_GAMEWND_RELOAD = WM_APP + 2;
// Frame to host: wParam 0 places the host below the title strip, 1 over the whole
// client area; lParam is the frame's DPI (0: the one the system gives the frame).
// The frame says it because it knows it first: a frame moved to a monitor of
// another scale takes the new DPI from WM_DPICHANGED, and the host's page and the
// strip's height follow the frame, not the host's own monitor.
constexpr UINT WM_GAMEWND_RELAYOUT = WM_APP + 3;
// Frame to host: wParam 1 silences the host's own audio session, 0 gives it its
// sound back. Told at every attach and every change (the player's choice, the boss
// key): the host keeps the last word and applies it once a session exists.
constexpr UINT WM_GAMEWND_SOUND = WM_APP + 4;

// Frame to the prepared host, posted by that host to itself: join the frame the
// hand-over named (it is not done inside the sent WM_COPYDATA, whose sender waits).
constexpr UINT WM_GAMEWND_JOIN = WM_APP + 5;

// The WM_COPYDATA tag of the hand-over: launcher to its prepared host, the
// frame's handle and the game URL, with the key the host was started with.
constexpr ULONG_PTR kHandOverTag = 0x4F52484F;

// The longest hand-over the prepared host reads, in bytes: the key, the handle
// and a URL as long as a host's command line could carry.
constexpr size_t kLongestHandOverBytes = 40000 * sizeof(wchar_t);

struct HandOver {
    HWND frame = nullptr;
    std::wstring gameUrl;
};

// The hand-over's text: "<key> <frame handle as a signed decimal> <game URL>".
std::wstring HandOverText(const std::wstring& key, HWND frame, const std::wstring& gameUrl);

// Reads a hand-over of `bytes` bytes at `data`: its key must be `key`, its handle
// non-zero, its URL a safe game URL, its size within kLongestHandOverBytes and a
// whole number of characters. No value otherwise.
std::optional<HandOver> ReadHandOver(const void* data, size_t bytes, const std::wstring& key);

// The game-host command line for `frame` (client::HostCommandLine): window
// handles are 32-bit values even in 64-bit processes and travel as a signed
// decimal. Empty when the URL is not safe to pass or would make the line longer
// than the system takes (no host is started then).
std::wstring GameHostCommandLine(const std::wstring& exePath, HWND frame, const std::wstring& gameUrl);

} // namespace frame
