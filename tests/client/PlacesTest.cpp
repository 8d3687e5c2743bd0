/*
 * Tests the client's path helpers. Each ...For function builds a path from an application-data
 * folder it is given, and each Get... function or plain path function builds the same path from
 * the user's real folder, so the tests compare the two forms. They check that the client folder
 * ends with a backslash, that the log, cache and temporary-program paths are built on top of it,
 * and that the platform addresses come from one configured site.
 */
#include "client/Places.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ClientFolder, IsTheSameForEveryThreadThatAsksFirst)
{
    // First in this program, so these threads race to the first use, which builds
    // the folder: every one of them gets the same answer.
    std::vector<std::wstring> seen(8);
    std::vector<std::thread> threads;
    // Each thread writes only its own element of `seen`, so no string is shared between threads.
    // Joining every thread before the comparison makes all the writes visible.
    for (auto& s : seen)
        threads.emplace_back([&s] { s = client::GetClientFolder(); });
    for (auto& t : threads)
        t.join();
    for (const auto& s : seen)
        EXPECT_EQ(s, seen.front());
    // If every thread got an empty string, they would still all compare equal. This check shows
    // the folder was actually found.
    EXPECT_FALSE(seen.front().empty());
}

TEST(ClientFolder, IsBelowApplicationDataAndEndsWithABackslash)
{
    EXPECT_EQ(client::ClientFolderFor(L"C:\\Users\\Name\\AppData\\Roaming"),
              L"C:\\Users\\Name\\AppData\\Roaming\\vexom\\qvrz\\");
    const std::wstring folder = client::GetClientFolder();
    // 12 is the length of "\vexom\qvrz\". Checking the size first keeps substr from throwing on a
    // shorter result.
    ASSERT_GE(folder.size(), 12u);
    EXPECT_EQ(folder.substr(folder.size() - 12), L"\\vexom\\qvrz\\");
    EXPECT_EQ(folder, client::GetClientFolder());
    EXPECT_EQ(folder, client::ClientFolderFor(client::GetAppDataFolder()));
}

TEST(ClientFolder, FollowsTheApplicationDataFolder)
{
    const std::wstring user = client::GetAppDataFolder();
    ASSERT_FALSE(user.empty());
    const struct {
        std::wstring actual;
        std::wstring expected;
    } cases[] = {
        {client::GetClientFolder(), user + L"\\vexom\\qvrz\\"},
        {client::UpdateLogPath(), user + L"\\vexom\\qvrz\\res\\update.log"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    // Asked of the system once: the same answer every time.
    EXPECT_EQ(client::GetAppDataFolder(), user);
}

TEST(Places, NamesBuiltFromTheStringTable)
{
    const std::wstring appData = L"C:\\U\\AppData\\Roaming";
    const struct {
        std::wstring actual;
        const wchar_t* expected;
    } cases[] = {
        {client::ClientSubFolder(), L"\\vexom\\qvrz\\"},
        {client::UpdateLogPathFor(client::ClientFolderFor(appData)), L"C:\\U\\AppData\\Roaming\\vexom\\qvrz\\res\\update.log"},
        {client::RegistryKeyName(), L"HalvexOrvane"},
        {client::CacheFolderFor(appData), L"C:\\U\\AppData\\Roaming\\cache"},
        {client::UpdateTempExeName(), L"\\ktqvrztmp.exe"},
        {client::UpdateTempExeFor(appData), L"C:\\U\\AppData\\Roaming\\cache\\ktqvrztmp.exe"},
        {client::UninstallTempExeFor(appData), L"C:\\U\\AppData\\Roaming\\cache\\ktqvrztmpu.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    // No separator is added before "res" because the client folder already ends with a backslash.
    EXPECT_EQ(client::UpdateLogPath(), client::GetClientFolder() + L"res\\update.log");
}

TEST(Places, PlatformAddressesComeFromTheConfiguredSite)
{
    const std::wstring version = client::VersionCheckUrl(L"1.0.1.0");
    const std::wstring tail = L"/client/gamecode/qvrz//getClientVersion.php?p=vexom&g=qvrz&v=1.0.1.0";
    ASSERT_GT(version.size(), tail.size());
    EXPECT_EQ(version.substr(version.size() - tail.size()), tail);
    // The cookie site is the scheme and host of the same address.
    const std::wstring cookie = client::CookieUrl();
    ASSERT_FALSE(cookie.empty());
    // rfind with position 0 only matches at the start, so this checks that the version address
    // begins with the cookie address.
    EXPECT_EQ(version.rfind(cookie, 0), 0u) << testing::PrintToString(cookie);
    EXPECT_EQ(cookie.back(), L'/');
}

} // namespace
