// The update finisher: the self-update starts a downloaded executable with
// "-d <installed path>"; it copies itself over the installed file, logs the
// result and starts the new copy.
#pragma once

#include <string>
#include <string_view>

namespace app {

// Runs the finisher for `commandLine`. After a successful copy it starts the
// target and ends the process with status 0; otherwise it returns and start-up
// goes on as the launcher.
void RunUpdateFinisher(std::wstring_view commandLine);

// Copies `source` over `target` and writes the result to the update log. True
// after a successful copy. Errors are logged, never thrown.
bool ReplaceInstalledFile(const std::wstring& source, const std::wstring& target);

} // namespace app
