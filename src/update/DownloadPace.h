// The slowest a download may go: a server that trickles a few bytes every few
// seconds never lets a single read time out, and would hold the launcher's
// update for ever. Whatever brings less than kSlowDownloadBytes in any
// kSlowDownloadMs is broken off (and tried again at the next start).
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>

namespace update {

constexpr unsigned long long kSlowDownloadBytes = 1024;
constexpr ULONGLONG kSlowDownloadMs = 30000;

// Counts what arrives, by the second, over the last kSlowDownloadMs. Times are
// milliseconds of one monotonic clock (GetTickCount64), passed in so that the
// rule can be shown without waiting for it.
class DownloadPace {
public:
    explicit DownloadPace(ULONGLONG startMs) : m_start(startMs) {}

    // Records `bytes` arrived at `nowMs` (0 for a read that brought nothing).
    // False when, at least kSlowDownloadMs after the start, less than
    // kSlowDownloadBytes arrived in the last kSlowDownloadMs.
    bool Record(ULONGLONG nowMs, size_t bytes);

private:
    static constexpr size_t kSeconds = static_cast<size_t>(kSlowDownloadMs / 1000);

    ULONGLONG m_start;
    // Bytes that arrived in each of the last seconds, and which second each
    // slot counts (slot = second % its size): a slot of an older second counts nothing.
    std::array<unsigned long long, kSeconds + 1> m_bytes{};
    std::array<ULONGLONG, kSeconds + 1> m_second{};
};

} // namespace update
