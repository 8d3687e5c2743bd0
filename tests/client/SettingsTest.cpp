/*
 * Tests how the settings file systemset.ini in the client's res folder is read and written. The
 * fixture makes sure the res folder exists and deletes the file before and after each test, so
 * every test starts with no file. A missing file or key gives the caller's default. Written values
 * read back as text, or as numbers parsed by the library's decimal reading. Long values come back
 * cut short, and a write into a missing folder leaves neither a file nor an error.
 */
#include "client/Settings.h"
#include "support/TestSupport.h"
#include "client/Places.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class SettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        // Without the res folder a write is dropped, as the last test shows, so the folder must
        // exist before any test writes.
        EnsureClientResFolder();
        ::DeleteFileW(client::GetSystemSetPath().c_str());
    }
    void TearDown() override { ::DeleteFileW(client::GetSystemSetPath().c_str()); }
};

TEST(SettingsPath, FollowsTheApplicationDataFolder)
{
    // The path joins "res" and the file name with two forward slashes, and the test expects
    // exactly that text.
    EXPECT_EQ(client::SystemSetPathFor(client::ClientFolderFor(L"C:\\U\\AppData\\Roaming")),
              L"C:\\U\\AppData\\Roaming\\vexom\\qvrz\\res//systemset.ini");
    EXPECT_EQ(client::GetSystemSetPath(), client::GetClientFolder() + L"res//systemset.ini");
}

TEST_F(SettingsFile, MissingFileGivesTheCallersDefaults)
{
    EXPECT_EQ(client::ReadSystemSetting(L"Setting", L"screentoggle", L"0"), L"0");
    EXPECT_EQ(client::ReadSystemSetting(L"Start", L"firststart", L"0"), L"0");
    EXPECT_EQ(client::ReadSystemSetting(L"Setting", L"start", L"-1"), L"-1");
    // The default is text too, so with no file the number comes from converting "-1".
    EXPECT_EQ(client::ReadSystemSettingNumber(L"Setting", L"start", L"-1"), -1);
}

TEST_F(SettingsFile, WrittenValuesReadBackAsTextAndNumbers)
{
    client::WriteSystemSetting(L"Setting", L"start", L"1001");
    client::WriteSystemSetting(L"Start", L"firststart", L"00");
    client::WriteSystemSetting(L"Setting", L"fullscreen", L"Ctrl+F11");
    EXPECT_EQ(client::ReadSystemSetting(L"Setting", L"start", L"-1"), L"1001");
    EXPECT_EQ(client::ReadSystemSettingNumber(L"Setting", L"start", L"-1"), 1001);
    // "00" is read as the number 0, even though its text differs from the default "0".
    EXPECT_EQ(client::ReadSystemSettingNumber(L"Start", L"firststart", L"0"), 0);
    EXPECT_EQ(client::ReadSystemSetting(L"Setting", L"fullscreen", L"0"), L"Ctrl+F11");
    // Another section's key of the same name is a different value.
    EXPECT_EQ(client::ReadSystemSetting(L"Start", L"start", L"none"), L"none");
}

TEST_F(SettingsFile, NumbersFollowTheLibrarysDecimalReading)
{
    const struct {
        const wchar_t* text;
        int number;
    } cases[] = {{L"  42", 42}, {L"-7", -7}, {L"12abc", 12}, {L"abc", 0}, {L"", 0}, {L"+3", 3}};
    for (const auto& c : cases) {
        client::WriteSystemSetting(L"Start", L"firststart", c.text);
        EXPECT_EQ(client::ReadSystemSettingNumber(L"Start", L"firststart", L"0"), c.number) << c.number;
    }
}

TEST_F(SettingsFile, LongValuesComeBackCutTo259Characters)
{
    client::WriteSystemSetting(L"Setting", L"screenshots", std::wstring(300, L'k'));
    // 300 characters are written but only 259 are read back.
    EXPECT_EQ(client::ReadSystemSetting(L"Setting", L"screenshots", L"0"), std::wstring(259, L'k'));
}

TEST_F(SettingsFile, WriteIntoAMissingFolderIsLostSilently)
{
    // With the res folder removed the write cannot succeed. The following read gives the default,
    // and the folder is still absent, so the write fails silently and does not create the folder.
    RemoveTree(client::GetClientFolder() + L"res");
    client::WriteSystemSetting(L"Setting", L"start", L"1001");
    EXPECT_EQ(client::ReadSystemSetting(L"Setting", L"start", L"-1"), L"-1");
    EXPECT_EQ(::GetFileAttributesW((client::GetClientFolder() + L"res").c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
