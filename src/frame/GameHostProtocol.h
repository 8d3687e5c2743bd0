// Window messages between the launcher frame and the game-host process, and the
// host's command line. Both ends are always the same build (ui/AppMessages.h says
// why), so the numbers are this build's own.
#pragma once

#include "ui/AppMessages.h"

#include <windows.h>

#include <optional>
#include <string>

namespace frame {

// The messages themselves, with their numbers, live with every other message of
// the executable (ui/AppMessages.h).
using ui::WM_GAMEWND_ATTACH;
using ui::WM_GAMEWND_RELOAD;
using ui::WM_GAMEWND_RELAYOUT;
using ui::WM_GAMEWND_SOUND;
using ui::WM_GAMEWND_JOIN;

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
