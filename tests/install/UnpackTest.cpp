// Unpacking the archive resource into the client folder's "res" folder.
#include "client/Places.h"
#include "client/Settings.h"
#include "install/Unpack.h"
#include "install/ZipReader.h"
#include "resource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Test resource: an archive whose names try to leave the extraction folder.
constexpr unsigned kHostileArchive = 9001;

const std::string kDefaultSettings =
    "[Info]\r\ncode=\r\npwd=\r\nrem=1\r\n[Setting]\r\nsoundoff=0\r\nautostart=0\r\nautologin=0\r\n"
    "screenshots=Ctrl+Shift+A\r\nscreentoggle=F10\r\nfullscreen=F11\r\n[Start]\r\nfirststart=1\r\n";

// Any path that GetFileAttributesW cannot read counts as absent, whether it is missing or could
// not be reached.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Copies the characters byte for byte with no terminator, so the result compares directly with
// what ReadBytes returns.
std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Copies the IDR_RES_ZIP resource out of the running module (the null module handle) so that a
// test can damage its own copy and leave the resource memory untouched.
std::vector<unsigned char> BuiltInArchive()
{
    const install::ResourceBytes archive = install::FindZipResource(nullptr, IDR_RES_ZIP);
    const auto* bytes = static_cast<const unsigned char*>(archive.data);
    return std::vector<unsigned char>(bytes, bytes + archive.size);
}

// Each test starts and ends with no res folder, so UnpackResources sees a first start unless the
// test writes files itself. The client folder is created but never removed.
class Unpack : public testing::Test {
protected:
    void SetUp() override
    {
        RemoveTree(m_res);
        ::SHCreateDirectoryExW(nullptr, m_client.c_str(), nullptr);
    }
    void TearDown() override { RemoveTree(m_res); }

    // The fallback "-1" means no marker has been written yet; the first test checks for it before
    // it unpacks.
    std::wstring Marker() const { return client::ReadSystemSetting(L"Setting", L"start", L"-1"); }

    // The client folder as the installation passes it: without the trailing backslash.
    const std::wstring m_client = [] {
        std::wstring folder = client::GetClientFolder();
        // Drops the last character, the trailing backslash, so that appending "\\res" gives a
        // single separator.
        folder.pop_back();
        return folder;
    }();
    const std::wstring m_res = m_client + L"\\res";
    const std::wstring m_settings = m_res + L"\\systemset.ini";
    const std::wstring m_icon = m_res + L"\\uninstall.ico";
};

// The built-in archive must hold exactly two items in this order, both stored with ZIP method 8
// (deflate). Each item is then extracted into a temporary folder and compared with the expected
// bytes.
TEST(ArchiveResource, HoldsTheDeflatedSettingsFileAndIcon)
{
    const std::vector<unsigned char> archive = BuiltInArchive();
    install::MemoryZip zip;
    ASSERT_TRUE(zip.Open(archive.data(), archive.size()));
    ASSERT_EQ(zip.Count(), 2u);
    EXPECT_EQ(zip.Name(0), L"systemset.ini");
    EXPECT_EQ(zip.Name(1), L"uninstall.ico");
    EXPECT_EQ(zip.Method(0), 8u);
    EXPECT_EQ(zip.Method(1), 8u);

    TempDir dir;
    zip.SetExtractFolder(dir.Path());
    ASSERT_TRUE(zip.Extract(0, L"systemset.ini"));
    ASSERT_TRUE(zip.Extract(1, L"uninstall.ico"));
    EXPECT_EQ(ReadBytes(dir / L"systemset.ini"), Bytes(kDefaultSettings));
    EXPECT_EQ(kDefaultSettings.size(), 160u);
    const std::vector<unsigned char> icon = ReadBytes(dir / L"uninstall.ico");
    ASSERT_EQ(icon.size(), 1150u);
    // In an ICO header, a reserved zero word is followed by type 1, which marks an icon.
    EXPECT_EQ(std::vector<unsigned char>(icon.begin(), icon.begin() + 4),
              (std::vector<unsigned char>{0, 0, 1, 0})); // an icon file's header
}

