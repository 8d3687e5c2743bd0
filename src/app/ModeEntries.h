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

// Creates the game-host window inside `frame` showing `gameUrl`. True when a
// message loop must run; false ends the process.
bool EnterGameHost(HWND frame, const std::wstring& gameUrl);

} // namespace app
