// The slowest pace a download may keep, on a clock the test gives: each row is
// a sequence of reads (when, how many bytes) and the read at which the download
// is broken off, if any.
#include "update/DownloadPace.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct Read {
    ULONGLONG atMs;
    size_t bytes;
};

// Reads every `everyMs` of `bytes` each, from `fromMs` up to `untilMs`.
std::vector<Read> Steady(ULONGLONG fromMs, ULONGLONG untilMs, ULONGLONG everyMs, size_t bytes)
{
    std::vector<Read> reads;
    for (ULONGLONG t = fromMs; t <= untilMs; t += everyMs)
        reads.push_back({t, bytes});
    return reads;
}

std::vector<Read> Join(std::vector<Read> a, const std::vector<Read>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(DownloadPace, LessThanAKibibyteInThirtySecondsBreaksTheDownloadOff)
{
    const ULONGLONG start = 5000000;  // any point of the clock
    const struct {
        const char* name;
        std::vector<Read> reads;  // times relative to the start
        std::optional<size_t> brokenAt;  // the index of the read that breaks it off
    } cases[] = {
        {"a fast download", Steady(0, 120000, 100, 1024), std::nullopt},
        // 16 bytes every 2 s: 240 bytes in 30 s, broken off at the first read
        // 30 s after the start.
        {"a trickle", Steady(0, 60000, 2000, 16), 15},
        // Just enough: 36 bytes a second is 1080 bytes in any 30 s.
        {"just enough", Steady(0, 120000, 1000, 36), std::nullopt},
        // Fast for a minute, then a trickle: the window slides, the first minute
        // does not carry the rest.
        {"fast, then a trickle", Join(Steady(0, 60000, 1000, 4096), Steady(62000, 150000, 2000, 16)), 76},
        // A quick file that ends before 30 s have passed is never judged.
        {"a small file, quickly done", {{0, 300}, {500, 0}}, std::nullopt},
        // Nothing at all after the start: the first read after 30 s, bringing
        // nothing, breaks it off (a read that waits for good is the receive
        // time-out's to end).
        {"silence", {{0, 0}, {31000, 0}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        update::DownloadPace pace(start);
        std::optional<size_t> brokenAt;
        for (size_t i = 0; i < c.reads.size() && !brokenAt; ++i)
            if (!pace.Record(start + c.reads[i].atMs, c.reads[i].bytes))
                brokenAt = i;
        EXPECT_EQ(brokenAt, c.brokenAt);
    }
}

} // namespace