// With no marker, the unpack writes the defaults, the icon and start=1001. After that, the marker
// alone stops extraction, even when the icon is gone.
TEST_F(Unpack, FirstStartWritesTheDefaultsTheIconAndTheMarker)
{
    ASSERT_EQ(Marker(), L"-1");
    install::UnpackResources(m_client);

    EXPECT_EQ(Marker(), L"1001");
    EXPECT_EQ(client::ReadSystemSetting(L"Start", L"firststart", L"0"), L"1");
    EXPECT_EQ(client::ReadSystemSetting(L"Setting", L"fullscreen", L"0"), L"F11");
    EXPECT_EQ(ReadBytes(m_icon).size(), 1150u);

    // Once marked, a second run extracts nothing.
    ::DeleteFileW(m_icon.c_str());
    install::UnpackResources(m_client);
    EXPECT_FALSE(Exists(m_icon));
}

// An existing settings file keeps its keys and its order. The marker is added after the last key
// of its [Setting] section, and the icon is still extracted.
TEST_F(Unpack, AnExistingSettingsFileIsKeptAndOnlyMarked)
{
    ::CreateDirectoryW(m_res.c_str(), nullptr);
    ASSERT_TRUE(WriteText(m_settings, "[Setting]\r\nfullscreen=F9\r\n[Info]\r\ncode=player\r\n"));
    install::UnpackResources(m_client);

    EXPECT_EQ(ReadBytes(m_settings),
              Bytes("[Setting]\r\nfullscreen=F9\r\nstart=1001\r\n[Info]\r\ncode=player\r\n"));
    EXPECT_EQ(ReadBytes(m_icon).size(), 1150u);
}

// The marker lives in the settings file, so deleting that file also deletes the marker. The next
// run counts as a first start and writes firststart=1 again.
TEST_F(Unpack, ADeletedSettingsFileIsUnpackedAgain)
{
    install::UnpackResources(m_client);
    client::WriteSystemSetting(L"Start", L"firststart", L"0");
    ::DeleteFileW(m_settings.c_str());

    install::UnpackResources(m_client);
    EXPECT_EQ(client::ReadSystemSetting(L"Start", L"firststart", L"0"), L"1");
    EXPECT_EQ(Marker(), L"1001");
}

// A data.zip already in res is removed by the unpack.
TEST_F(Unpack, AStaleDataZipIsDeleted)
{
    ::CreateDirectoryW(m_res.c_str(), nullptr);
    ASSERT_TRUE(WriteText(m_res + L"\\data.zip", "old archive"));
    install::UnpackResources(m_client);
    EXPECT_FALSE(Exists(m_res + L"\\data.zip"));
}

// Each case starts from a res folder holding only the marker, and an extracted icon shows that the
// unpack ran. Only the leading number is compared: "1001abc", "01001" and " 1001" all count as
// 1001. "10010", "1000", "-1" and "abc" do not.
TEST_F(Unpack, TheMarkerCountsByItsLeadingDigits)
{
    const struct {
        const wchar_t* marker;
        bool unpacks;
    } cases[] = {{L"1001", false}, {L"1001abc", false}, {L"01001", false}, {L" 1001", false},
                 {L"1000", true},  {L"-1", true},       {L"abc", true},    {L"10010", true}};
    for (const auto& c : cases) {
        // The wide marker is narrowed one character at a time for the trace, which is enough for
        // these ASCII markers.
        SCOPED_TRACE(testing::Message() << std::string(c.marker, c.marker + wcslen(c.marker)));
        RemoveTree(m_res);
        ::CreateDirectoryW(m_res.c_str(), nullptr);
        client::WriteSystemSetting(L"Setting", L"start", c.marker);
        install::UnpackResources(m_client);
        EXPECT_EQ(Exists(m_icon), c.unpacks);
    }
}

