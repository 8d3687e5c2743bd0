// The windows and stages each start-up mode enters.
#pragma once

#include "client/CommandLine.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace app {

using client::kExitModeNotBuilt;

// Runs the launcher frame modally; returns when it has ended.
void RunLauncher();

// Runs the game host: its window inside `frame` showing `gameUrl`, until the
// frame closes it (or the host's watcher ends the process once the frame is
// gone). Returns at once when `frame` names no window. The process then ends
// with status 0.
void RunGameHost(HWND frame, const std::wstring& gameUrl);

} // namespace app
