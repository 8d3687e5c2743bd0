// The frame subsystem's entries for the two processes it runs: the launcher frame
// (once the login has given a game URL) and the game host inside it.
#pragma once

#include "frame/GameHostEmbedding.h"

#include <windows.h>

#include <string>

namespace frame {

// Runs the launcher frame for `gameUrl` modally until the exit question or the
// server switch ends it. Returns the launcher process's exit status (0).
int RunLauncherFrame(const std::wstring& gameUrl);

// Runs the game host: its window inside `frame` showing `gameUrl`, in the form
// `how`, until the frame closes it or the frame (its window or its process) is
// gone. Returns the host process's exit status: 0, also at once when `frame` names
// no window.
int RunGameHost(HWND frame, const std::wstring& gameUrl, HostEmbedding how = GameHostEmbedding());

} // namespace frame
