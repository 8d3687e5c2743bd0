// Bad input in the archive resource: damaged copies of the built-in archive
// (cut short, bytes flipped, sizes and checksums that lie, huge declared sizes,
// directories that point anywhere) read by the archive reader and unpacked as
// the installation unpacks them. Whatever the archive holds: no file is written
// that is not a whole, checked item, nothing lands outside the resource folder,
// the player's settings survive and the marker is written.
#include "badinput/BadInput.h"
#include "client/Places.h"
#include "client/Settings.h"
#include "install/Unpack.h"
#include "install/ZipReader.h"
#include "resource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <zlib.h>

#include <set>

using namespace badinput;
using namespace testing_support;

namespace {

// Copies the archive resource into a fresh vector, so each test can damage its own copy while the
// resource itself stays unchanged.
Bytes BuiltInArchive()
{
    const install::ResourceBytes archive = install::FindZipResource(nullptr, IDR_RES_ZIP);
    const auto* bytes = static_cast<const unsigned char*>(archive.data);
    return Bytes(bytes, bytes + archive.size);
}

// The items of the built-in archive, extracted once by the reader: every file a
// damaged archive gives must be one of them, whole.
const std::vector<Bytes>& OriginalItems()
{
    // The static is built once, on first use, and later calls reuse it. Each item is extracted
    // under the same name "item" and read back before the next extraction overwrites it. Items the
    // reader refuses are skipped. If Open fails, the list stays empty.
    static const std::vector<Bytes> items = [] {
        std::vector<Bytes> found;
        const Bytes archive = BuiltInArchive();
        install::MemoryZip zip;
        TempDir dir;
        // With an empty list, IsOriginalItem accepts nothing, so every later extraction would
        // count as wrong. The first test asserts two items to catch this up front.
        if (zip.Open(archive.data(), archive.size())) {
            zip.SetExtractFolder(dir.Path());
            for (size_t i = 0; i < zip.Count(); ++i)
                if (zip.Extract(i, L"item"))
                    found.push_back(ReadBytes(dir / L"item"));
        }
        return found;
    }();
    return items;
}

// Compares whole contents, so a file that is only a prefix or a longer copy of an item does not
// match.
bool IsOriginalItem(const Bytes& bytes)
{
    for (const Bytes& item : OriginalItems())
        if (item == bytes)
            return true;
    return false;
}

// Names of the files below `folder`, relative to it.
std::set<std::wstring> FilesBelow(const std::wstring& folder, const std::wstring& prefix = {})
{
    // Recurses with a growing prefix, so a file two folders down comes back as "a\\b\\x.ini". A
    // folder that cannot be searched gives an empty set.
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        // Skipping these two entries keeps the recursion from revisiting the same folder or its
        // parent forever.
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            for (const std::wstring& inner : FilesBelow(folder + L"\\" + name, prefix + name + L"\\"))
                names.insert(inner);
        } else {
            names.insert(prefix + name);
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

// Little-endian fields of the archive, for the lies the table tells.
struct ZipLayout {
    // Offsets are byte positions in the archive. endRecord stays 0 when Layout finds no end
    // record.
    size_t endRecord = 0;                 // the end-of-central-directory record
    std::vector<size_t> centralEntries;   // each central directory entry
    std::vector<size_t> localHeaders;     // each item's local header
};

// The top byte is widened before the shift by 24: as a promoted int, a byte of 0x80 or more would
// overflow. For example, bytes 50 4B 05 06 read as 0x06054B50.
std::uint32_t Read32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24; }
std::uint16_t Read16(const Bytes& b, size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }
// Stores the lowest byte first, the mirror of Read32.
void Write32(Bytes& b, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void Write16(Bytes& b, size_t at, std::uint16_t v)
{
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// Scans backwards from 22 bytes before the end, the smallest end record, for its marker. The
// archive must hold at least 22 bytes. Offset 0 is tested before the loop stops, and the unsigned
// index never goes below zero.
ZipLayout Layout(const Bytes& zip)
{
    ZipLayout layout;
    for (size_t at = zip.size() - 22;; --at) {
        if (Read32(zip, at) == 0x06054b50) {
            layout.endRecord = at;
            break;
        }
        if (at == 0)
            return layout;
    }
    // The end record holds the directory's start at offset 16 and its entry count at offset 10.
    size_t entry = Read32(zip, layout.endRecord + 16);
    for (int i = 0; i < Read16(zip, layout.endRecord + 10); ++i) {
        layout.centralEntries.push_back(entry);
        // Each central entry keeps its item's local header offset at offset 42.
        layout.localHeaders.push_back(Read32(zip, entry + 42));
        // An entry is 46 fixed bytes plus the name, extra and comment lengths stored at offsets
        // 28, 30 and 32. With an 8-byte name and nothing else, the next entry starts 54 bytes on.
        entry += 46 + Read16(zip, entry + 28) + Read16(zip, entry + 30) + Read16(zip, entry + 32);
    }
    return layout;
}

// An archive of one item whose bytes are `data` as they stand (compressed and
// plain sizes alike), stated to be of `method`, with the checksum `crc`.
Bytes OneItemArchive(const Bytes& data, std::uint16_t method, std::uint32_t crc)
{
    // Fields that are not written (flags, time, extra length, comment length, the central entry's
    // local header offset) stay zero. The zero offset is correct because the local header starts
    // at byte 0.
    const std::string name = "item.ini";
    const auto size = static_cast<std::uint32_t>(data.size());
    Bytes zip(30);
    // Both sizes equal data.size(), so a method-0 item is the data exactly as given.
    Write32(zip, 0, 0x04034b50);
    Write16(zip, 4, 20);
    Write16(zip, 8, method);
    Write32(zip, 14, crc);
    Write32(zip, 18, size);
    Write32(zip, 22, size);
    Write16(zip, 26, static_cast<std::uint16_t>(name.size()));
    zip.insert(zip.end(), name.begin(), name.end());
    zip.insert(zip.end(), data.begin(), data.end());
    // For 100 bytes of data, the central entry starts at 30 + 8 + 100 = 138, the end record at 138
    // + 54 = 192, and the archive is 214 bytes.
    const size_t central = zip.size();
    zip.resize(central + 46);
    Write32(zip, central, 0x02014b50);
    Write16(zip, central + 4, 20);
    Write16(zip, central + 6, 20);
    Write16(zip, central + 10, method);
    Write32(zip, central + 16, crc);
    Write32(zip, central + 20, size);
    Write32(zip, central + 24, size);
    Write16(zip, central + 28, static_cast<std::uint16_t>(name.size()));
    zip.insert(zip.end(), name.begin(), name.end());
    const size_t end = zip.size();
    zip.resize(end + 22);
    Write32(zip, end, 0x06054b50);
    // Entries on this disk (offset 8) and in total (offset 10) are both 1. The directory size and
    // start follow.
    Write16(zip, end + 8, 1);
    Write16(zip, end + 10, 1);
    Write32(zip, end + 12, static_cast<std::uint32_t>(end - central));
    Write32(zip, end + 16, static_cast<std::uint32_t>(central));
    return zip;
}

std::uint32_t Crc(const Bytes& data) { return static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))); }

