// The two uninstall stages' work. Stage 1 runs from the installed executable: once
// the player has said yes, it copies the executable to the cache folder, starts
// that copy as stage 2 and, once stage 2 runs, removes the Uninstall entry. Stage 2
// runs from the copy, so nothing it deletes is in use: the installed executable
// first, then shortcuts, its "res" folder, the emptied Start-menu and client
// folders and the profile's mirror of the entry.
#pragma once

#include <string>

namespace install {

// Stage 1 after the yes: the copy, its start as stage 2 with the installed path,
// then the Uninstall entry's removal (the current user's, and one an older version
// left for the whole machine where that may be removed). False, with the entry
// kept, when the copy or its start failed: the client then stays installed and
// listed.
bool HandOverToStage2();

// How stage 2's removal ended.
enum class Removal {
    Done,
    InUse,   // another copy of the client still runs the executable
    Denied,  // the system refuses to delete it (read-only, protected)
};

// Stage 2: removes `installedExe` (retrying while stage 1 still ends), then the
// shortcuts, the "res" folder beside it, the emptied Start-menu folders, and for
// the client folder's own executable also the update's temporary file, the
// emptied client folders and the profile mirror. When the executable cannot be
// deleted (another copy of the client still runs it, or the system denies it),
// nothing else is removed and the Uninstall entry is written back, so the client
// stays whole and listed; the result says why.
Removal RemoveInstallation(const std::wstring& installedExe);

// Stage 2's end, from its copy in the cache folder: a running program cannot
// delete its own file, and the system's delete-at-restart is for administrators
// only, so a command processor without a window outlives stage 2, deletes the
// copy once stage 2 has gone and removes the emptied cache folder. False when
// this process is not the stage-2 copy or the processor could not be started.
bool RemoveStage2CopyAfterExit();

// Deletes the stage-2 copy an earlier uninstall left in the cache folder (it
// cannot delete itself while it runs). Every start of the client calls it; the
// copy that is running is left alone.
void RemoveLeftOverUninstallCopy();

} // namespace install
