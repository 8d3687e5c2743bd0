// The checks a downloaded executable must pass before the self-update starts it.
// Arguments: the client, its next release, an earlier release, another
// product's program, the folder with the signed copies (tests/update/sign-copies),
// and two small programs with two translations each: the client's own version
// with a second string table whose FileVersion is "1", and a higher build.
#include "support/TestSupport.h"
#include "update/CodeSignature.h"
#include "update/Verify.h"
#include "update/VersionResource.h"

#include <gtest/gtest.h>

#include <imagehlp.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cstring>

using namespace testing_support;

namespace {

std::wstring Client() { return WindowsPathOf(TestArgument(1)); }
std::wstring Next() { return WindowsPathOf(TestArgument(2)); }
std::wstring Older() { return WindowsPathOf(TestArgument(3)); }
std::wstring Other() { return WindowsPathOf(TestArgument(4)); }
std::wstring Signed(const wchar_t* name) { return WindowsPathOf(TestArgument(5)) + L"\\" + name; }
std::wstring SecondStringTable() { return WindowsPathOf(TestArgument(6)); }
std::wstring TwoTranslations() { return WindowsPathOf(TestArgument(7)); }

// A copy of `source` in `dir` with `change` applied to its bytes.
std::wstring ChangedCopy(const TempDir& dir, const std::wstring& source, const wchar_t* name,
                         const std::function<void(std::vector<unsigned char>&)>& change)
{
    std::vector<unsigned char> bytes = ReadBytes(source);
    change(bytes);
    const std::wstring path = dir / name;
    WriteBytes(path, bytes.data(), bytes.size());
    return path;
}

size_t NtHeaders(const std::vector<unsigned char>& b) { return b[0x3C] | (b[0x3D] << 8) | (b[0x3E] << 16); }

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

TEST(VerifyDownload, AcceptsTheNextReleaseOfTheSameProduct)
{
    EXPECT_NE(update::StoredImageChecksum(Client()), 0u) << "the build writes a PE checksum";
    EXPECT_EQ(update::CheckX64Image(Client()), L"");
    EXPECT_EQ(update::CheckDownloadedFile(Next(), Client()), L"");
}

// The texts of the string tables decide nothing: the binary version does, and the
// name comes from one translation.
TEST(VerifyDownload, DecidesOnTheBinaryVersionAndOneTranslationsName)
{
    EXPECT_EQ(update::CheckDownloadedFile(TwoTranslations(), Client()), L"");
    // The same release, although its joined texts read higher.
    const std::wstring why = update::CheckDownloadedFile(SecondStringTable(), Client());
    EXPECT_EQ(why, L"the version \"1.0.1.01\" is not newer than \"1.0.1.0\"");

    const struct {
        std::wstring file;
        LANGID language;
        const wchar_t* name;
    } names[] = {
        {TwoTranslations(), 0x0804, L"Orvane"},
        {TwoTranslations(), 0, L"Orvane"},
        {SecondStringTable(), 0x0804, L"Orvane"},
        // Missing from the English table, and no other is taken in its place.
        {SecondStringTable(), 0x0409, L""},
        // No translation in this language: the first one.
        {SecondStringTable(), 0x0407, L"Orvane"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(testing::Message() << "language " << n.language);
        EXPECT_EQ(update::GetTranslationString(n.file, L"ProductName", n.language), n.name);
    }
    EXPECT_EQ(update::GetFirstTranslationLanguage(Client()), 0x0804);
    EXPECT_EQ(update::GetFixedFileVersion(TwoTranslations()), (update::FileVersionFields{1, 0, 2, 0}));
    EXPECT_EQ(update::GetFixedFileVersion(SecondStringTable()), (update::FileVersionFields{1, 0, 1, 0}));
    EXPECT_FALSE(update::GetFixedFileVersion(L"C:\\no such folder\\x.exe"));
}

TEST(VerifyDownload, RefusesWrongAndDamagedFiles)
{
    TempDir dir;
    const std::wstring text = dir / L"page.exe";
    ASSERT_TRUE(WriteText(text, "<html>502 Bad Gateway</html>"));
    const std::wstring empty = dir / L"empty.exe";
    ASSERT_TRUE(WriteText(empty, ""));

    using Bytes = std::vector<unsigned char>;
    const struct {
        const char* name;
        std::wstring file;
        const wchar_t* reason;
    } cases[] = {
        {"another product", Other(), L"product name \"Tarvel\" is not \"Orvane\""},
        {"an earlier release", Older(), L"version \"1.0.0.9\" is not newer than \"1.0.1.0\""},
        {"the same release", Client(), L"version \"1.0.1.0\" is not newer than \"1.0.1.0\""},
        {"an error page", text, L"not a Windows executable"},
        {"an empty file", empty, L"not a Windows executable"},
        {"a missing file", dir / L"missing.exe", L"cannot be opened"},
        {"cut short", ChangedCopy(dir, Next(), L"short.exe", [](Bytes& b) { b.resize(b.size() * 2 / 3); }),
         L"damaged (truncated)"},
        {"one byte changed",
         ChangedCopy(dir, Next(), L"flipped.exe", [](Bytes& b) { b[b.size() / 2] ^= 0x20; }),
         L"damaged (checksum)"},
        {"no checksum while the client has one",
         ChangedCopy(dir, Next(), L"nosum.exe",
                     [](Bytes& b) { std::fill_n(b.begin() + NtHeaders(b) + 4 + 20 + 64, 4, 0); }),
         L"carries no checksum"},
        {"a 32-bit machine",
         ChangedCopy(dir, Next(), L"x86.exe", [](Bytes& b) {
                         b[NtHeaders(b) + 4] = 0x4C;
                         b[NtHeaders(b) + 5] = 0x01;
                     }),
         L"not an x64 executable"},
        {"a library", ChangedCopy(dir, Next(), L"lib.exe", [](Bytes& b) { b[NtHeaders(b) + 4 + 19] |= 0x20; }),
         L"not an executable program"},
        {"header offset past the end",
         ChangedCopy(dir, Next(), L"far.exe", [](Bytes& b) { b[0x3F] = 0x7F; }), L"not a Windows executable"},
        {"sections past the end",
         ChangedCopy(dir, Next(), L"sections.exe",
                     [](Bytes& b) {
                         // SizeOfRawData of the first section.
                         const size_t section = NtHeaders(b) + 4 + 20 + (b[NtHeaders(b) + 20] | (b[NtHeaders(b) + 21] << 8));
                         std::fill_n(b.begin() + section + 16, 3, 0xFF);
                     }),
         L"damaged (truncated)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring why = update::CheckDownloadedFile(c.file, Client());
        EXPECT_TRUE(Contains(why, c.reason)) << "got: " << testing::PrintToString(why);
    }
}

TEST(VerifyDownload, ComparesVersionsFieldByField)
{
    const struct {
        const wchar_t* candidate;
        const wchar_t* current;
        bool newer;
    } cases[] = {
        {L"1.0.2.0", L"1.0.1.0", true},  {L"1.0.1.0", L"1.0.1.0", false}, {L"1.0.0.9", L"1.0.1.0", false},
        {L"1.0.10.0", L"1.0.9.0", true}, {L"2", L"1.9.9.9", true},        {L"1.0.1", L"1.0.1.0", false},
        {L"1.0.1.0.1", L"1.0.1.0", true}, {L"10.0.0.0", L"9.99.99.99", true},
        {L"1.0.2.0 ", L"1.0.1.0", false}, {L"1..2", L"1.0", false},       {L"", L"1.0", false},
        {L"None VerSion Supprot", L"1.0.1.0", false}, {L"1.0.2.0", L"", false},
        {L"4294967296.0", L"1.0", false}, {L"-1.0", L"0.0", false},       {L"1.0.2.0", L"1.0.1.0x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(update::IsNewerVersion(c.candidate, c.current), c.newer)
            << testing::PrintToString(std::wstring(c.candidate)) << " over "
            << testing::PrintToString(std::wstring(c.current));
}

// --- Signatures ------------------------------------------------------------------

TEST(VerifySignature, ReadsTheSignerOfEachCopy)
{
    const auto a = update::ReadEmbeddedSignature(Signed(L"next-a.exe"));
    const auto a2 = update::ReadEmbeddedSignature(Signed(L"next-a2.exe"));
    const auto b = update::ReadEmbeddedSignature(Signed(L"next-b.exe"));
    const auto current = update::ReadEmbeddedSignature(Signed(L"current-a.exe"));
    ASSERT_EQ(a.state, update::EmbeddedSignature::State::Present);
    ASSERT_EQ(a2.state, update::EmbeddedSignature::State::Present);
    ASSERT_EQ(b.state, update::EmbeddedSignature::State::Present);
    EXPECT_EQ(a.signerCertificate, ReadBytes(Signed(L"a.cer")));
    EXPECT_EQ(a2.signerCertificate, ReadBytes(Signed(L"a2.cer")));
    EXPECT_EQ(b.signerCertificate, ReadBytes(Signed(L"b.cer")));
    EXPECT_EQ(current.signerCertificate, a.signerCertificate);
    // The renewal is another certificate of the same publisher.
    EXPECT_NE(a2.signerCertificate, a.signerCertificate);
    EXPECT_EQ(a.signerSubject, L"CN=Orvane test signer a, O=Orvane test publisher");
    EXPECT_EQ(a2.signerSubject, a.signerSubject);
    EXPECT_EQ(b.signerSubject, L"CN=Orvane test signer b, O=Another test publisher");
    EXPECT_EQ(update::ReadEmbeddedSignature(Next()).state, update::EmbeddedSignature::State::None);

    using S = update::EmbeddedSignature;
    const S none;
    // The same subject spelt differently is another publisher: the text decides.
    S caseChanged = a;
    caseChanged.signerSubject = L"CN=Orvane Test Signer a, O=Orvane test publisher";
    S longName = b;
    longName.signerSubject = L"CN=" + std::wstring(5000, L'x');
    const struct {
        const char* name;
        S download;
        S running;
        std::wstring reason;
    } cases[] = {
        {"same signer", a, current, L""},
        {"renewed certificate of the same publisher", a2, current, L""},
        {"another publisher", b, current,
         L"the file is signed by another publisher: \"CN=Orvane test signer b, O=Another test publisher\""},
        {"a name in other letters", caseChanged, current,
         L"the file is signed by another publisher: \"CN=Orvane Test Signer a, O=Orvane test publisher\""},
        // The name comes from the file: the refusal quotes a bounded part of it.
        {"a very long name", longName, current,
         L"the file is signed by another publisher: \"CN=" + std::wstring(197, L'x') + L"\""},
        {"unsigned download, signed client", none, current, L"the file is not signed"},
        {"unreadable signature", S{S::State::Unreadable, {}, {}}, current, L"the file's signature cannot be read"},
        {"unreadable own signature", a, S{S::State::Unreadable, {}, {}},
         L"the running program's signature cannot be read"},
        {"unsigned client takes a signed download", b, none, L""},
        {"unsigned client takes an unsigned download", none, none, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(update::CompareSigners(c.download, c.running), c.reason);
    }
}

// The throwaway authority stands for a real code-signing authority: its
// certificate goes into this user's Root store for the test and out again.
class TrustedSigners : public testing::Test {
protected:
    void SetUp() override
    {
        m_store = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        ASSERT_NE(m_store, nullptr);
        const std::vector<unsigned char> der = ReadBytes(Signed(L"root.cer"));
        ASSERT_TRUE(::CertAddEncodedCertificateToStore(m_store, X509_ASN_ENCODING, der.data(),
                                                       static_cast<DWORD>(der.size()),
                                                       CERT_STORE_ADD_REPLACE_EXISTING, &m_added));
    }
    void TearDown() override
    {
        if (m_added)
            ::CertDeleteCertificateFromStore(m_added);  // frees the context as well
        if (m_store)
            ::CertCloseStore(m_store, 0);
    }

    HCERTSTORE m_store = nullptr;
    PCCERT_CONTEXT m_added = nullptr;
};

// A copy of a signed file with one byte of its code changed and its PE checksum
// made right again, so that only the signature can tell.
std::wstring TamperedKeepingChecksum(const TempDir& dir, const std::wstring& source)
{
    const std::wstring path = ChangedCopy(dir, source, L"tampered.exe", [](std::vector<unsigned char>& b) {
        const size_t section = NtHeaders(b) + 4 + 20 + (b[NtHeaders(b) + 20] | (b[NtHeaders(b) + 21] << 8));
        const size_t code = b[section + 20] | (b[section + 21] << 8) | (b[section + 22] << 16);
        b[code + 64] ^= 0x01;
        DWORD stored = 0, computed = 0;
        ::CheckSumMappedFile(b.data(), static_cast<DWORD>(b.size()), &stored, &computed);
        std::memcpy(&b[NtHeaders(b) + 4 + 20 + 64], &computed, 4);
    });
    return path;
}

// The whole decision through the real reading and verification: the running
// client unsigned or signed with a, each download unsigned, signed with a, with
// a's renewal a2 (same subject, new key and serial) or with b (another subject).
TEST_F(TrustedSigners, ASignedClientTakesItsPublisherRenewalsIncluded)
{
    const std::wstring unsignedClient = Client(), signedClient = Signed(L"current-a.exe");
    const std::wstring other = L"the file is signed by another publisher: \"CN=Orvane test signer b, O=Another test publisher\"";
    const struct {
        const char* name;
        std::wstring download;
        const wchar_t* fromUnsigned;
        std::wstring fromSigned;
    } cases[] = {
        {"unsigned", Next(), L"", L"the file is not signed"},
        {"the same certificate", Signed(L"next-a.exe"), L"", L""},
        {"a renewed certificate of the same subject", Signed(L"next-a2.exe"), L"", L""},
        {"another subject", Signed(L"next-b.exe"), L"", other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An unsigned client asks nothing of the code signature.
        EXPECT_EQ(update::CheckDownloadedFile(c.download, unsignedClient), c.fromUnsigned);
        EXPECT_EQ(update::CheckDownloadedFile(c.download, signedClient), c.fromSigned);
    }
}

TEST_F(TrustedSigners, TheSignatureMustBeIntact)
{
    TempDir dir;
    const std::wstring tampered = TamperedKeepingChecksum(dir, Signed(L"next-a.exe"));
    ASSERT_EQ(update::CheckX64Image(tampered), L"") << "only the signature may notice";

    EXPECT_EQ(update::VerifyFileSignature(Signed(L"next-a.exe")), ERROR_SUCCESS);
    EXPECT_EQ(update::VerifyFileSignature(Signed(L"next-a2.exe")), ERROR_SUCCESS);
    EXPECT_EQ(update::VerifyFileSignature(tampered), TRUST_E_BAD_DIGEST);
    EXPECT_EQ(update::VerifyFileSignature(Next()), TRUST_E_NOSIGNATURE);
    EXPECT_EQ(update::CheckDownloadedFile(tampered, Signed(L"current-a.exe")),
              L"the file's signature is not valid (0x80096010)");
}

// The system's verdict is an input of the decision. Windows refuses a chain
// that ends in a root it does not trust (CERT_E_UNTRUSTEDROOT, 0x800b0109), an
// expired certificate without a time stamp or a revoked one; Wine 8 accepts a
// file signed under an untrusted root, so those refusals are shown here with
// the verdict Windows gives, not through Wine's.
TEST(VerifySignature, TheSystemsVerdictDecidesLastAndOnlyForTheSamePublisher)
{
    const std::wstring signedClient = Signed(L"current-a.exe");
    const struct {
        const char* name;
        std::wstring download;
        std::wstring running;
        std::optional<LONG> verdict;
        std::wstring reason;
        bool asked;
    } cases[] = {
        {"untrusted root", Signed(L"next-a2.exe"), signedClient, CERT_E_UNTRUSTEDROOT,
         L"the file's signature is not valid (0x800b0109)", true},
        {"expired without a time stamp", Signed(L"next-a.exe"), signedClient, CERT_E_EXPIRED,
         L"the file's signature is not valid (0x800b0101)", true},
        {"revoked", Signed(L"next-a2.exe"), signedClient, CRYPT_E_REVOKED,
         L"the file's signature is not valid (0x80092010)", true},
        {"trusted", Signed(L"next-a2.exe"), signedClient, ERROR_SUCCESS, L"", true},
        // A stop while the verdict is awaited ends the check as a stop.
        {"stopped", Signed(L"next-a.exe"), signedClient, std::nullopt,
         L"the player closed the client during the update", true},
        // Neither a download of another publisher nor an unsigned client asks.
        {"another publisher", Signed(L"next-b.exe"), signedClient, ERROR_SUCCESS,
         L"the file is signed by another publisher: \"CN=Orvane test signer b, O=Another test publisher\"", false},
        {"unsigned client", Signed(L"next-b.exe"), Client(), CERT_E_UNTRUSTEDROOT, L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        const std::wstring why = update::CheckCodeSignature(c.download, c.running, [&](const std::wstring& path) {
            asked = true;
            EXPECT_EQ(path, c.download);
            return c.verdict;
        });
        EXPECT_EQ(why, c.reason);
        EXPECT_EQ(asked, c.asked);
    }
}

// A stop while the system verifies ends the wait within a few polls; the
// verification itself is left to finish on its own thread.
TEST(VerifySignature, AStopEndsTheWaitForTheVerdict)
{
    EXPECT_EQ(update::VerifyFileSignatureUnlessStopped(Signed(L"next-a.exe"), [] { return true; }), std::nullopt);
    int polls = 0;
    EXPECT_EQ(update::VerifyFileSignatureUnlessStopped(Next(), [&] { return ++polls > 100000; }),
              std::optional<LONG>(TRUST_E_NOSIGNATURE));
}

} // namespace
