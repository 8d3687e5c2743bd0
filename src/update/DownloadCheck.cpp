#include "update/DownloadCheck.h"

#include "framework/Strings.h"
#include "update/LogTexts.h"
#include "update/UpdateSignature.h"
#include "update/Verify.h"

namespace update {

using namespace logtext;

std::wstring CheckUpdateFile(const std::wstring& file, const FetchedSignature& signature,
                             const std::wstring& running, const std::vector<UpdateKey>& keys,
                             const std::function<bool()>& stopped,
                             const std::function<void(const std::wstring& keyId)>& verified)
{
    // The update key decides first: a code signature, however good, never
    // stands in for it, and a client without one has nothing else.
    if (signature.status >= 400)
        return fw::FormatText(kSignatureMissing, static_cast<long>(signature.status));
    if (signature.tooLarge)
        return kSignatureTooLarge;
    std::wstring keyId;
    if (std::wstring why = CheckUpdateSignature(file, signature.bytes, keys, &keyId); !why.empty())
        return why;
    if (verified)
        verified(keyId);
    return CheckDownloadedFile(file, running, stopped);
}

} // namespace update