// Brings stored names in line with FilesBelow's backslash-separated names, so the written set can
// be compared with the folder contents.
std::wstring WithBackslashes(std::wstring name)
{
    for (wchar_t& c : name)
        if (c == L'/')
            c = L'\\';
    return name;
}

// What one damaged archive did in the reader; checked against the rules above.
void CheckReader(const Bytes& zipBytes, const std::wstring& folder)
{
    // A refused archive must also report no items.
    install::MemoryZip zip;
    if (!zip.Open(zipBytes.data(), zipBytes.size())) {
        ASSERT_EQ(zip.Count(), 0u);
        return;
    }
    // Every central directory entry takes at least 46 bytes.
    ASSERT_LE(zip.Count(), zipBytes.size() / 46);
    zip.SetExtractFolder(folder);
    std::set<std::wstring> written;
    // The cap of 64 bounds the work per input, since Count can reach size / 46.
    for (size_t i = 0; i < zip.Count() && i < 64; ++i) {
        const std::wstring stored = zip.Name(i);
        // Extracting under the archive's own name may succeed only for names IsSafeArchiveName
        // accepts.
        if (zip.Extract(i, stored)) {
            ASSERT_TRUE(install::IsSafeArchiveName(stored)) << Show(stored);
            written.insert(WithBackslashes(stored));
        }
        // A target name no archive of ours holds (U+263A in front).
        const std::wstring target = L"\x263Aitem" + std::to_wstring(i);
        const bool ok = zip.Extract(i, target);
        const Bytes got = ReadBytes(folder + L"\\" + target);
        if (ok) {
            // Any success must produce a byte-for-byte copy of one of the two original items.
            ASSERT_TRUE(IsOriginalItem(got)) << "item " << i << " extracted as " << got.size()
                                             << " bytes of something else";
            written.insert(target);
        } else {
            // A refusal must leave nothing at the target path, not even an empty or partial file.
            ASSERT_EQ(::GetFileAttributesW((folder + L"\\" + target).c_str()), INVALID_FILE_ATTRIBUTES)
                << "a refused item left a file";
        }
        // A target that climbs out of the folder is refused for every item, damaged or not.
        ASSERT_FALSE(zip.Extract(i, L"..\\outside" + std::to_wstring(i)));
    }
    // Nothing else appeared in the folder, and every file is a whole item.
    for (const std::wstring& name : FilesBelow(folder)) {
        ASSERT_TRUE(written.count(name)) << Show(name);
        ASSERT_TRUE(IsOriginalItem(ReadBytes(folder + L"\\" + name))) << Show(name);
    }
}

