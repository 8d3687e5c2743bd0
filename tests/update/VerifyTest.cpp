// The checks a downloaded executable must pass before the self-update starts it.
// Arguments: the client, its next release, an earlier release, another
// product's program, the folder with the signed copies and their update
// signatures (tests/update/sign-copies),
// and two small programs with two translations each: the client's own version
// with a second string table whose FileVersion is "1", and a higher build.
#include "support/TestSupport.h"
#include "update/CodeSignature.h"
#include "update/DownloadCheck.h"
#include "update/LogTexts.h"
#include "update/UpdateSignature.h"
#include "update/Verify.h"
#include "update/VersionResource.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// Where the section data that ends last ends: what lies after it (a symbol table
// of an unstripped image) is no part of the image.
size_t EndOfSectionData(const std::vector<unsigned char>& b)
{
    const auto number = [&b](size_t at) {
        return static_cast<size_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24));
    };
    const size_t header = NtHeaders(b) + 4;
    const size_t sections = b[header + 2] | (b[header + 3] << 8);
    const size_t table = header + 20 + (b[header + 16] | (b[header + 17] << 8));
    size_t end = 0;
    for (size_t i = 0; i < sections; ++i) {
        const size_t section = table + i * 40;
        end = std::max(end, number(section + 20) + number(section + 16));  // PointerToRawData + SizeOfRawData
    }
    return end;
}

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
        {"cut short", ChangedCopy(dir, Next(), L"short.exe", [](Bytes& b) { b.resize(EndOfSectionData(b) - 1); }),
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

update::UpdateKey KeyOf(const wchar_t* name)
{
    const std::vector<unsigned char> bytes = ReadBytes(Signed(name));
    const std::optional<update::UpdateKey> key = update::ParseUpdateKey(std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(key) << testing::PrintToString(std::wstring(name));
    return key.value_or(update::UpdateKey{});
}

// The signature file served beside a download, as the updater receives it.
update::FetchedSignature Served(const std::wstring& minisig)
{
    const std::vector<unsigned char> bytes = ReadBytes(Signed(minisig.c_str()));
    return {200, false, std::string(bytes.begin(), bytes.end())};
}

// The update signature's state beside a download.
enum class UpdateSignatureIs { Valid, ByAnotherKey, Damaged, Missing, ForAnotherFile };
const char* const kUpdateSignatureNames[] = {"valid", "by another key", "damaged", "missing", "for another file"};

// The whole decision on a download through the real checks (the update key's,
// then the image's, and the code signature's with the system's verdict): the
// running client unsigned or signed with a; the download unsigned, signed with
// a, with a's renewal a2 (same subject, new key and serial) or with b (another
// subject); its update signature valid, by a key the client does not carry,
// damaged (cut short after its signature line), missing (the server answered
// 404) or that of another download. The update
// key decides first whatever either file's Authenticode state; only a file it
// takes is asked about its publisher, and only by a signed client.
//
// The rows where a signed client takes a download signed with a or a2 rest on
// the system trusting the chain: the throwaway root is in this user's Root store
// for them, and Wine 8 would take them even without it (its WinVerifyTrust
// accepts an untrusted root, which Windows refuses with 0x800b0109). Windows'
// refusals of a chain are shown through the verdict seam in
// VerifySignature.TheSystemsVerdictDecidesLastAndOnlyForTheSamePublisher.
TEST_F(TrustedSigners, TheUpdateKeyDecidesFirstThenASignedClientsPublisher)
{
    using enum UpdateSignatureIs;
    const update::UpdateKey key = KeyOf(L"update.pub");
    const std::wstring otherKey =
        std::wstring(update::logtext::kSignatureOtherKey) + update::KeyIdText(KeyOf(L"other.pub").id) + L")";
    const std::wstring damaged =
        std::wstring(update::logtext::kSignatureDamaged) + update::logtext::kSignaturePartTrusted + L")";
    const std::wstring missing = L"the file has no signature (the server answered 404)";
    const std::wstring otherFile = update::logtext::kSignatureWrongFile;
    const std::wstring notSigned = L"the file is not signed";
    const std::wstring otherPublisher =
        L"the file is signed by another publisher: \"CN=Orvane test signer b, O=Another test publisher\"";
    const std::wstring taken;

    // For another file: another download's update signature. For next-a.exe it
    // is that of next.exe, the same program before its Authenticode signature:
    // the update signature covers the file as served, code signature included.
    const struct {
        const wchar_t* download;
        const wchar_t* anotherFile;
        UpdateSignatureIs signature;
        std::wstring fromUnsigned;
        std::wstring fromSigned;
    } cases[] = {
        {L"next.exe", L"next-a.exe", Valid, taken, notSigned},
        {L"next.exe", L"next-a.exe", ByAnotherKey, otherKey, otherKey},
        {L"next.exe", L"next-a.exe", Damaged, damaged, damaged},
        {L"next.exe", L"next-a.exe", Missing, missing, missing},
        {L"next.exe", L"next-a.exe", ForAnotherFile, otherFile, otherFile},

        {L"next-a.exe", L"next.exe", Valid, taken, taken},
        {L"next-a.exe", L"next.exe", ByAnotherKey, otherKey, otherKey},
        {L"next-a.exe", L"next.exe", Damaged, damaged, damaged},
        {L"next-a.exe", L"next.exe", Missing, missing, missing},
        {L"next-a.exe", L"next.exe", ForAnotherFile, otherFile, otherFile},

        {L"next-a2.exe", L"next-b.exe", Valid, taken, taken},
        {L"next-a2.exe", L"next-b.exe", ByAnotherKey, otherKey, otherKey},
        {L"next-a2.exe", L"next-b.exe", Damaged, damaged, damaged},
        {L"next-a2.exe", L"next-b.exe", Missing, missing, missing},
        {L"next-a2.exe", L"next-b.exe", ForAnotherFile, otherFile, otherFile},

        {L"next-b.exe", L"next.exe", Valid, taken, otherPublisher},
        {L"next-b.exe", L"next.exe", ByAnotherKey, otherKey, otherKey},
        {L"next-b.exe", L"next.exe", Damaged, damaged, damaged},
        {L"next-b.exe", L"next.exe", Missing, missing, missing},
        {L"next-b.exe", L"next.exe", ForAnotherFile, otherFile, otherFile},
    };
    const std::wstring unsignedClient = Client(), signedClient = Signed(L"current-a.exe");
    for (const auto& c : cases) {
        const std::wstring download = c.download;
        update::FetchedSignature signature;
        switch (c.signature) {
        case Valid: signature = Served(download + L".minisig"); break;
        case ByAnotherKey: signature = Served(download + L".other.minisig"); break;
        case Damaged: {
            signature = Served(download + L".minisig");
            const size_t secondLineEnd = signature.bytes.find('\n', signature.bytes.find('\n') + 1);
            ASSERT_NE(secondLineEnd, std::string::npos);
            signature.bytes.resize(secondLineEnd + 1);
            break;
        }
        case Missing: signature = {404, false, "<html>404 Not Found</html>"}; break;
        case ForAnotherFile: signature = Served(std::wstring(c.anotherFile) + L".minisig"); break;
        }
        const struct {
            const char* name;
            const std::wstring& running;
            const std::wstring& verdict;
        } clients[] = {{"unsigned client", unsignedClient, c.fromUnsigned},
                       {"client signed with a", signedClient, c.fromSigned}};
        for (const auto& client : clients) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(download) << ", update signature "
                                            << kUpdateSignatureNames[static_cast<int>(c.signature)] << ", "
                                            << client.name);
            std::wstring verifiedBy;
            EXPECT_EQ(update::CheckUpdateFile(Signed(c.download), signature, client.running, {key}, {},
                                              [&](const std::wstring& id) { verifiedBy = id; }),
                      client.verdict);
            // The key's id is reported for a valid update signature, before the
            // other checks; a refused one stops the decision there.
            EXPECT_EQ(verifiedBy, c.signature == Valid ? update::KeyIdText(key.id) : L"");
        }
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
// the verdict Windows gives, not through Wine's. Wine has no revocation servers
// either: the outcomes of a revocation check (revoked, or unknown because the
// servers cannot be reached) come through the same seam, with the statuses
// WinVerifyTrust documents for them. An unknown status is asked about again
// without revocation, and only a chain sound in every other way takes the file.
TEST(VerifySignature, TheSystemsVerdictDecidesLastAndOnlyForTheSamePublisher)
{
    using update::Revocation;
    const std::wstring signedClient = Signed(L"current-a.exe");
    const std::wstring revocationUnknown =
        L"Update file certificate's revocation could not be checked, taken on the update key's signature (";
    const struct {
        const char* name;
        std::wstring download;
        std::wstring running;
        std::optional<LONG> verdict;  // with revocation checked
        std::optional<LONG> withoutRevocation;  // asked only after an unknown revocation
        std::wstring reason;
        std::vector<Revocation> asked;
        std::wstring notice;
        bool fileRefused;  // the refusal is the file's own, remembered
    } cases[] = {
        {"untrusted root", Signed(L"next-a2.exe"), signedClient, CERT_E_UNTRUSTEDROOT, {},
         L"the file's signature is not valid (0x800b0109)", {Revocation::Checked}, L"", false},
        {"expired without a time stamp", Signed(L"next-a.exe"), signedClient, CERT_E_EXPIRED, {},
         L"the file's signature is not valid (0x800b0101)", {Revocation::Checked}, L"", false},
        {"revoked (CRYPT_E_REVOKED)", Signed(L"next-a2.exe"), signedClient, CRYPT_E_REVOKED, {},
         L"the file's certificate has been revoked (0x80092010)", {Revocation::Checked}, L"", true},
        {"revoked (CERT_E_REVOKED)", Signed(L"next-a2.exe"), signedClient, CERT_E_REVOKED, {},
         L"the file's certificate has been revoked (0x800b010c)", {Revocation::Checked}, L"", true},
        {"revocation servers offline, chain sound", Signed(L"next-a2.exe"), signedClient, CRYPT_E_REVOCATION_OFFLINE,
         ERROR_SUCCESS, L"", {Revocation::Checked, Revocation::NotChecked}, revocationUnknown + L"0x80092013)",
         false},
        {"revocation check failed, chain sound", Signed(L"next-a2.exe"), signedClient, CERT_E_REVOCATION_FAILURE,
         ERROR_SUCCESS, L"", {Revocation::Checked, Revocation::NotChecked}, revocationUnknown + L"0x800b010e)",
         false},
        {"no revocation information, chain sound", Signed(L"next-a2.exe"), signedClient,
         CRYPT_E_NO_REVOCATION_CHECK, ERROR_SUCCESS, L"", {Revocation::Checked, Revocation::NotChecked},
         revocationUnknown + L"0x80092012)", false},
        {"revocation unknown, root untrusted", Signed(L"next-a2.exe"), signedClient, CERT_E_REVOCATION_FAILURE,
         CERT_E_UNTRUSTEDROOT, L"the file's signature is not valid (0x800b0109)",
         {Revocation::Checked, Revocation::NotChecked}, L"", false},
        {"revocation unknown, then stopped", Signed(L"next-a2.exe"), signedClient, CRYPT_E_REVOCATION_OFFLINE,
         std::nullopt, L"the player closed the client during the update",
         {Revocation::Checked, Revocation::NotChecked}, L"", false},
        {"trusted", Signed(L"next-a2.exe"), signedClient, ERROR_SUCCESS, {}, L"", {Revocation::Checked}, L"", false},
        // A stop while the verdict is awaited ends the check as a stop.
        {"stopped", Signed(L"next-a.exe"), signedClient, std::nullopt, {},
         L"the player closed the client during the update", {Revocation::Checked}, L"", false},
        // Neither a download of another publisher nor an unsigned client asks.
        {"another publisher", Signed(L"next-b.exe"), signedClient, ERROR_SUCCESS, {},
         L"the file is signed by another publisher: \"CN=Orvane test signer b, O=Another test publisher\"", {}, L"",
         true},
        {"unsigned client", Signed(L"next-b.exe"), Client(), CERT_E_UNTRUSTEDROOT, {}, L"", {}, L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Revocation> asked;
        std::wstring notice;
        const std::wstring why = update::CheckCodeSignature(
            c.download, c.running,
            [&](const std::wstring& path, Revocation revocation) {
                asked.push_back(revocation);
                EXPECT_EQ(path, c.download);
                return revocation == Revocation::Checked ? c.verdict : c.withoutRevocation;
            },
            &notice);
        EXPECT_EQ(why, c.reason);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(update::IsRefusalOfTheFile(why), c.fileRefused);
    }
}

// Which refusals the client remembers: those that a second download of the
// same bytes would meet again, and none that the machine, the network or a
// stop may change.
TEST(VerifySignature, OnlyTheFilesOwnFaultsAreRemembered)
{
    const struct {
        std::wstring why;
        bool fileRefused;
    } cases[] = {
        {L"the version \"1.0.0.9\" is not newer than \"1.0.1.0\"", true},
        {L"the product name \"Tarvel\" is not \"Orvane\"", true},
        {L"not a Windows executable", true},
        {L"the image is damaged (checksum)", true},
        {L"the image carries no checksum", true},
        {L"the file is not signed", true},
        {L"the file's signature cannot be read", true},
        {L"the file cannot be opened", false},
        {L"the file cannot be read", false},
        {L"the running program's signature cannot be read", false},
        {L"the player closed the client during the update", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.why));
        EXPECT_EQ(update::IsRefusalOfTheFile(c.why), c.fileRefused);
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
