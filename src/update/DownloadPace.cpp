#include "update/DownloadPace.h"

namespace update {

bool DownloadPace::Record(ULONGLONG nowMs, size_t bytes)
{
    const ULONGLONG elapsed = nowMs >= m_start ? nowMs - m_start : 0;
    const ULONGLONG second = elapsed / 1000;
    const size_t slot = static_cast<size_t>(second % m_bytes.size());
    if (m_second[slot] != second) {
        m_second[slot] = second;
        m_bytes[slot] = 0;
    }
    m_bytes[slot] += bytes;
    if (elapsed < kSlowDownloadMs)
        return true;
    // The seconds that began in the last kSlowDownloadMs (whole seconds, so the
    // window is up to one second longer: a download is never broken off early).
    unsigned long long recent = 0;
    for (size_t i = 0; i < m_bytes.size(); ++i)
        if (m_second[i] + kSeconds >= second && m_second[i] <= second)
            recent += m_bytes[i];
    return recent >= kSlowDownloadBytes;
}

} // namespace update
