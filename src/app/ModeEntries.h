// The windows and stages each start-up mode enters.
#pragma once

#include "client/CommandLine.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace app {

using client::kExitModeNotBuilt;

// Runs the login window and then, with the game URL it gave, the launcher frame;
// returns when both have ended.
void RunLauncher();

// Runs the game host (frame::RunGameHost) and keeps its status as the process's.
void RunGameHost(HWND frameWindow, const std::wstring& gameUrl);

} // namespace app
