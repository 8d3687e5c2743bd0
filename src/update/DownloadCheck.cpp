#include "update/DownloadCheck.h"

#include "framework/File.h"
#include "framework/Strings.h"
#include "update/LogTexts.h"
#include "update/UpdateSignature.h"
#include "update/Verify.h"

namespace update {

using namespace logtext;

Result JudgeUpdateFile(HANDLE file, const std::wstring& path, const FetchedSignature& signature,
                       const std::wstring& running, const std::vector<UpdateKey>& keys,
                       const std::function<bool()>& stopped,
                       const std::function<void(const std::wstring& keyId)>& verified, std::wstring* notice)
{
    // The update key decides first: a code signature, however good, never
    // stands in for it, and a client without one has nothing else. Nothing
    // refused here is the file's fault for certain: whoever stands between the
    // player and the platform can cut or replace the signature.
    if (signature.cut)
        return Result::Failed(kFailedSignatureCut);
    if (signature.status >= 400)
        return Result::Failed(fw::FormatText(kSignatureMissing, static_cast<long>(signature.status)));
    if (signature.tooLarge)
        return Result::Failed(kSignatureTooLarge);
    std::wstring keyId;
    std::wstring why = CheckUpdateSignatureOf(file, signature.bytes, keys, &keyId);
    if (!why.empty())
        return Result::Failed(why);
    if (verified)
        verified(keyId);
    why = CheckDownloadedFile(path, running, stopped, notice);
    if (why.empty())
        return Result::Done();
    if (why == kFailedStopped)
        return Result::Stopped(why);
    return IsRefusalOfTheFile(why) ? Result::Refused(why) : Result::Failed(why);
}

std::wstring CheckUpdateFile(const std::wstring& file, const FetchedSignature& signature,
                             const std::wstring& running, const std::vector<UpdateKey>& keys,
                             const std::function<bool()>& stopped,
                             const std::function<void(const std::wstring& keyId)>& verified)
{
    fw::File held;
    held.OpenRead(file);
    return JudgeUpdateFile(held.IsOpen() ? held.Handle() : INVALID_HANDLE_VALUE, file, signature, running, keys,
                           stopped, verified)
        .reason;
}

} // namespace update
