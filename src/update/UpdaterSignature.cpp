// The update's signature fetch: the minisign signature beside the download,
// which update/DownloadCheck.h checks against the client's update keys.
#include "update/Updater.h"

#include "framework/Internet.h"
#include "update/DownloadPace.h"
#include "update/UpdateSignature.h"

namespace update {

FetchedSignature Updater::FetchSignature(const std::wstring& url)
{
    FetchedSignature fetched;
    if (m_control && m_control->StopRequested())
        return fetched;
    // A stop from another thread closes the request, as during the download.
    fw::InternetSession session;
    session.SetReceiveTimeout(m_stallTimeoutMs);
    session.SetCloser(Closer());
    fw::HttpFile http = session.OpenUrl(SignatureUrlFor(url), kRequestFlags);
    fetched.status = http.StatusCode();
    if (fetched.status >= 400)
        return fetched;

    const std::optional<std::uint64_t> announced = http.ContentLength();
    // One byte past the largest signature tells a signature too large from one
    // that just fits; nothing more is read. The signature keeps the pace a
    // download must keep: a few hundred bytes sent one at a time hold the
    // update as long as a trickled file would.
    DownloadPace pace(::GetTickCount64());
    char piece[512];
    while (fetched.bytes.size() <= kMaxSignatureSize) {
        if (m_control && m_control->StopRequested())
            return fetched;
        const DWORD n = http.ReadSome(piece, sizeof(piece));
        if (!pace.Record(::GetTickCount64(), n))
            throw SlowDownload{};
        if (n == 0)
            break;
        fetched.bytes.append(piece, n);
    }
    fetched.tooLarge = fetched.bytes.size() > kMaxSignatureSize;
    // An answer that ends before the length it announced was cut on the way:
    // its bytes are no signature to judge.
    fetched.cut = !fetched.tooLarge && announced && fetched.bytes.size() < *announced;
    return fetched;
}

} // namespace update
