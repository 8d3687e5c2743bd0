// The update's signature step: the minisign signature fetched beside the
// download and checked against the client's update keys.
#include "update/Updater.h"

#include "framework/Internet.h"
#include "framework/Strings.h"
#include "update/LogTexts.h"
#include "update/UpdateLog.h"
#include "update/UpdateSignature.h"

namespace update {

using namespace logtext;

Updater::FetchedSignature Updater::FetchSignature(const std::wstring& url)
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

std::wstring Updater::CheckSignature(const FetchedSignature& fetched)
{
    if (fetched.status >= 400)
        return fw::FormatText(kSignatureMissing, static_cast<long>(fetched.status));
    if (fetched.tooLarge)
        return kSignatureTooLarge;
    std::wstring keyId;
    if (std::wstring why = CheckUpdateSignature(m_tempFile, fetched.bytes, BuiltInUpdateKeys(), &keyId); !why.empty())
        return why;
    WriteUpdateLog(kSignatureVerified + keyId);
    return {};
}

} // namespace update
