// Bad input in the store of the refused download ("res\update.refused"): whatever
// the file holds (cut, damaged, too large, another encoding, extra lines), a read
// gives no entry or an entry of one bounded line each, which writes back as it
// read; entries that cannot be kept are not written. No entry only costs the
// client one check more.
#include "badinput/BadInput.h"
#include "client/Places.h"
#include "support/TestSupport.h"
#include "update/RefusedDownload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace badinput;
using namespace testing_support;

namespace {

const std::wstring kUrl = L"http://127.0.0.1:18690/client/download/orvane-next.exe";
const std::wstring kReason = L"the product name \"Tarvel\" is not \"Orvane\"";
const std::wstring kSha = L"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
const std::wstring kEtag = L"\"5000-1700000000\"";
const std::wstring kModified = L"Tue, 14 Nov 2023 22:13:20 GMT";

// `text` as the file's UTF-16 little-endian bytes.
Bytes Utf16(const std::wstring& text)
{
    Bytes bytes(text.size() * 2);
    std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

// The file's lines for an entry.
std::wstring Lines(const std::wstring& url, const std::wstring& reason, const std::wstring& sha = kSha,
                   const std::wstring& etag = kEtag, const std::wstring& modified = kModified)
{
    return L"\xFEFF" + url + L"\r\n" + sha + L"\r\n" + etag + L"\r\n" + modified + L"\r\n" + reason + L"\r\n";
}

// What the client writes for an entry.
Bytes Stored(const std::wstring& url, const std::wstring& reason, const std::wstring& sha = kSha,
             const std::wstring& etag = kEtag, const std::wstring& modified = kModified)
{
    return Utf16(Lines(url, reason, sha, etag, modified));
}

update::RefusedDownload Entry(const std::wstring& url, const std::wstring& reason)
{
    return {url, kSha, kEtag, kModified, reason};
}

bool IsControl(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

class BadRefusedStore : public testing::Test {
protected:
    void SetUp() override
    {
        ::CreateDirectoryW((m_dir.Path() + L"\\res").c_str(), nullptr);
    }

    // Reads `file` as the store; checks what any entry read must be.
    std::optional<update::RefusedDownload> ReadBack(const Bytes& file)
    {
        EXPECT_TRUE(WriteBytes(m_path, file.data(), file.size()));
        const auto entry = update::ReadRefusedDownload(m_path);
        if (entry) {
            EXPECT_FALSE(entry->url.empty());
            EXPECT_LE(entry->url.size(), update::kMaxRememberedUrl);
            EXPECT_LE(entry->reason.size(), update::kMaxRememberedReason);
            EXPECT_TRUE(std::none_of(entry->url.begin(), entry->url.end(), IsControl));
            EXPECT_TRUE(std::none_of(entry->reason.begin(), entry->reason.end(), IsControl));
            // What was read writes back as the same entry.
            EXPECT_TRUE(update::WriteRefusedDownload(m_path, *entry));
            const auto again = update::ReadRefusedDownload(m_path);
            EXPECT_TRUE(again && again->url == entry->url && again->sha256 == entry->sha256 &&
                        again->etag == entry->etag && again->lastModified == entry->lastModified &&
                        again->reason == entry->reason);
        }
        return entry;
    }

    TempDir m_dir;
    const std::wstring m_path = client::RefusedUpdatePathFor(m_dir.Path() + L"\\");
};

TEST_F(BadRefusedStore, WhatIsWrittenIsReadBackAndWhatCannotBeKeptIsNot)
{
    EXPECT_FALSE(update::ReadRefusedDownload(m_path)) << "no file, no entry";
    ASSERT_TRUE(update::WriteRefusedDownload(m_path, Entry(kUrl, kReason)));
    EXPECT_EQ(ReadBytes(m_path), Stored(kUrl, kReason));
    // A server that sends no validators leaves their lines empty.
    ASSERT_TRUE(update::WriteRefusedDownload(m_path, {kUrl, kSha, L"", L"", kReason}));
    EXPECT_EQ(ReadBytes(m_path), Stored(kUrl, kReason, kSha, L"", L""));
    // A validator that could not go back into a request header is kept as none.
    ASSERT_TRUE(update::WriteRefusedDownload(m_path, {kUrl, kSha, L"\"a\r\nX-Evil: 1\"", std::wstring(300, L'm'), kReason}));
    EXPECT_EQ(ReadBytes(m_path), Stored(kUrl, kReason, kSha, L"", L""));

    // The reason holds text from the file (a product name): its line breaks are
    // kept as the log's escapes, and a long one is cut.
    ASSERT_TRUE(update::WriteRefusedDownload(m_path, Entry(kUrl, L"the product name \"a\r\nb\" is not")));
    auto entry = update::ReadRefusedDownload(m_path);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->reason, L"the product name \"a\\r\\nb\" is not");
    ASSERT_TRUE(update::WriteRefusedDownload(m_path, Entry(kUrl, std::wstring(5000, L'r'))));
    entry = update::ReadRefusedDownload(m_path);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->reason, std::wstring(update::kMaxRememberedReason, L'r'));

    // An address that cannot be one line of the file, or is longer than any
    // download gets, is not kept, and the entry before stays.
    for (const std::wstring& url : {std::wstring(), kUrl + L"\r\n", kUrl + L"\x01", std::wstring(5000, L'u')}) {
        SCOPED_TRACE(Show(url));
        EXPECT_FALSE(update::WriteRefusedDownload(m_path, Entry(url, kReason)));
        EXPECT_EQ(update::ReadRefusedDownload(m_path)->reason, std::wstring(update::kMaxRememberedReason, L'r'));
    }
    // Nor is an entry without the file's SHA-256.
    for (const std::wstring& sha : {std::wstring(), kSha.substr(1), L"X" + kSha.substr(1)}) {
        SCOPED_TRACE(Show(sha));
        EXPECT_FALSE(update::WriteRefusedDownload(m_path, {kUrl, sha, kEtag, kModified, kReason}));
    }
}

// The validators go back to the server as the request's conditions, only those
// the entry has.
TEST_F(BadRefusedStore, TheValidatorsBecomeTheConditionsOfTheNextRequest)
{
    const struct {
        std::wstring etag, modified, headers;
    } cases[] = {
        {kEtag, kModified, L"If-None-Match: " + kEtag + L"\r\nIf-Modified-Since: " + kModified + L"\r\n"},
        {kEtag, L"", L"If-None-Match: " + kEtag + L"\r\n"},
        {L"", kModified, L"If-Modified-Since: " + kModified + L"\r\n"},
        {L"", L"", L""},
        {L"\"a\"\r\nX-Evil: 1", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.etag + L"|" + c.modified));
        EXPECT_EQ(update::ConditionalHeaders({kUrl, kSha, c.etag, c.modified, kReason}), c.headers);
    }
}

