// The run of each start-up mode but the finisher; each returns its process's
// exit status.
#pragma once

#include <string_view>

namespace app {

// The launcher: the login window, then the launcher frame for the game the player
// chose. Ends with 0, also when the login gave no game (closed, or handed over
// to a downloaded update).
int RunLauncher(std::wstring_view commandLine);

// The game host for the frame and game URL of its command line; the host's exit
// status.
int RunGameHost(std::wstring_view commandLine);

// A game host made ready ahead for the launcher its command line names, waiting
// for that launcher's frame and game URL; 0.
int RunPreparedHost(std::wstring_view commandLine);

// Uninstall stage 1: the question, then on yes the hand-over to stage 2. Ends with
// 0; with 1 after telling the player that stage 2 could not be started.
int RunUninstallStage1();

// Uninstall stage 2 for the installed path on its command line. Ends with 0; with
// 1 after telling the player that the client still runs and nothing was removed.
int RunUninstallStage2(std::wstring_view commandLine);

} // namespace app
