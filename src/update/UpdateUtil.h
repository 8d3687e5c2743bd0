// Helpers shared by the launcher, the update finisher, the uninstaller and the
// self-update: the update log, file versions, MD5 digests and
// the empty-folder test.
#pragma once

#include <windows.h>

#include <ctime>
#include <string>

namespace update {

// One line of the update log without its line end, for the local time `when`
// (null when the time could not be converted).
std::wstring FormatUpdateLogLine(const std::tm* when, const std::wstring& message);

// Appends one timestamped line to the update log (client::UpdateLogPath).
// 0 on success, -1 when the file cannot be opened or written.
int WriteUpdateLog(const std::wstring& message);

// Appends a line to the update log at `logPath`; the writer behind WriteUpdateLog.
int AppendUpdateLogLine(const std::wstring& logPath, const std::wstring& message);

// The FileVersion text of a file's version resource; empty for a missing file,
// "None VerSion Supprot" for a file without version information.
// Reads every byte of the file's version resource within its bounds, so any file,
// however damaged, gives a defined result (empty text for a malformed resource).
std::wstring GetFileVersionText(const std::wstring& path);

// The string `name` ("FileVersion", "ProductName", ...) of a file's version
// resource, joined over its translations, with the same results as above.
std::wstring GetFileVersionString(const std::wstring& path, const std::wstring& name);

// The same for a version block in memory: `size` bytes from the system's
// GetFileVersionInfoW. Empty text when the block is not sound.
std::wstring VersionStringFromBlock(const BYTE* block, size_t size, const std::wstring& name);

// True when every node of the version block lies inside its parent and the
// buffer, every key is terminated and the block is a 32-bit one.
bool IsSoundVersionBlock(const BYTE* block, size_t size);

// Appends the file's MD5 digest as 32 lower-case hexadecimal digits to `text`.
// False on any failure, with `text` left as it was.
bool GetFileMd5(const std::wstring& path, std::wstring& text);

} // namespace update
