// The checks a downloaded executable must pass before the self-update starts it.
// Arguments: the client, its next release, an earlier release, another
// product's program, the folder with the signed copies (tests/update/sign-copies),
// and two small programs with two translations each: the client's own version
// with a second string table whose FileVersion is "1", and a higher build.
#include "support/TestSupport.h"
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
    const auto b = update::ReadEmbeddedSignature(Signed(L"next-b.exe"));
    const auto current = update::ReadEmbeddedSignature(Signed(L"current-a.exe"));
    ASSERT_EQ(a.state, update::EmbeddedSignature::State::Present);
    ASSERT_EQ(b.state, update::EmbeddedSignature::State::Present);
    EXPECT_EQ(a.signerCertificate, ReadBytes(Signed(L"a.cer")));
    EXPECT_EQ(b.signerCertificate, ReadBytes(Signed(L"b.cer")));
    EXPECT_EQ(current.signerCertificate, a.signerCertificate);
    EXPECT_EQ(update::ReadEmbeddedSignature(Next()).state, update::EmbeddedSignature::State::None);

    using S = update::EmbeddedSignature;
    const S none;
    const struct {
        const char* name;
        S download;
        S running;
        const wchar_t* reason;
    } cases[] = {
        {"same signer", a, current, L""},
        {"another signer", b, current, L"signed by another certificate"},
        {"unsigned download, signed client", none, current, L"not signed"},
        {"unreadable signature", S{S::State::Unreadable, {}}, current, L"cannot be read"},
        {"unsigned client takes a signed download", b, none, L""},
        {"unsigned client takes an unsigned download", none, none, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring why = update::CompareSigners(c.download, c.running);
        if (*c.reason == L'\0')
            EXPECT_EQ(why, L"");
        else
            EXPECT_TRUE(Contains(why, c.reason)) << "got: " << testing::PrintToString(why);
    }
}

// The throwaway signers stand for a real code-signing authority: their
// certificates go into this user's Root store for the test and out again.
class TrustedSigners : public testing::Test {
protected:
    void SetUp() override
    {
        m_store = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        ASSERT_NE(m_store, nullptr);
        for (const wchar_t* name : {L"a.cer", L"b.cer"}) {
            const std::vector<unsigned char> der = ReadBytes(Signed(name));
            PCCERT_CONTEXT added = nullptr;
            ASSERT_TRUE(::CertAddEncodedCertificateToStore(m_store, X509_ASN_ENCODING, der.data(),
                                                           static_cast<DWORD>(der.size()),
                                                           CERT_STORE_ADD_REPLACE_EXISTING, &added));
            m_added.push_back(added);
        }
    }
    void TearDown() override
    {
        for (PCCERT_CONTEXT c : m_added)
            ::CertDeleteCertificateFromStore(c);  // frees the context as well
        if (m_store)
            ::CertCloseStore(m_store, 0);
    }

    HCERTSTORE m_store = nullptr;
    std::vector<PCCERT_CONTEXT> m_added;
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

TEST_F(TrustedSigners, TheSignatureMustBeIntactAndFromTheSameSigner)
{
    TempDir dir;
    const std::wstring tampered = TamperedKeepingChecksum(dir, Signed(L"next-a.exe"));
    ASSERT_EQ(update::CheckX64Image(tampered), L"") << "only the signature may notice";

    EXPECT_EQ(update::VerifyFileSignature(Signed(L"next-a.exe")), ERROR_SUCCESS);
    EXPECT_EQ(update::VerifyFileSignature(tampered), TRUST_E_BAD_DIGEST);
    EXPECT_EQ(update::VerifyFileSignature(Next()), TRUST_E_NOSIGNATURE);

    const std::wstring client = Signed(L"current-a.exe");
    EXPECT_EQ(update::CheckDownloadedFile(Signed(L"next-a.exe"), client), L"");
    EXPECT_TRUE(Contains(update::CheckDownloadedFile(tampered, client), L"signature is not valid (0x80096010)"));
    EXPECT_TRUE(Contains(update::CheckDownloadedFile(Signed(L"next-b.exe"), client), L"another certificate"));
    EXPECT_TRUE(Contains(update::CheckDownloadedFile(Next(), client), L"not signed"));
    // An unsigned client takes a signed release of its product.
    EXPECT_EQ(update::CheckDownloadedFile(Signed(L"next-b.exe"), Client()), L"");
}

} // namespace
