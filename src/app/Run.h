// The process from start to end: the start-up every mode shares, the one
// decision of the mode from the command line, and that mode's run.
#pragma once

#include <string_view>

namespace app {

// Runs the process for `commandLine` (as GetCommandLineW gives it) and returns
// its exit status.
int Run(std::wstring_view commandLine);

} // namespace app
