// The update-check trigger the login window runs when the login page has loaded
// for the first time: the update log is kept below its size limit and the
// version-check request is written to it.
#pragma once

#include <cstdint>
#include <string>

namespace update {

// The update log may grow to this size; one byte more and it is deleted before
// the next check writes to it.
constexpr std::uint64_t kUpdateLogLimit = 10485760;

// Deletes the file at `path` when it is larger than kUpdateLogLimit. True when it
// was deleted; a missing or unreadable file is left alone.
bool TrimUpdateLog(const std::wstring& path);

// Runs once per launcher, on the first completed login page: trims the update log,
// writes the version-check address to it and runs the self-update. True when it
// handed over to a downloaded newer version: the launcher then ends with status 0.
bool RunUpdateCheck();

} // namespace update
