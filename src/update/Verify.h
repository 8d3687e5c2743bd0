// Checks a downloaded executable before the self-update starts it: it must be a
// sound Windows x64 image of the same product with a newer file version, and,
// when the running executable is signed, carry a valid signature from the same
// publisher (update/CodeSignature.h). Nothing is started on a file these checks
// refuse.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace update {

// The largest file taken for an update: no release of the client comes near it.
constexpr LONGLONG kMaxUpdateFileSize = 1LL << 30;

// Why `download` must not replace `running`; empty text when it may. The
// signature's verification may wait for the network; when `stopped` (if given)
// turns true first, the answer is logtext::kFailedStopped at once. `notice`
// (when given) receives a line for the log about a file that is taken all the
// same (update/CodeSignature.h: a revocation that could not be checked).
std::wstring CheckDownloadedFile(const std::wstring& download, const std::wstring& running,
                                 const std::function<bool()>& stopped = {}, std::wstring* notice = nullptr);

// True when `why`, a refusal of CheckDownloadedFile, belongs to the file itself
// and a second download of the same bytes would be refused the same way: not
// newer, another product, a damaged image, another publisher (or none), a
// revoked certificate. False for what may change by itself: a file that could
// not be read, this program's own signature unreadable, a chain the system
// refused for another reason (an untrusted root, a clock), a stop.
bool IsRefusalOfTheFile(const std::wstring& why);

// Empty when `path` is a complete x64 executable image (headers, every section
// inside the file, a PE checksum that matches when one is set); else why not.
std::wstring CheckX64Image(const std::wstring& path);

// The PE checksum stored in the file's header; 0 when there is none or the file
// cannot be read.
DWORD StoredImageChecksum(const std::wstring& path);

// The numeric fields of a version text ("1.0.1.0" gives 1, 0, 1, 0); no value
// unless it is one to eight decimal fields below 2^32 separated by single dots.
std::optional<std::vector<unsigned long>> ParseVersionFields(const std::wstring& text);

// True when `candidate` is greater than `current`, comparing field by field
// (a missing field counts as 0). False when either is not a version text.
bool IsNewerVersion(const std::wstring& candidate, const std::wstring& current);

// True when the image at `path` has a signature table (a signature, readable or not).
bool HasSignatureTable(const std::wstring& path);

} // namespace update
