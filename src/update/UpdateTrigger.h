// The update-check trigger the login window runs when the login page has loaded
// for the first time: the update log is kept below its size limit and the
// version-check request is written to it.
#pragma once

#include <cstdint>
#include <string>

namespace update {

class Updater;

// The update log may grow to this size; one byte more and it is deleted before
// the next check writes to it.
constexpr std::uint64_t kUpdateLogLimit = 10485760;

// Deletes the file at `path` when it is larger than kUpdateLogLimit. True when it
// was deleted; a missing or unreadable file is left alone.
bool TrimUpdateLog(const std::wstring& path);

// What a version check asks with: the platform's client base address, the
// check page and this executable's file version.
struct VersionQuestion {
    std::wstring base;
    std::wstring page;
    std::wstring version;
};

// The steps before every update run: trims the update log, sets `module` up with
// the client's temporary file and folder, and writes the version-check address to
// the log. Returns what the check asks with.
VersionQuestion PrepareUpdateRun(Updater& module);

// The whole run in the calling thread: PrepareUpdateRun, then the self-update.
// True when it handed over to a downloaded newer version: the launcher then ends
// with status 0. (The login window runs the same steps on a thread of their own,
// update::BackgroundUpdate.)
bool RunUpdateCheck();

} // namespace update
