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

// The two uninstall stages; the process ends after either.
void RunUninstallStage1();
void RunUninstallStage2(std::wstring_view commandLine);

} // namespace app
