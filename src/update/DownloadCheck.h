// The decision on a complete download, before anything of it is started: its
// update key signature first, then the checks of update/Verify.h (the image,
// the product, the version and, for a signed running client, the publisher).
// The updater and its tests take the same road through it.
#pragma once

#include "update/UpdateResult.h"
#include "update/UpdateSignature.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace update {

// What the platform answered for a download's signature file (the address with
// ".minisig"): the HTTP status, and the body when it was at most
// kMaxSignatureSize bytes (update/UpdateSignature.h). `cut` when the body ended
// before the length the answer announced: a download the network broke, not a
// damaged signature.
struct FetchedSignature {
    DWORD status = 0;
    bool tooLarge = false;
    std::string bytes;
    bool cut = false;
};

// The decision on the download held open as `file` (read access; the bytes its
// update key signature is checked on), whose name is `path` (the checks of the
// system that read files by name: the image, the version resource, the code
// signature). The caller holds `file` so that no one can write, delete or
// rename it meanwhile. A signature that is cut, missing (a status of 400 and
// above), too large, damaged, by none of `keys` or not that of the file refuses
// it whatever the Authenticode state of either file, and nothing else is asked.
// Once it is valid, `verified` (if given) receives the signing key's id, and
// the file goes through CheckDownloadedFile with `stopped`.
//
// Done when the file may replace the running program. Refused when the
// signature verified and a check refused the file for what it is (update/Verify.h
// IsRefusalOfTheFile): only such a refusal is remembered. Stopped when `stopped`
// turned true first; Failed for every other refusal. `notice` (when given)
// receives a line for the log about a file taken all the same.
Result JudgeUpdateFile(HANDLE file, const std::wstring& path, const FetchedSignature& signature,
                       const std::wstring& running, const std::vector<UpdateKey>& keys,
                       const std::function<bool()>& stopped,
                       const std::function<void(const std::wstring& keyId)>& verified = {},
                       std::wstring* notice = nullptr);

// JudgeUpdateFile for the file at `file`, opened here for the decision; only
// the reason.
std::wstring CheckUpdateFile(const std::wstring& file, const FetchedSignature& signature,
                             const std::wstring& running, const std::vector<UpdateKey>& keys,
                             const std::function<bool()>& stopped,
                             const std::function<void(const std::wstring& keyId)>& verified = {});

} // namespace update
