#include "update/DownloadCheck.h"

#include "framework/Handles.h"
#include "framework/Strings.h"
#include "update/LogTexts.h"
#include "update/UpdateSignature.h"
#include "update/Verify.h"

namespace update {

using namespace logtext;

UpdateVerdict JudgeUpdateFile(HANDLE file, const std::wstring& path, const FetchedSignature& signature,
                              const std::wstring& running, const std::vector<UpdateKey>& keys,
                              const std::function<bool()>& stopped,
                              const std::function<void(const std::wstring& keyId)>& verified)
{
    UpdateVerdict verdict;
    // The update key decides first: a code signature, however good, never
    // stands in for it, and a client without one has nothing else. Nothing
    // refused here is the file's fault for certain: whoever stands between the
    // player and the platform can cut or replace the signature.
    if (signature.cut) {
        verdict.why = kFailedSignatureCut;
        return verdict;
    }
    if (signature.status >= 400) {
        verdict.why = fw::FormatText(kSignatureMissing, static_cast<long>(signature.status));
        return verdict;
    }
    if (signature.tooLarge) {
        verdict.why = kSignatureTooLarge;
        return verdict;
    }
    std::wstring keyId;
    verdict.why = CheckUpdateSignatureOf(file, signature.bytes, keys, &keyId);
    if (!verdict.why.empty())
        return verdict;
    if (verified)
        verified(keyId);
    verdict.why = CheckDownloadedFile(path, running, stopped, &verdict.notice);
    verdict.fileRefused = IsRefusalOfTheFile(verdict.why);
    return verdict;
}

std::wstring CheckUpdateFile(const std::wstring& file, const FetchedSignature& signature,
                             const std::wstring& running, const std::vector<UpdateKey>& keys,
                             const std::function<bool()>& stopped,
                             const std::function<void(const std::wstring& keyId)>& verified)
{
    fw::ScopedFile held(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    return JudgeUpdateFile(held ? held.get() : INVALID_HANDLE_VALUE, file, signature, running, keys, stopped,
                           verified)
        .why;
}

} // namespace update
