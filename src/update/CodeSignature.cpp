#include "update/CodeSignature.h"

#include "framework/Handles.h"
#include "framework/Strings.h"
#include "framework/Thread.h"
#include "update/LogTexts.h"
#include "update/Verify.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <atomic>
#include <memory>

namespace update {

namespace {

using namespace logtext;

void CloseCertStore(HCERTSTORE store) noexcept { ::CertCloseStore(store, 0); }
using ScopedCertStore = fw::CloseWith<&CloseCertStore>;
using ScopedCryptMsg = fw::CloseWith<&::CryptMsgClose>;
using ScopedCertificate = fw::CloseWith<&::CertFreeCertificateContext>;

// How often a verification that waits for the network looks at the stop.
constexpr DWORD kStopPollMs = 50;
// The most of a signer's subject a refusal quotes: the name comes from the file.
constexpr size_t kMaxQuotedSubject = 200;

// The subject of `certificate` as X.500 text; empty when it has none.
std::wstring SubjectText(PCCERT_CONTEXT certificate)
{
    CERT_NAME_BLOB* subject = &certificate->pCertInfo->Subject;
    const DWORD size = ::CertNameToStrW(X509_ASN_ENCODING, subject, CERT_X500_NAME_STR, nullptr, 0);
    if (size <= 1)
        return {};
    std::wstring text(size, L'\0');
    const DWORD written = ::CertNameToStrW(X509_ASN_ENCODING, subject, CERT_X500_NAME_STR, text.data(), size);
    text.resize(written > 0 ? written - 1 : 0);
    return text;
}

std::wstring Hex32(LONG value) { return fw::FormatText(L"0x%08lx", static_cast<unsigned long>(value)); }

// What a verification on its own thread shares with the thread that waits for
// it: either may be the last to let go.
struct PendingVerdict {
    std::wstring path;
    Revocation revocation = Revocation::Checked;
    std::atomic<LONG> status{ERROR_SUCCESS};
    fw::ScopedHandle done;
};

} // namespace

EmbeddedSignature ReadEmbeddedSignature(const std::wstring& path)
{
    EmbeddedSignature result;
    DWORD encoding = 0, contentType = 0, formatType = 0;
    ScopedCertStore store;
    ScopedCryptMsg message;
    if (!::CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                            CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &contentType, &formatType, store.put(),
                            message.put(), nullptr)) {
        // A signature table that the system cannot read is not the same as none.
        result.state = HasSignatureTable(path) ? EmbeddedSignature::State::Unreadable
                                               : EmbeddedSignature::State::None;
        return result;
    }
    result.state = EmbeddedSignature::State::Unreadable;
    DWORD infoSize = 0;
    if (!::CryptMsgGetParam(message.get(), CMSG_SIGNER_CERT_INFO_PARAM, 0, nullptr, &infoSize) || infoSize == 0)
        return result;
    std::vector<BYTE> info(infoSize);
    if (!::CryptMsgGetParam(message.get(), CMSG_SIGNER_CERT_INFO_PARAM, 0, info.data(), &infoSize))
        return result;
    ScopedCertificate certificate(
        ::CertFindCertificateInStore(store.get(), X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                     CERT_FIND_SUBJECT_CERT, info.data(), nullptr));
    if (!certificate || certificate.get()->cbCertEncoded == 0)
        return result;
    // A signer without a name names no publisher to compare with.
    result.signerSubject = SubjectText(certificate.get());
    if (result.signerSubject.empty())
        return result;
    result.signerCertificate.assign(certificate.get()->pbCertEncoded,
                                    certificate.get()->pbCertEncoded + certificate.get()->cbCertEncoded);
    result.state = EmbeddedSignature::State::Present;
    return result;
}

LONG VerifyFileSignature(const std::wstring& path, Revocation revocation)
{
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    // Every certificate of the chain is checked for revocation but the root,
    // which is trusted by being in the store and has no authority above it to
    // revoke it. The lists and answers come from the network when they are not
    // cached: this runs on the update's thread, never the window's.
    // Without revocation the rest of the chain is judged alone: the second
    // question after an answer that the revocation could not be learnt.
    data.fdwRevocationChecks = revocation == Revocation::Checked ? WTD_REVOKE_WHOLECHAIN : WTD_REVOKE_NONE;
    data.dwProvFlags = revocation == Revocation::Checked ? WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT
                                                         : WTD_REVOCATION_CHECK_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    // No WTD_LIFETIME_SIGNING_FLAG: a time-stamped signature stays valid after
    // its certificate has expired, as Authenticode means it to.
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return status;
}

