// Checks a downloaded executable before the self-update starts it: it must be a
// sound Windows x64 image of the same product with a newer file version, and,
// when the running executable is signed, carry a valid signature from the same
// signing certificate. Nothing is started on a file these checks refuse.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace update {

// The largest file taken for an update: no release of the client comes near it.
constexpr LONGLONG kMaxUpdateFileSize = 1LL << 30;

// Why `download` must not replace `running`; empty text when it may.
std::wstring CheckDownloadedFile(const std::wstring& download, const std::wstring& running);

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

// The embedded signature of a file as far as reading it goes.
struct EmbeddedSignature {
    enum class State { None, Unreadable, Present };
    State state = State::None;
    std::vector<BYTE> signerCertificate;  // DER, when Present
};
EmbeddedSignature ReadEmbeddedSignature(const std::wstring& path);

// The system's verdict on the file's signature (WinVerifyTrust, Authenticode
// policy, no user interface, no network fetches): ERROR_SUCCESS when valid.
LONG VerifyFileSignature(const std::wstring& path);

// Compares only the signers: empty when `download` is signed by the certificate
// that signed `running` (or `running` is not signed); else why not.
std::wstring CompareSigners(const EmbeddedSignature& download, const EmbeddedSignature& running);

} // namespace update
