// Bad input in the store of the refused download ("res\update.refused"): whatever
// the file holds (cut, damaged, too large, another encoding, extra lines), a read
// gives no entry or an entry of one bounded line each, which writes back as it
// read; entries that cannot be kept are not written. No entry only costs the
// client one download more.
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

// `text` as the file's UTF-16 little-endian bytes.
Bytes Utf16(const std::wstring& text)
{
    Bytes bytes(text.size() * 2);
    std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

// What the client writes for an entry.
Bytes Stored(const std::wstring& url, const std::wstring& reason)
{
    return Utf16(L"\xFEFF" + url + L"\r\n" + reason + L"\r\n");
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
            EXPECT_TRUE(again && again->url == entry->url && again->reason == entry->reason);
        }
        return entry;
    }

    TempDir m_dir;
    const std::wstring m_path = client::RefusedUpdatePathFor(m_dir.Path() + L"\\");
};

TEST_F(BadRefusedStore, WhatIsWrittenIsReadBackAndWhatCannotBeKeptIsNot)
{
    EXPECT_FALSE(update::ReadRefusedDownload(m_path)) << "no file, no entry";
    ASSERT_TRUE(update::WriteRefusedDownload(m_path, {kUrl, kReason}));
    EXPECT_EQ(ReadBytes(m_path), Stored(kUrl, kReason));

    // The reason holds text from the file (a product name): its line breaks are
    // kept as the log's escapes, and a long one is cut.
    ASSERT_TRUE(update::WriteRefusedDownload(m_path, {kUrl, L"the product name \"a\r\nb\" is not"}));
    auto entry = update::ReadRefusedDownload(m_path);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->reason, L"the product name \"a\\r\\nb\" is not");
    ASSERT_TRUE(update::WriteRefusedDownload(m_path, {kUrl, std::wstring(5000, L'r')}));
    entry = update::ReadRefusedDownload(m_path);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->reason, std::wstring(update::kMaxRememberedReason, L'r'));

    // An address that cannot be one line of the file, or is longer than any
    // download gets, is not kept, and the entry before stays.
    for (const std::wstring& url : {std::wstring(), kUrl + L"\r\n", kUrl + L"\x01", std::wstring(5000, L'u')}) {
        SCOPED_TRACE(Show(url));
        EXPECT_FALSE(update::WriteRefusedDownload(m_path, {url, kReason}));
        EXPECT_EQ(update::ReadRefusedDownload(m_path)->reason, std::wstring(update::kMaxRememberedReason, L'r'));
    }
}

TEST_F(BadRefusedStore, NastyFilesReadAsNoEntry)
{
    const Bytes good = Stored(kUrl, kReason);
    const std::string utf8 = "\xEF\xBB\xBFhttp://x/\r\nwhy\r\n";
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
        {"no byte-order mark", Utf16(kUrl + L"\r\n" + kReason + L"\r\n")},
        {"big-endian mark", Utf16(L"\xFFFE" + kUrl + L"\r\n" + kReason + L"\r\n")},
        {"UTF-8", Bytes(utf8.begin(), utf8.end())},
        {"an odd number of bytes", odd},
        {"cut before the last line end", Bytes(good.begin(), good.end() - 2)},
        {"cut in the address", Bytes(good.begin(), good.begin() + 20)},
        {"the address alone", Utf16(L"\xFEFF" + kUrl + L"\r\n")},
        {"three lines", Utf16(L"\xFEFF" + kUrl + L"\r\n" + kReason + L"\r\nmore\r\n")},
        {"an empty address", Stored(L"", kReason)},
        {"line feeds only", Utf16(L"\xFEFF" + kUrl + L"\n" + kReason + L"\n")},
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
            std::wstring text = L"\xFEFF" + kUrl + L"\r\n" + kReason + L"\r\n";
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
