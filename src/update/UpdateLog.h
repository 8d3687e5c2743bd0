// The update log: one timestamped UTF-16 line per event of the self-update, the
// update finisher and the update check, in the client folder's "res\update.log".
// Its texts are in update/LogTexts.h.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace update {

// One line of the update log without its line end, for the local time `when`
// (null when the time could not be converted), with the message as LoggedText.
std::wstring FormatUpdateLogLine(const std::tm* when, std::wstring_view message);

// A message as a log line holds it: up to its first NUL, with every other
// control character written as a visible escape ("\r", "\n", "\t", "\x1B"), so
// that one message is always one line.
std::wstring LoggedText(std::wstring_view message);

// Appends one line for the current local time to the log at `logPath`.
// 0 on success, -1 when the file cannot be opened or written.
int AppendUpdateLogLine(const std::wstring& logPath, std::wstring_view message);

// Appends one line to the client's update log (client::UpdateLogPath); 0 or -1.
int WriteUpdateLog(std::wstring_view message);

} // namespace update