// Pieces Mutate may splice in: the record markers Layout and OneItemArchive write, all-ones and
// all-zero fields, path characters, and a 600-byte run.
const std::vector<std::string> kZipPieces = {
    std::string("PK\x01\x02", 4), std::string("PK\x03\x04", 4), std::string("PK\x05\x06", 4),
    std::string("PK\x06\x06", 4), std::string("PK\x06\x07", 4), std::string("\xff\xff\xff\xff", 4),
    std::string("\0\0\0\0", 4), std::string("\xff\xff", 2), "../", "/", ":", std::string(600, 'n'),
};

TEST(BadArchives, RandomDamageNeverGivesAWrongFile)
{
    // Guards the oracle: with fewer items, IsOriginalItem would judge against the wrong set.
    ASSERT_EQ(OriginalItems().size(), 2u);
    Random random("archives");
    const Bytes good = BuiltInArchive();
    const size_t count = Count(300);
    for (size_t n = 0; n < count; ++n) {
        Bytes damaged = good;
        // One input in twenty is replaced wholesale by random bytes, with a length drawn between
        // 200 and 1 << 20.
        if (random.OneIn(20)) {
            damaged.resize(random.Length(200, 1 << 20));
            for (unsigned char& b : damaged)
                b = random.Byte();
        } else {
            random.Mutate(damaged, kZipPieces);
        }
        TempDir dir;
        SCOPED_TRACE("input " + std::to_string(n) + ": " + std::to_string(damaged.size()) + " bytes");
        CheckReader(damaged, dir.Path());
        // An ASSERT inside CheckReader only returns from that helper, so the loop must check for a
        // fatal failure and stop at the first broken input.
        if (HasFatalFailure())
            return;
    }
    Record("archives", count);
}