TEST_F(Unpack, ADamagedArchiveLeavesFilesMissingAndStillMarks)
{
    std::vector<unsigned char> archive = BuiltInArchive();
    // The first item's data starts after its 30-byte local header, name and extra field.
    ASSERT_GT(archive.size(), 64u);
    // In a ZIP local header, bytes 26–27 hold the name length and bytes 28–29 the extra-field
    // length, both little-endian. For the 13-character systemset.ini with an empty extra field,
    // the data starts at 30 + 13 = 43.
    const size_t data = 30 + (archive[26] | archive[27] << 8) + (archive[28] | archive[29] << 8);
    std::vector<unsigned char> corrupt = archive;
    // Flipping bits in the first 8 compressed bytes damages only the settings item. The icon item
    // is untouched and is still expected to extract.
    for (size_t i = data; i < data + 8; ++i)
        corrupt[i] ^= 0x5A;
    // ZIP keeps its central directory at the end, so cutting the archive in half loses it and the
    // test expects nothing to be extracted.
    const std::vector<unsigned char> truncated(archive.begin(), archive.begin() + archive.size() / 2);
    const std::vector<unsigned char> garbage(300, 0x41);

    const struct {
        const char* name;
        const std::vector<unsigned char>* bytes;
        bool iconWritten;
    } cases[] = {{"settings item corrupted", &corrupt, true},
                 {"central directory cut off", &truncated, false},
                 {"not an archive", &garbage, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTree(m_res);
        // The marker is still written for every damaged form, so a broken archive is not unpacked
        // again on every start.
        install::UnpackArchive(m_client, c.bytes->data(), c.bytes->size());
        EXPECT_EQ(Exists(m_icon), c.iconWritten);
        // The settings file holds the marker only: the damaged defaults were not written.
        EXPECT_EQ(ReadBytes(m_settings), Bytes("[Setting]\r\nstart=1001\r\n"));
    }
    RemoveTree(m_res);
    // Even with no archive at all (null data, size 0), the marker is written.
    install::UnpackArchive(m_client, nullptr, 0);
    EXPECT_EQ(Marker(), L"1001");
}

TEST_F(Unpack, NamesLeavingTheResourceFolderAreSkipped)
{
    const install::ResourceBytes hostile = install::FindZipResource(nullptr, kHostileArchive);
    ASSERT_NE(hostile.data, nullptr);
    install::UnpackArchive(m_client, hostile.data, hostile.size);

    EXPECT_TRUE(Exists(m_res + L"\\ok.txt"));
    EXPECT_TRUE(Exists(m_res + L"\\sub\\inner.txt"));
    for (const wchar_t* outside : {L"\\escape.txt", L"\\up.txt", L"\\back.txt"})
        EXPECT_FALSE(Exists(m_client + outside)) << outside;
    EXPECT_FALSE(Exists(L"C:\\abs.txt"));
    EXPECT_FALSE(Exists(L"C:\\drive.txt"));
    RemoveTree(m_client + L"\\escape.txt");
}

// A name is safe only if it is a relative file path below the folder, with either separator.
// Empty, "." or ".." segments fail, as do a trailing separator, a leading separator, UNC or drive
// roots, and any colon. "a..b.txt" shows that ".." is rejected only as a whole segment.
TEST(ArchiveNames, OnlyRelativeNamesBelowTheFolderAreSafe)
{
    const struct {
        const wchar_t* name;
        bool safe;
    } cases[] = {
        {L"systemset.ini", true}, {L"sub/inner.txt", true},   {L"sub\\inner.txt", true},
        {L"a..b.txt", true},      {L"../escape.txt", false},  {L"..\\escape.txt", false},
        {L"sub/../../up.txt", false}, {L"/abs.txt", false},   {L"\\abs.txt", false},
        {L"\\\\server\\share\\x", false}, {L"C:/drive.txt", false}, {L"C:drive.txt", false},
        {L"file.txt:stream", false}, {L"sub/", false},        {L"", false},
        {L"./x", false},          {L"a//b", false},          {L"..", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(install::IsSafeArchiveName(c.name), c.safe)
            << std::string(c.name, c.name + wcslen(c.name));
}

} // namespace
