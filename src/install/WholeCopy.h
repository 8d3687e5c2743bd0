// Putting a new copy of the client in place of the installed executable, whole
// or not at all. A plain copy over the installed file that stops part way (a
// full disk, a file another program holds) leaves a cut executable that no
// shortcut can start; a copy into a temporary file beside it, moved over it
// only once it is complete, leaves the old executable as it was.
#pragma once

#include <windows.h>

#include <string>

namespace install {

// Copies `source` into a temporary file in the folder of `target` and, once that
// copy is complete and on disk, moves it over `target` (created when missing).
// While `target` is in use by another process the move is tried again for up to
// `inUseWaitMs`. ERROR_SUCCESS, or the system error code of the step that failed;
// after a failure `target` is untouched and the temporary file is gone.
DWORD CopyWhole(const std::wstring& source, const std::wstring& target, DWORD inUseWaitMs);

} // namespace install
