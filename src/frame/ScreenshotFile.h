// Where the player's screenshots go and how one is written: under the Pictures
// folder in a folder named after the game, named by the time it was taken, and
// written whole or not at all (a temporary file in the same folder, renamed once
// every byte is on disk, never over another file).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace frame {

// The name of a screenshot taken at `time`: "Orvane 2026-12-15 01-02-03.png", and
// for the `n`-th of that second (n > 1) "Orvane 2026-12-15 01-02-03 (n).png".
std::wstring ScreenshotFileName(const SYSTEMTIME& time, int n);

// Writes `bytes` into a new file at `path` (an old one there is replaced) and
// flushes it; ERROR_SUCCESS, or the system's error of the step that failed. A
// file cut part way is left for the caller to delete.
using WriteFileBytes = std::function<DWORD(const std::wstring& path, const std::vector<BYTE>& bytes)>;
DWORD WriteFileWhole(const std::wstring& path, const std::vector<BYTE>& bytes);

struct SavedScreenshot {
    DWORD error = ERROR_SUCCESS;
    std::wstring path;  // the file written, when no error
};

// Saves `png` in `folder` (made, with its parents, when missing) under the first
// name for `time` that no file has. On failure nothing is left in the folder and
// `error` says why (ERROR_DISK_FULL, ERROR_ACCESS_DENIED, ERROR_PATH_NOT_FOUND...).
SavedScreenshot SaveScreenshot(const std::wstring& folder, const SYSTEMTIME& time, const std::vector<BYTE>& png,
                               const WriteFileBytes& write = WriteFileWhole);

// The player's screenshot folder: the Pictures folder followed by the game's
// name. Empty when the system gives no Pictures folder.
std::wstring PlayerScreenshotFolder();

// Opens Explorer on the folder of `file` with the file selected.
void ShowFileInFolder(const std::wstring& file);

} // namespace frame