TEST_F(BadRefusedStore, NastyFilesReadAsNoEntry)
{
    const Bytes good = Stored(kUrl, kReason);
    const std::string utf8 = "\xEF\xBB\xBFhttp://x/\r\n" + std::string(64, 'a') + "\r\n\r\n\r\nwhy\r\n";
    Bytes odd = good;
    odd.push_back('x');
    Bytes huge = Stored(kUrl, kReason);
    huge.resize(8 << 20, 'A');
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"byte-order mark only", Utf16(L"\xFEFF")},
        {"no byte-order mark", Utf16(Lines(kUrl, kReason).substr(1))},
        {"big-endian mark", Utf16(L"\xFFFE" + Lines(kUrl, kReason).substr(1))},
        // What an earlier client wrote: the address and the reason alone.
        {"the address and the reason only", Utf16(L"\xFEFF" + kUrl + L"\r\n" + kReason + L"\r\n")},
        {"UTF-8", Bytes(utf8.begin(), utf8.end())},
        {"an odd number of bytes", odd},
        {"cut before the last line end", Bytes(good.begin(), good.end() - 2)},
        {"cut in the address", Bytes(good.begin(), good.begin() + 20)},
        {"the address alone", Utf16(L"\xFEFF" + kUrl + L"\r\n")},
        {"six lines", Utf16(Lines(kUrl, kReason) + L"more\r\n")},
        {"an empty address", Stored(L"", kReason)},
        {"line feeds only", Utf16(L"\xFEFF" + kUrl + L"\n" + kSha + L"\n" + kEtag + L"\n" + kModified + L"\n" + kReason + L"\n")},
        {"an empty SHA-256", Stored(kUrl, kReason, L"")},
        {"a SHA-256 in capitals", Stored(kUrl, kReason, L"9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08")},
        {"a SHA-256 one digit short", Stored(kUrl, kReason, kSha.substr(1))},
        {"a validator with a character beyond ASCII", Stored(kUrl, kReason, kSha, L"\"\x00E9\"")},
        {"a validator over the bound", Stored(kUrl, kReason, kSha, kEtag, std::wstring(update::kMaxRememberedValidator + 1, L'm'))},
        {"a NUL in the address", Stored(kUrl + std::wstring(1, L'\0') + L"x", kReason)},
        {"a control character in the reason", Stored(kUrl, kReason + L"\x1B")},
        {"an address over the bound", Stored(std::wstring(update::kMaxRememberedUrl + 1, L'u'), kReason)},
        {"a reason over the bound", Stored(kUrl, std::wstring(update::kMaxRememberedReason + 1, L'r'))},
        {"eight megabytes", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadBack(c.file));
    }
    // The bounds themselves are kept.
    EXPECT_TRUE(ReadBack(Stored(std::wstring(update::kMaxRememberedUrl, L'u'),
                                std::wstring(update::kMaxRememberedReason, L'r'))));
    Record("refused stores (table)", std::size(cases));
}

TEST_F(BadRefusedStore, RandomFilesGiveNoEntryOrABoundedOne)
{
    Random random("refused stores");
    const Bytes good = Stored(kUrl, kReason);
    const size_t count = Count(300);
    for (size_t n = 0; n < count; ++n) {
        Bytes file = good;
        if (random.OneIn(6)) {
            file.resize(random.Length(200, 40000));
            for (unsigned char& b : file)
                b = random.Byte();
        } else {
            std::wstring text = Lines(kUrl, kReason);
            random.Mutate(text, {L"\r\n", L"\n", L"\r", L"\xFEFF", std::wstring(1, L'\0'), std::wstring(4100, L'u')});
            file = Utf16(text);
            if (random.OneIn(4))
                random.Mutate(file);
        }
        SCOPED_TRACE("input " + std::to_string(n) + ": " + Show(file));
        ReadBack(file);
        if (HasFailure())
            return;
    }
    Record("refused stores", count);
}

} // namespace
