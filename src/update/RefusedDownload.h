// The download the checks refused last, kept in the client folder's
// "res\update.refused" with the address it came from, so that a start whose
// version check still announces that address does not download the same file
// again. Only a refusal that a second download cannot change is kept (a file
// that arrived whole and failed a check); a download the network broke is tried
// again at the next start.
//
// One entry: the version check announces one address at a time, and a new one
// replaces it. The file is small and bounded; anything in it that is not what
// this code writes (cut, damaged, too large, another format) reads as no entry,
// so the worst a damaged file can do is one download more.
#pragma once

#include <optional>
#include <string>

namespace update {

struct RefusedDownload {
    std::wstring url;     // the announced address, as the check answered it
    std::wstring reason;  // why the checks refused its file, as the log showed it
};

// The longest address and reason kept; a longer address is not remembered (no
// download of such an address gets as far as the checks), a longer reason is cut.
constexpr size_t kMaxRememberedUrl = 4096;
constexpr size_t kMaxRememberedReason = 1024;

// The entry in the file at `path`; no value when there is none or the file is
// not one this code wrote.
std::optional<RefusedDownload> ReadRefusedDownload(const std::wstring& path);

// Writes `entry` to `path` in place of what was there. False when the address
// cannot be kept (empty, too long, holding a control character) or the file
// cannot be written; a missing entry then only costs one download more.
bool WriteRefusedDownload(const std::wstring& path, const RefusedDownload& entry);

} // namespace update
