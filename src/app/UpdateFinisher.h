// The update finisher: the self-update starts a downloaded executable with
// "-d <installed path>"; it copies itself over the installed file, logs the
// result and starts the new copy.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace app {

enum class FinisherResult {
    Replaced,        // the target was replaced and started: the process ends with 0
    GoOnAsLauncher,  // nothing was replaced: this process carries on as the launcher
};

// Starts the replaced client as the launcher: 0 when it runs, else the system's
// error code.
using ClientStarter = std::function<DWORD(const std::wstring& exe)>;
DWORD StartClient(const std::wstring& exe);

// Runs the finisher for `commandLine`: copies this executable over the target,
// logs the result and, after a successful copy, starts the target with `start`.
// When that start fails the finisher logs it and goes on as the launcher itself
// (it is the same new version), so the player is never left with nothing on
// screen.
FinisherResult RunUpdateFinisher(std::wstring_view commandLine, const ClientStarter& start = StartClient);

// Puts a copy of `source` in place of `target`, whole or not at all (the copy goes
// to a temporary file beside `target` first), and writes the result to the update
// log. True after a successful copy. Errors are logged, never thrown.
bool ReplaceInstalledFile(const std::wstring& source, const std::wstring& target);

} // namespace app
