// The code-signing part of the checks on a downloaded executable. A signed
// running client takes only a download signed by the same publisher (the same
// subject in the signer's certificate, so a renewed certificate goes through)
// whose signature Windows finds valid and trusted, revocation and time stamp
// included. An unsigned running client asks nothing of the download's code
// signature.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace update {

// The embedded signature of a file as far as reading it goes.
struct EmbeddedSignature {
    enum class State { None, Unreadable, Present };
    State state = State::None;
    std::vector<BYTE> signerCertificate;  // DER, when Present
    // The signer's subject as X.500 text ("CN=..., O=..., C=..."), when Present.
    // Compared as text, so a certificate that spells the same names in another
    // string type is the same publisher.
    std::wstring signerSubject;
};
EmbeddedSignature ReadEmbeddedSignature(const std::wstring& path);

// Whether a verification asks the certificate authorities about revocation.
enum class Revocation { Checked, NotChecked };

// The system's verdict on the file's signature (WinVerifyTrust, Authenticode
// policy, no user interface): the whole chain to a trusted root, the time stamp
// honoured and, when `revocation` is Checked, revocation of every certificate
// but the root checked, fetching what it needs from the network. ERROR_SUCCESS
// when valid. It may take as long as the certificate authorities' servers do:
// call it from the update's thread.
LONG VerifyFileSignature(const std::wstring& path, Revocation revocation = Revocation::Checked);

// VerifyFileSignature on a thread of its own, waited for until it answers or
// `stopped` turns true (asked every few hundredths of a second). No value when
// stopped first: the verifying thread is then left to end on its own (or with
// the process), so a player's exit never waits for a revocation server.
std::optional<LONG> VerifyFileSignatureUnlessStopped(const std::wstring& path, const std::function<bool()>& stopped,
                                                     Revocation revocation = Revocation::Checked);

// True for the statuses that say a certificate has been revoked.
bool IsRevoked(LONG status);
// True for the statuses that say whether a certificate was revoked could not be
// learnt: the revocation servers out of reach or not answering, no revocation
// information to be had.
bool IsRevocationUnknown(LONG status);

// Compares only the signers: empty when `download` is signed by the publisher
// that signed `running` (the same subject, whatever the key or serial), or
// `running` is not signed; else why not.
std::wstring CompareSigners(const EmbeddedSignature& download, const EmbeddedSignature& running);

// The verdict on a file's signature, asked last; no value when the run was
// stopped before it answered.
using TrustVerdict = std::function<std::optional<LONG>(const std::wstring& path, Revocation revocation)>;

// The code-signing decision for `download` replacing `running`: empty when it
// may, else why not. The signers are compared first (reading only); `verdict`,
// which may wait for the network, is asked only for a download of the same
// publisher. It is the seam through which a test shows the system's refusal of
// a chain and the revocation outcomes, which Wine does not give.
//
// A revoked certificate refuses the file. A revocation status that could not be
// learnt does not: the verdict is asked again without revocation, and a chain
// sound in every other way takes the file (the caller has verified its update
// key's signature first), as browsers do; `notice` (when given) then receives
// the log line that says so. A chain that fails in another way refuses it.
std::wstring CheckCodeSignature(const std::wstring& download, const std::wstring& running,
                                const TrustVerdict& verdict, std::wstring* notice = nullptr);

} // namespace update