TEST(BadArchives, NastyArchivesHaveTheirDefinedResult)
{
    const Bytes good = BuiltInArchive();
    const ZipLayout layout = Layout(good);
    // Two entries make c0, l0 and localHeaders[1] valid in the cases below.
    ASSERT_EQ(layout.centralEntries.size(), 2u);
    const size_t c0 = layout.centralEntries[0];
    const size_t l0 = layout.localHeaders[0];
    const size_t eocd = layout.endRecord;
    // Each case starts from a fresh copy of the good archive and changes only what its lambda
    // writes.
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };

    const struct {
        std::string name;
        Bytes zip;
        int opens;        // -1: either
        int firstItem;    // item 0 extracted: 1 yes, 0 no, -1 either
    } cases[] = {
        {"intact", good, 1, 1},
        {"a checksum that lies", with([&](Bytes& b) { Write32(b, c0 + 16, Read32(b, c0 + 16) + 1); }), 1, 0},
        {"both checksums lie alike", with([&](Bytes& b) {
             // The same bit is flipped in both headers, so the headers agree with each other but
             // not with the data.
             Write32(b, c0 + 16, Read32(b, c0 + 16) ^ 0x10);
             Write32(b, l0 + 14, Read32(b, l0 + 14) ^ 0x10);
         }), 1, 0},
        {"a size one too small", with([&](Bytes& b) { Write32(b, c0 + 24, Read32(b, c0 + 24) - 1); }), 1, 0},
        {"a size one too large", with([&](Bytes& b) { Write32(b, c0 + 24, Read32(b, c0 + 24) + 1); }), 1, 0},
        {"a declared size of 4 GB", with([&](Bytes& b) {
             Write32(b, c0 + 24, 0xFFFFFFFF);
             Write32(b, l0 + 22, 0xFFFFFFFF);
         }), 1, 0},
        {"a declared size of 60 MB for 160 bytes", with([&](Bytes& b) {
             // 60u << 20 is 62914560, far more than the compressed data can inflate to.
             Write32(b, c0 + 24, 60u << 20);
             Write32(b, l0 + 22, 60u << 20);
         }), 1, 0},
        {"a compressed size of 4 GB", with([&](Bytes& b) {
             Write32(b, c0 + 20, 0xFFFFFFFF);
             Write32(b, l0 + 18, 0xFFFFFFFF);
         }), 1, -1},
        {"the data flipped", with([&](Bytes& b) {
             // An item's data begins after the 30-byte local header plus the name and extra
             // lengths stored at offsets 26 and 28.
             const size_t data = l0 + 30 + Read16(b, l0 + 26) + Read16(b, l0 + 28);
             for (size_t i = data; i < data + 8; ++i)
                 b[i] ^= 0x5A;
         }), 1, 0},
        {"stored instead of deflated", with([&](Bytes& b) {
             Write16(b, c0 + 10, 0);
             Write16(b, l0 + 8, 0);
         }), 1, 0},
        {"marked bzip2", with([&](Bytes& b) {
             Write16(b, c0 + 10, 12);
             Write16(b, l0 + 8, 12);
         }), 1, 0},
        {"an unknown method", with([&](Bytes& b) {
             Write16(b, c0 + 10, 99);
             Write16(b, l0 + 8, 99);
         }), 1, 0},
        {"marked encrypted", with([&](Bytes& b) {
             // Bit 0 of the flags word marks encryption in both the central entry (offset 8) and
             // the local header (offset 6).
             Write16(b, c0 + 8, Read16(b, c0 + 8) | 1);
             Write16(b, l0 + 6, Read16(b, l0 + 6) | 1);
         }), 1, 0},
        {"a local header beyond the end", with([&](Bytes& b) { Write32(b, c0 + 42, 0x7FFFFFF0); }), 1, 0},
        {"a local header that is the other item's", with([&](Bytes& b) {
             // Both central entries then point at the second item's local header, whose contents
             // do not match the first entry.
             Write32(b, c0 + 42, static_cast<std::uint32_t>(layout.localHeaders[1]));
         }), 1, 0},
        {"a name length past the end", with([&](Bytes& b) { Write16(b, c0 + 28, 0xFFFF); }), -1, -1},
        // Names of the system's devices are no files in the folder, whatever follows them.
        {"an item named after a device", with([&](Bytes& b) {
             // Overwrites the first 13 name bytes in both headers. Extracting to the target
             // "first" is expected to succeed, while CheckReader's extraction under the stored
             // name must be refused by IsSafeArchiveName.
             for (size_t header : {c0 + 46, l0 + 30})
                 for (size_t i = 0; i < 13; ++i)
                     b[header + i] = static_cast<unsigned char>("com1.tset.ini"[i]);
         }), 1, 1},
        {"more items announced than there are", with([&](Bytes& b) {
             // Counts at offsets 8 and 10 far above the two entries present.
             Write16(b, eocd + 8, 0xFFFF);
             Write16(b, eocd + 10, 0xFFFF);
         }), -1, -1},
        {"a directory beyond the end", with([&](Bytes& b) { Write32(b, eocd + 16, 0x7FFFFFF0); }), 0, 0},
        {"a directory size of 4 GB", with([&](Bytes& b) { Write32(b, eocd + 12, 0xFFFFFFFF); }), -1, -1},
        {"a comment length past the end", with([&](Bytes& b) { Write16(b, eocd + 20, 0xFFFF); }), -1, -1},
        {"only the end record", Bytes(good.begin() + static_cast<std::ptrdiff_t>(eocd), good.end()), -1, 0},
        {"the end record cut", Bytes(good.begin(), good.end() - 5), 0, 0},
        {"the first half", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)), 0, 0},
        {"a byte", Bytes{0x50}, 0, 0},
        {"1 MiB of zeros", Bytes(1 << 20, 0), 0, 0},
        {"1 MiB of 0xFF", Bytes(1 << 20, 0xFF), 0, 0},
        {"a ZIP64 locator pointing anywhere", [&] {
             // A locator record is inserted just before the end record. The end record's own
             // directory offset is left as it was.
             Bytes b(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(eocd));
             const Bytes locator = {'P', 'K', 6, 7, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 1, 0, 0, 0};
             b.insert(b.end(), locator.begin(), locator.end());
             b.insert(b.end(), good.begin() + static_cast<std::ptrdiff_t>(eocd), good.end());
             return b;
         }(), -1, -1},
    };
    // Device names must be refused with an extension, after a folder, with a trailing space, and
    // in any letter case.
    for (const wchar_t* device : {L"CON", L"nul.txt", L"sub/aux", L"com1.tset.ini", L"LPT9", L"Con .ico",
                                  L"CONOUT$", L"com\x00B9"}) {
        EXPECT_FALSE(install::IsSafeArchiveName(device)) << Show(device);
    }
    // Names that only resemble devices stay allowed.
    for (const wchar_t* file : {L"console.ini", L"com10", L"lpt", L"nul_x", L"sub/com"}) {
        EXPECT_TRUE(install::IsSafeArchiveName(file)) << Show(file);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install::MemoryZip zip;
        const bool opened = zip.Open(c.zip.data(), c.zip.size());
        // An expectation of -1 leaves the outcome open; CheckReader's rules still apply.
        if (c.opens >= 0) {
            EXPECT_EQ(opened, c.opens == 1);
        }
        if (opened && c.firstItem >= 0) {
            TempDir dir;
            zip.SetExtractFolder(dir.Path());
            // Count() is tested first, so Extract is never called on an empty archive.
            EXPECT_EQ(zip.Count() > 0 && zip.Extract(0, L"first"), c.firstItem == 1);
        }
        // A fresh folder, so the file "first" cannot show up in CheckReader's scan as an
        // unexplained file.
        TempDir dir;
        CheckReader(c.zip, dir.Path());
    }
    Record("archives (table)", std::size(cases));
}

