// The update's signature fetch: the minisign signature beside the download,
// which update/DownloadCheck.h checks against the client's update keys.
#include "update/Updater.h"

#include "framework/Internet.h"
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

    // One byte past the largest signature tells a signature too large from one
    // that just fits; nothing more is read.
    char piece[512];
    while (fetched.bytes.size() <= kMaxSignatureSize) {
        if (m_control && m_control->StopRequested())
            return fetched;
        const DWORD n = http.Read(piece, sizeof(piece));
        if (n == 0)
            break;
        fetched.bytes.append(piece, n);
    }
    fetched.tooLarge = fetched.bytes.size() > kMaxSignatureSize;
    return fetched;
}

} // namespace update
