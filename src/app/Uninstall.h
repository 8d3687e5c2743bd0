// The two uninstall stages. Stage 1 runs from the installed executable: it asks,
// copies the executable to the cache folder, starts that copy as stage 2 and
// removes the Uninstall entry. Stage 2 runs from the copy, so nothing it deletes
// is in use: shortcuts, the installed executable, its "res" folder and the
// Start-menu folders once they are empty.
#pragma once

#include <string_view>

namespace app {

// Stage 1, for the command line ending in "-u".
void RunUninstallStage1();

// Stage 2, for the command line "-u <installed executable>".
void RunUninstallStage2(std::wstring_view commandLine);

} // namespace app
