// The two uninstall stages' work. Stage 1 runs from the installed executable: once
// the player has said yes, it copies the executable to the cache folder, starts
// that copy as stage 2 and removes the Uninstall entry. Stage 2 runs from the
// copy, so nothing it deletes is in use: shortcuts, the installed executable, its
// "res" folder and the Start-menu folders once they are empty.
#pragma once

#include <string>

namespace install {

// Stage 1 after the yes: the copy, its start as stage 2 with the installed path,
// the Uninstall entry's removal. Steps that cannot run are skipped.
void HandOverToStage2();

// Stage 2: removes the shortcuts, `installedExe` (retrying while stage 1 still
// ends), the "res" folder beside it and the emptied Start-menu folders.
void RemoveInstallation(const std::wstring& installedExe);

} // namespace install