// An item whose bytes stand as they are in the archive: only "stored" gives them,
// and only with the right checksum. Any other method (bzip2, which the library
// would hand over raw and unchecked, LZMA, deflate64, ...) is refused before the
// item is opened, whatever its checksum says, and leaves no file.
TEST(BadArchives, OnlyStoredAndDeflatedItemsAreExtracted)
{
    ASSERT_FALSE(OriginalItems().empty());
    const Bytes item = OriginalItems()[0];
    Bytes spoilt = item;
    // Flips one bit in the middle byte, so the length stays the same but the checksum no longer
    // matches.
    spoilt[spoilt.size() / 2] ^= 0x20;
    const std::uint16_t otherMethods[] = {1, 6, 9, 12, 14, 19, 93, 95, 96, 97, 98, 99, 0xFFFF};
    struct Case {
        std::string name;
        Bytes zip;
        // Kept as unsigned long so it compares directly with what Method() returns.
        unsigned long method;
        bool extracted;
    };
    std::vector<Case> cases = {
        {"stored, right checksum", OneItemArchive(item, 0, Crc(item)), 0, true},
        {"stored, spoilt bytes", OneItemArchive(spoilt, 0, Crc(item)), 0, false},
        {"stored, checksum of the spoilt bytes", OneItemArchive(item, 0, Crc(spoilt)), 0, false},
        {"deflated, bytes that are no deflate stream", OneItemArchive(item, 8, Crc(item)), 8, false},
    };
    // Each other method is tried with intact bytes and with spoilt bytes. Both must be refused.
    for (std::uint16_t method : otherMethods) {
        cases.push_back({"method " + std::to_string(method) + ", right checksum",
                         OneItemArchive(item, method, Crc(item)), method, false});
        cases.push_back({"method " + std::to_string(method) + ", spoilt bytes",
                         OneItemArchive(spoilt, method, Crc(item)), method, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install::MemoryZip zip;
        // Every case is structurally valid, so opening and the count of one do not depend on
        // method or checksum.
        ASSERT_TRUE(zip.Open(c.zip.data(), c.zip.size()));
        ASSERT_EQ(zip.Count(), 1u);
        EXPECT_EQ(zip.Method(0), c.method);
        TempDir dir;
        zip.SetExtractFolder(dir.Path());
        EXPECT_EQ(zip.Extract(0, L"item.ini"), c.extracted);
        if (c.extracted)
            EXPECT_EQ(ReadBytes(dir / L"item.ini"), item);
        else
            EXPECT_EQ(::GetFileAttributesW((dir / L"item.ini").c_str()), INVALID_FILE_ATTRIBUTES);
        // A fresh folder, because the first extraction's item.ini would not be in CheckReader's
        // written set.
        TempDir again;
        CheckReader(c.zip, again.Path());
    }
    Record("archives (methods)", cases.size());
}

// Unpacking a damaged archive as the installation does: the player's settings
// file is kept (only the marker is added), the marker is always written, every
// file in the resource folder is a whole item, and nothing is written beside it.
class BadArchiveUnpack : public testing::Test {
protected:
    void SetUp() override
    {
        // Clears the resource folder left by any earlier run and makes sure the client folder
        // exists.
        RemoveTree(m_res);
        ::SHCreateDirectoryExW(nullptr, m_client.c_str(), nullptr);
    }
    void TearDown() override { RemoveTree(m_res); }

    void CheckUnpack(const Bytes& zip, bool playerSettings)
    {
        // Each input starts without a resource folder, so files from the previous input cannot
        // pass as this one's.
        RemoveTree(m_res);
        // A snapshot of everything already under the client folder. Later, only files inside res
        // may be new.
        const std::set<std::wstring> before = FilesBelow(m_client);
        if (playerSettings) {
            ::CreateDirectoryW(m_res.c_str(), nullptr);
            ASSERT_TRUE(WriteText(m_res + L"\\systemset.ini", "[Setting]\r\nfullscreen=F9\r\n[Info]\r\ncode=player\r\n"));
        }
        install::UnpackArchive(m_client, zip.data(), zip.size());

        // The default "-1" tells a missing marker apart from the 1001 the unpack must write.
        ASSERT_EQ(client::ReadSystemSetting(L"Setting", L"start", L"-1"), L"1001");
        if (playerSettings) {
            // The player's lines survive byte for byte, with start=1001 added after fullscreen in
            // the [Setting] section.
            const std::string kept = "[Setting]\r\nfullscreen=F9\r\nstart=1001\r\n[Info]\r\ncode=player\r\n";
            ASSERT_EQ(ReadBytes(m_res + L"\\systemset.ini"), Bytes(kept.begin(), kept.end()));
        }
        for (const std::wstring& name : FilesBelow(m_client)) {
            // A prefix test: rfind starting at position 0 matches only at the start of the name.
            if (name.rfind(L"res\\", 0) != 0) {
                ASSERT_TRUE(before.count(name)) << "written beside the resource folder: " << Show(name);
            } else if (name != L"res\\systemset.ini") {
                ASSERT_TRUE(IsOriginalItem(ReadBytes(m_client + L"\\" + name))) << Show(name);
            }
        }
    }

    const std::wstring m_client = [] {
        std::wstring folder = client::GetClientFolder();
        folder.pop_back();
        return folder;
    }();
    // Initialised after m_client because it is declared after it. Reordering these two members
    // would build m_res from an empty string.
    const std::wstring m_res = m_client + L"\\res";
};

TEST_F(BadArchiveUnpack, RandomDamageKeepsSettingsAndMarks)
{
    Random random("unpacking");
    const Bytes good = BuiltInArchive();
    const size_t count = Count(60);
    for (size_t n = 0; n < count; ++n) {
        Bytes damaged = good;
        random.Mutate(damaged, kZipPieces);
        SCOPED_TRACE("input " + std::to_string(n));
        // Half the inputs run with a settings file already in place, half without.
        CheckUnpack(damaged, random.OneIn(2));
        if (HasFatalFailure())
            return;
    }
    Record("archives unpacked", count);
}

} // namespace