std::optional<LONG> VerifyFileSignatureUnlessStopped(const std::wstring& path, const std::function<bool()>& stopped,
                                                     Revocation revocation)
{
    if (!stopped)
        return VerifyFileSignature(path, revocation);
    auto pending = std::make_shared<PendingVerdict>();
    pending->path = path;
    pending->revocation = revocation;
    pending->done.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Without an event or a thread there is nothing to wait on but the call itself.
    // The verification holds its own copies (the path, the verdict), so a stop
    // leaves it to end on its own and the player's exit never waits for it.
    fw::Thread verifier;
    if (!pending->done || !verifier.Start(
                              [pending](const fw::StopSignal&) {
                                  pending->status.store(VerifyFileSignature(pending->path, pending->revocation));
                                  ::SetEvent(pending->done.get());
                              },
                              L"the signature verification"))
        return VerifyFileSignature(path, revocation);
    for (;;) {
        if (stopped()) {
            verifier.JoinOrLeave(0);
            return std::nullopt;
        }
        if (::WaitForSingleObject(pending->done.get(), kStopPollMs) == WAIT_OBJECT_0) {
            verifier.Join();
            return pending->status.load();
        }
    }
}

bool IsRevoked(LONG status) { return status == CERT_E_REVOKED || status == CRYPT_E_REVOKED; }

bool IsRevocationUnknown(LONG status)
{
    return status == CERT_E_REVOCATION_FAILURE || status == CRYPT_E_REVOCATION_OFFLINE ||
           status == CRYPT_E_NO_REVOCATION_CHECK || status == CRYPT_E_NO_REVOCATION_DLL;
}

std::wstring CompareSigners(const EmbeddedSignature& download, const EmbeddedSignature& running)
{
    switch (running.state) {
    case EmbeddedSignature::State::None:
        return {};
    case EmbeddedSignature::State::Unreadable:
        return kRefusedOwnSignatureUnreadable;
    case EmbeddedSignature::State::Present:
        break;
    }
    switch (download.state) {
    case EmbeddedSignature::State::None:
        return kRefusedNotSigned;
    case EmbeddedSignature::State::Unreadable:
        return kRefusedSignatureUnreadable;
    case EmbeddedSignature::State::Present:
        break;
    }
    // The publisher, not the certificate: a renewal brings a new key and serial
    // under the same subject, which the certificate authority has vouched for.
    if (download.signerSubject != running.signerSubject)
        return kRefusedOtherPublisher + download.signerSubject.substr(0, kMaxQuotedSubject) + L"\"";
    return {};
}

std::wstring CheckCodeSignature(const std::wstring& download, const std::wstring& running,
                                const TrustVerdict& verdict, std::wstring* notice)
{
    const EmbeddedSignature ownSignature = ReadEmbeddedSignature(running);
    // An unsigned client has the update key as its trust, not the code signature.
    if (ownSignature.state == EmbeddedSignature::State::None)
        return {};
    if (std::wstring why = CompareSigners(ReadEmbeddedSignature(download), ownSignature); !why.empty())
        return why;
    const std::optional<LONG> trust = verdict(download, Revocation::Checked);
    if (!trust)
        return kFailedStopped;
    if (*trust == ERROR_SUCCESS)
        return {};
    if (IsRevoked(*trust))
        return kRefusedRevoked + Hex32(*trust) + L")";
    if (!IsRevocationUnknown(*trust))
        return kRefusedSignatureNotValid + Hex32(*trust) + L")";
    // Nobody could say whether the certificate was revoked: the rest of the
    // chain decides, and the log keeps what could not be checked.
    const std::optional<LONG> rest = verdict(download, Revocation::NotChecked);
    if (!rest)
        return kFailedStopped;
    if (*rest != ERROR_SUCCESS)
        return kRefusedSignatureNotValid + Hex32(*rest) + L")";
    if (notice)
        *notice = kRevocationUnknown + Hex32(*trust) + L")";
    return {};
}

} // namespace update
