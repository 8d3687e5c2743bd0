// The update's signature fetch: the minisign signature beside the download,
// which update/DownloadCheck.h checks against the client's update keys.
#include "update/Updater.h"

#include "framework/Internet.h"
#include "update/DownloadPace.h"
#include "update/LogTexts.h"
#include "update/UpdateSignature.h"

#include <cstdint>
#include <optional>

namespace update {

Result Updater::FetchSignature(const std::wstring& url, FetchedSignature& fetched)
{
    fetched = {};
    if (m_control && m_control->StopRequested())
        return Result::Done();
    // A stop from another thread closes the request, as during the download.
    fw::InternetSession session;
    session.SetReceiveTimeout(m_stallTimeoutMs);
    session.SetCloser(Closer());
    fw::HttpFile http = session.OpenUrl(SignatureUrlFor(url), kRequestFlags);
    fetched.status = http.StatusCode();
    if (http.Failed())
        return NetworkFailure(http.Error());
    if (fetched.status >= 400)
        return Result::Done();
    const std::optional<std::uint64_t> announced = http.ContentLength();
    if (http.Failed())
        return NetworkFailure(http.Error());

    // One byte past the largest signature tells a signature too large from one
    // that just fits; nothing more is read. The signature keeps the pace a
    // download must keep: a few hundred bytes sent one at a time hold the
    // update as long as a trickled file would.
    DownloadPace pace(::GetTickCount64());
    bool tooSlow = false;
    char piece[512];
    const bool whole = fw::ReadBody(http, piece, sizeof(piece), [&](const char* data, DWORD n) {
        if (m_control && m_control->StopRequested())
            return false;
        tooSlow = !pace.Record(::GetTickCount64(), n);
        fetched.bytes.append(data, n);
        return !tooSlow && fetched.bytes.size() <= kMaxSignatureSize;
    });
    if (tooSlow)
        return Result::Failed(logtext::kFailedTooSlow);
    if (!whole && http.Failed())
        return NetworkFailure(http.Error());
    fetched.tooLarge = fetched.bytes.size() > kMaxSignatureSize;
    // An answer that ends before the length it announced was cut on the way:
    // its bytes are no signature to judge.
    fetched.cut = !fetched.tooLarge && announced && fetched.bytes.size() < *announced;
    return Result::Done();
}

} // namespace update
