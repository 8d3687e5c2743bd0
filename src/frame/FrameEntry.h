// The frame subsystem's entries for the two processes it runs: the launcher frame
// (once the login has given a game URL) and the game host inside it.
#pragma once

#include "client/CommandLine.h"
#include "frame/PreparedHost.h"
#include "frame/GameHostEmbedding.h"

#include <windows.h>

#include <string>

namespace frame {

// Runs the launcher frame for `gameUrl` modally until the exit question or the
// server switch ends it. Returns the launcher process's exit status (0).
// A host `prepared` during the login is handed the page when it still answers.
int RunLauncherFrame(const std::wstring& gameUrl, PreparedHost prepared = {});

// Runs the game host: its window inside `frame` showing `gameUrl`, in the form
// `how`, until the frame closes it or the frame (its window or its process) is
// gone. Returns the host process's exit status: 0, also at once when `frame` names
// no window.
int RunGameHost(HWND frame, const std::wstring& gameUrl, HostEmbedding how = GameHostEmbedding());

// Runs a game host prepared ahead for the launcher `prepared` names: hidden until
// that launcher hands it a frame and a game URL, then as RunGameHost; it ends
// with that launcher's process. Returns 0.
int RunPreparedHost(const client::PreparedSwitches& prepared);

} // namespace frame
