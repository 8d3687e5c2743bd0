// The decision on a complete download, before anything of it is started: its
// update key signature first, then the checks of update/Verify.h (the image,
// the product, the version and, for a signed running client, the publisher).
// The updater and its tests take the same road through it.
#pragma once

#include "update/UpdateSignature.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace update {

// What the platform answered for a download's signature file (the address with
// ".minisig"): the HTTP status, and the body when it was at most
// kMaxSignatureSize bytes (update/UpdateSignature.h).
struct FetchedSignature {
    DWORD status = 0;
    bool tooLarge = false;
    std::string bytes;
};

// Why the download at `file` must not replace `running`; empty text when it may.
// A signature that is missing (a status of 400 and above), too large, damaged,
// by none of `keys` or not that of `file` refuses the file whatever the
// Authenticode state of either file, and nothing else is asked. Once it is
// valid, `verified` (if given) receives the signing key's id, and the file goes
// through CheckDownloadedFile with `stopped`.
std::wstring CheckUpdateFile(const std::wstring& file, const FetchedSignature& signature,
                             const std::wstring& running, const std::vector<UpdateKey>& keys,
                             const std::function<bool()>& stopped,
                             const std::function<void(const std::wstring& keyId)>& verified = {});

} // namespace update
