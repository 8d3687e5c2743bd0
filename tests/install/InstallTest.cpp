// The installation run for a given "running" executable: the real Orvane.exe or
// version-only programs, copied into a download folder as Orvane.exe.
#include "client/Places.h"
#include "client/Settings.h"
#include "framework/Application.h"
#include "framework/Handles.h"
#include "install/Install.h"
#include "install/InstallChecks.h"
#include "install/ShellOps.h"
#include "support/AppDataFolderSeam.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace testing_support;

namespace {

// The number is passed to TestArgument, which gives the path of that program; ProgramPath converts
// this path for Windows.
enum Program { kOrvane = 1, kVersion1100 = 2, kVersion10100 = 3, kNoVersion = 4 };

std::wstring ProgramPath(Program program) { return WindowsPathOf(TestArgument(program)); }

// Each test gets apartment-threaded COM, which the shortcut readers and writers need, and a
// profile in the registry for the mirrors. The installation is removed both before and after the
// test, so leftovers from an aborted run do not count.
class Install : public testing::Test {
protected:
    void SetUp() override
    {
        // If this assertion fails it stops SetUp, and the test body does not run.
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        // Profile strings go under Software\HalvexOrvane, in the subkey that RemoveInstallation
        // deletes last.
        m_app.SetRegistryKey(L"HalvexOrvane");
        RemoveInstallation();
    }
    void TearDown() override
    {
        RemoveInstallation();
        ::CoUninitialize();
    }

    // Puts `program` into the download folder as Orvane.exe and installs from there.
    std::wstring Download(Program program)
    {
        const std::wstring exe = m_download / L"Orvane.exe";
        // FALSE lets the copy overwrite an Orvane.exe left by an earlier Download call in the same
        // test.
        EXPECT_TRUE(::CopyFileW(ProgramPath(program).c_str(), exe.c_str(), FALSE));
        return exe;
    }
    std::wstring Mirror(const wchar_t* name) const
    {
        // The "(none)" default tells a missing mirror apart from one stored as empty text.
        return m_app.GetProfileString(L"HalvexOrvane", name, L"(none)");
    }

    fw::Application m_app;
    TempDir m_download;
    // These paths are computed once, from the real AppData folder; the small-volume test derives
    // its own paths instead.
    const InstallPlaces m_places = Places();
};

TEST_F(Install, FirstStartFromADownloadFolderSetsEverythingUp)
{
    const std::wstring running = Download(kOrvane);
    install::InstallClientFrom(running);
    const InstallPlaces& p = m_places;

    EXPECT_EQ(ReadBytes(p.installedExe), ReadBytes(running));
    EXPECT_TRUE(PathExists(p.res + L"\\systemset.ini"));
    // The uninstall icon must be exactly 1150 bytes.
    EXPECT_EQ(ReadBytes(p.res + L"\\uninstall.ico").size(), 1150u);
    // Completing a first start sets firststart to "0"; the "?" default would show that the value
    // was never written.
    EXPECT_EQ(client::ReadSystemSetting(L"Start", L"firststart", L"?"), L"0");
    EXPECT_EQ(client::ReadSystemSetting(L"Setting", L"start", L"?"), L"1001");

    const struct {
        const std::wstring* link;
        const wchar_t* arguments;
        std::wstring icon;
    } shortcuts[] = {{&p.desktopLink, L"1", L""},
                     {&p.gameLink, L"1", L""},
                     {&p.uninstallLink, L"-u", p.res + L"\\uninstall.ico"}};
    for (const auto& s : shortcuts) {
        // The path is wide, so its length serves as the label that tells the three shortcuts
        // apart.
        SCOPED_TRACE(testing::Message() << s.link->size());
        const std::optional<ShortcutInfo> info = ReadShortcut(*s.link);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->target, p.installedExe);
        EXPECT_EQ(info->arguments, s.arguments);
        EXPECT_EQ(info->iconPath, s.icon);
        // The icon index is checked only where an icon path is expected.
        if (!s.icon.empty()) {
            EXPECT_EQ(info->iconIndex, 0);
        }
        EXPECT_EQ(info->showCommand, SW_SHOWNORMAL);
    }

    // The entry is the current user's, as the installation is; none for the machine.
    const std::wstring uninstall = L"\"" + p.installedExe + L"\" -u";
    EXPECT_EQ(UninstallEntryValue(L"Path").value_or(L""), p.installedExe);
    EXPECT_EQ(UninstallEntryValue(L"DisplayName").value_or(L""), L"Orvane");
    EXPECT_EQ(UninstallEntryValue(L"Publisher").value_or(L""), L"Halvex");
    EXPECT_EQ(UninstallEntryValue(L"UninstallString").value_or(L""), uninstall);
    EXPECT_EQ(UninstallEntryValue(L"DisplayVersion").value_or(L""), L"1.0.1.0");
    EXPECT_EQ(UninstallEntryValue(L"DisplayIcon").value_or(L""), p.installedExe + L",0");
    // EstimatedSize is the total size of the executable and the files in res, rounded up to whole
    // KiB: 1025 bytes give (1025 + 1023) / 1024 = 2.
    size_t bytes = ReadBytes(p.installedExe).size();
    for (const std::wstring& name : NamesIn(p.res))
        bytes += ReadBytes(p.res + L"\\" + name).size();
    EXPECT_EQ(UninstallEntryNumber(L"EstimatedSize"), static_cast<DWORD>((bytes + 1023) / 1024));
    EXPECT_EQ(UninstallEntryNumber(L"NoModify"), 1u);
    EXPECT_EQ(UninstallEntryNumber(L"NoRepair"), 1u);
    // The installation is per user, so no entry may appear under the machine key.
    EXPECT_FALSE(UninstallEntryExists(HKEY_LOCAL_MACHINE));
    EXPECT_EQ(Mirror(L"Path"), p.installedExe);
    EXPECT_EQ(Mirror(L"DisplayName"), L"Orvane");
    EXPECT_EQ(Mirror(L"Publisher"), L"Halvex");
    EXPECT_EQ(Mirror(L"UninstallString"), uninstall);
}

// The executables in a folder, by name.
std::vector<std::wstring> ExecutablesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    // Only names that match "*.exe" are listed, in the order the search returns them; a missing
    // folder yields none.
    const HANDLE search = ::FindFirstFileW((folder + L"\\*.exe").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

// A download the browser renamed, or the update's temporary file running as the
// launcher, installs the same Orvane.exe as a download of that name: one copy in
// the client folder, and every shortcut and value naming it.
TEST_F(Install, TheInstalledCopyIsOrvaneExeWhateverTheRunningFileIsCalled)
{
    const InstallPlaces& p = m_places;
    for (const wchar_t* name : {L"Orvane (1).exe", L"ktqvrztmp.exe"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        // Each name starts from a clean installation, so the second run cannot reuse what the
        // first one left.
        RemoveInstallation();
        // Executables other runs left in the client folder would hide what this one installs.
        for (const std::wstring& left : ExecutablesIn(p.clientFolder))
            ::DeleteFileW((p.clientFolder + L"\\" + left).c_str());
        const std::wstring renamed = m_download / name;
        ASSERT_TRUE(::CopyFileW(ProgramPath(kOrvane).c_str(), renamed.c_str(), FALSE));
        // Installing first from the renamed file and then from a download of the usual name must
        // end with a single executable.
        install::InstallClientFrom(renamed);
        install::InstallClientFrom(Download(kOrvane));

        // Exactly one executable may remain, under the fixed installed name, not under the name
        // that was running.
        EXPECT_EQ(ExecutablesIn(p.clientFolder), std::vector<std::wstring>{L"Orvane.exe"});
        EXPECT_EQ(ReadBytes(p.installedExe), ReadBytes(ProgramPath(kOrvane)));
        for (const std::wstring* link : {&p.desktopLink, &p.gameLink, &p.uninstallLink}) {
            const std::optional<ShortcutInfo> info = ReadShortcut(*link);
            ASSERT_TRUE(info.has_value());
            EXPECT_EQ(info->target, p.installedExe);
        }
        EXPECT_EQ(UninstallEntryValue(L"Path").value_or(L""), p.installedExe);
        EXPECT_EQ(Mirror(L"Path"), p.installedExe);
        EXPECT_EQ(Mirror(L"UninstallString"), L"\"" + p.installedExe + L"\" -u");
        // A copy the old naming left behind would outlive the next test's clean-up.
        ::DeleteFileW((p.clientFolder + L"\\" + name).c_str());
    }
}

TEST_F(Install, AStartOfTheInstalledCopyRenewsShortcutsWithoutCopyingOrFirstStart)
{
    install::InstallClientFrom(Download(kOrvane));
    const InstallPlaces& p = m_places;
    // A first-start flag the installed copy must not look at, a shortcut the player
    // deleted and one that points elsewhere.
    client::WriteSystemSetting(L"Start", L"firststart", L"1");
    // A nonzero result means the desktop link existed and has now been deleted.
    ASSERT_TRUE(::DeleteFileW(p.desktopLink.c_str()));
    // Overwrites the game link with one that points elsewhere and uses argument "9", so the test
    // can check that it is renewed.
    ASSERT_TRUE(install::CreateShortcut(L"9", L"C:\\elsewhere.exe", p.startMenu, L"Orvane.lnk", false));

    // The running file is now the installed copy itself.
    install::InstallClientFrom(p.installedExe);

    // The flag stays at "1", so this start did not count as a first start.
    EXPECT_EQ(client::ReadSystemSetting(L"Start", L"firststart", L"?"), L"1");
    for (const std::wstring* link : {&p.desktopLink, &p.gameLink}) {
        const std::optional<ShortcutInfo> info = ReadShortcut(*link);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->target, p.installedExe);
        EXPECT_EQ(info->arguments, L"1");
    }
    EXPECT_EQ(ReadBytes(p.installedExe), ReadBytes(ProgramPath(kOrvane)));
}

TEST_F(Install, TheRunningExecutableReplacesTheInstalledOneOnlyWhenNewer)
{
    const struct {
        const char* name;
        Program running;
        std::optional<Program> installed;
        bool copied;
    } cases[] = {
        // Field by field: the third field's 10 does not make 1.0.10.0 newer than 1.1.0.0.
        {"1.0.10.0 over 1.1.0.0", kVersion10100, kVersion1100, false},
        {"1.1.0.0 over 1.0.10.0", kVersion1100, kVersion10100, true},
        {"the same version", kVersion1100, kVersion1100, false},
        {"no version over 1.1.0.0", kNoVersion, kVersion1100, false},
        {"1.1.0.0 over no version", kVersion1100, kNoVersion, true},
        {"no version on either side", kNoVersion, kNoVersion, true},
        {"nothing installed yet", kVersion1100, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveInstallation();
        ::CreateDirectoryW((m_places.appData + L"\\vexom").c_str(), nullptr);
        ::CreateDirectoryW(m_places.clientFolder.c_str(), nullptr);
        // A case without an installed program leaves the client folder empty, so the install
        // counts as a first installation.
        if (c.installed) {
            ASSERT_TRUE(::CopyFileW(ProgramPath(*c.installed).c_str(), m_places.installedExe.c_str(), FALSE));
            // Same version on both sides: told apart by a byte the copy would replace.
            std::vector<unsigned char> bytes = ReadBytes(m_places.installedExe);
            // Appending 0x7F makes the installed file differ from every running program. Equal
            // bytes afterwards can therefore only come from a copy.
            bytes.push_back(0x7F);
            ASSERT_TRUE(WriteBytes(m_places.installedExe, bytes.data(), bytes.size()));
        }
        const std::wstring running = Download(c.running);
        install::InstallClientFrom(running);
        EXPECT_EQ(ReadBytes(m_places.installedExe) == ReadBytes(running), c.copied);
        // The first-start flag is handled exactly when a copy is due.
        EXPECT_EQ(client::ReadSystemSetting(L"Start", L"firststart", L"?"), c.copied ? L"0" : L"1");
    }
}

// A copy of the running executable that cannot be completed, because a program
// holds the installed one or the volume fills up part way, leaves the installed
// executable as it was (or missing, as it was) and no temporary file; shortcuts
// and entries only ever name a whole executable, and the first start waits for a
// copy that succeeds. The failure is logged.
TEST_F(Install, ACopyThatCannotBeCompletedLeavesTheInstalledCopyAsItWas)
{
    // Argument 5 names the mount point of the small volume; without one, the cases that need it
    // are skipped.
    const std::optional<std::wstring> smallVolume = SmallVolume(TestArgument(5));
    const struct {
        const char* name;
        bool onSmallVolume;
        bool installedBefore;
        bool heldOpen;
        std::vector<DWORD> errors;  // what the log may give as the reason
    } cases[] = {
        // Replacing a file another program has open is refused (sharing violation
        // on some systems, access denied on others).
        {"the installed copy is held open", false, true, true, {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}},
        {"the volume fills up part way", true, true, false, {ERROR_DISK_FULL}},
        {"the volume fills up on the first start", true, false, false, {ERROR_DISK_FULL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onSmallVolume && !smallVolume) {
            // The case is reported and skipped instead of failing, because the machine cannot
            // provide the volume.
            std::printf("[ NOT RUN  ] %s: no small volume could be mounted (tests/install/small-volume)\n", c.name);
            continue;
        }
        RemoveInstallation();
        const std::wstring appData = c.onSmallVolume ? *smallVolume : m_places.appData;
        if (c.onSmallVolume) {
            RemoveTree(appData + L"\\vexom");
            // From here on, the installation code looks for AppData on the small volume, until the
            // reset at the end of the case.
            testing_support::UseAppDataFolder(appData);
        }
        const std::wstring clientFolder = appData + L"\\vexom\\qvrz";
        const std::wstring installedExe = clientFolder + L"\\Orvane.exe";
        ::CreateDirectoryW((appData + L"\\vexom").c_str(), nullptr);
        ::CreateDirectoryW(clientFolder.c_str(), nullptr);
        ::DeleteFileW(installedExe.c_str());
        if (c.installedBefore) {
            ASSERT_TRUE(::CopyFileW(ProgramPath(kNoVersion).c_str(), installedExe.c_str(), FALSE));
        }
        const std::vector<unsigned char> before = ReadBytes(installedExe);
        // The file is opened with FILE_SHARE_READ only, so while this handle is held any attempt
        // to write, replace or delete it is refused.
        fw::ScopedFile hold(c.heldOpen ? ::CreateFileW(installedExe.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                       OPEN_EXISTING, 0, nullptr)
                                       : INVALID_HANDLE_VALUE);
        // Confirms that the handle was opened exactly in the cases that hold the file.
        ASSERT_EQ(static_cast<bool>(hold), c.heldOpen);

        install::InstallClientFrom(Download(kOrvane));
        // The handle is released before the checks, so the next case starts without it.
        hold.reset();

        EXPECT_EQ(ReadBytes(installedExe), before);
        EXPECT_EQ(PathExists(installedExe), c.installedBefore);
        std::vector<std::wstring> names = NamesIn(clientFolder);
        std::sort(names.begin(), names.end());
        // The res folder exists after a failed copy too; only the executable depends on the copy
        // succeeding.
        const std::vector<std::wstring> expected =
            c.installedBefore ? std::vector<std::wstring>{L"Orvane.exe", L"res"} : std::vector<std::wstring>{L"res"};
        EXPECT_EQ(names, expected);
        EXPECT_EQ(client::ReadSystemSetting(L"Start", L"firststart", L"?"), L"1");

        const std::vector<std::wstring> log = UpdateLogMessages(clientFolder + L"\\res\\update.log");
        // The log holds exactly two lines: the failure message with its code and then a separator.
        ASSERT_EQ(log.size(), 2u);
        const std::wstring prefix = L"Install copy failure.Error Code:";
        ASSERT_EQ(log[0].substr(0, prefix.size()), prefix);
        // std::stoul reads the decimal code after the prefix, and the code must be one of the
        // reasons allowed for this case.
        EXPECT_NE(std::find(c.errors.begin(), c.errors.end(), std::stoul(log[0].substr(prefix.size()))),
                  c.errors.end())
            << testing::PrintToString(log[0]);
        EXPECT_EQ(log[1], L"=====================");

        for (const std::wstring* link : {&m_places.desktopLink, &m_places.gameLink, &m_places.uninstallLink}) {
            const std::optional<ShortcutInfo> info = ReadShortcut(*link);
            // Shortcuts exist only when an executable was installed before, because
            // RemoveInstallation cleared them and a failed copy must not create them.
            EXPECT_EQ(info.has_value(), c.installedBefore);
            if (info) {
                EXPECT_EQ(info->target, installedExe);
            }
        }
        EXPECT_EQ(UninstallEntryValue(L"Path"),
                  c.installedBefore ? std::optional<std::wstring>(installedExe) : std::nullopt);

        // Empty text returns the AppData lookup to the real folder for later cases and tests.
        testing_support::UseAppDataFolder(L"");
        if (c.onSmallVolume)
            RemoveTree(appData + L"\\vexom");
    }
}

TEST_F(Install, AnEntryFromAnotherPlaceIsKeptWhileTheMirrorIsCorrected)
{
    const std::wstring other = L"D:\\Games\\Orvane.exe";
    // Plants an entry whose Path points to another place, together with a matching mirror in the
    // profile.
    ASSERT_TRUE(WriteUninstallEntryValue(L"Path", other));
    ASSERT_TRUE(m_app.WriteProfileString(L"HalvexOrvane", L"Path", other));

    install::InstallClientFrom(Download(kOrvane));

    // The foreign entry keeps its Path and gains none of the values that the installation would
    // write.
    EXPECT_EQ(UninstallEntryValue(L"Path").value_or(L""), other);
    for (const wchar_t* name : {L"UninstallString", L"DisplayVersion", L"DisplayIcon"})
        EXPECT_FALSE(UninstallEntryValue(name).has_value()) << testing::PrintToString(std::wstring(name));
    EXPECT_FALSE(UninstallEntryNumber(L"EstimatedSize").has_value());
    // Only the mirror is rewritten to name this installation.
    EXPECT_EQ(Mirror(L"Path"), m_places.installedExe);
    EXPECT_EQ(Mirror(L"UninstallString"), L"\"" + m_places.installedExe + L"\" -u");
}

TEST(InstalledCopy, IsReplacedWhenMissingUnreadableOrOlderFieldByField)
{
    const struct {
        const wchar_t* installed;
        const wchar_t* running;
        bool due;
    } cases[] = {{L"1.0.10.0", L"1.1.0.0", true},   // joined digits would say 10100 > 1100
                 {L"1.1.0.0", L"1.0.10.0", false},
                 {L"1.1.10.0", L"1.2.0.0", true},    // joined digits would say 11100 > 1200
                 {L"1.0.1.0", L"1.0.1.0", false},
                 {L"1.0.1", L"1.0.1.0", false},      // a missing field counts as 0
                 {L"1.0.1.0", L"1.0.1.1", true},
                 {L"4294967295.0.0.0", L"1.0.0.0", false},
                 {L"", L"1.0.1.0", true},            // nothing installed, or no version information
                 {L"None VerSion Supprot", L"1.0.1.0", true},
                 {L"1.1.0.0", L"", false},            // a running copy without a version never replaces one
                 {L"", L"", true}};
    for (const auto& c : cases)
        EXPECT_EQ(install::InstalledCopyIsDue(c.installed, c.running), c.due)
            << testing::PrintToString(std::wstring(c.installed)) << " <- " << testing::PrintToString(std::wstring(c.running));
}

TEST(ShellOps, DeleteFolderTakesLongPathsWhole)
{
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    TempDir dir;
    // `cut` is what a 126-character list would name instead of `target`.
    std::wstring cut = dir.Path() + L"\\";
    // cut is padded with 'k' to exactly 126 characters, which requires the temporary folder's path
    // to be shorter than that. target starts with cut, so a path truncated to 126 characters would
    // name cut; cut must survive the deletion.
    cut += std::wstring(126 - cut.size(), L'k');
    const std::wstring target = cut + L"-the-folder-to-delete-" + std::wstring(40, L'x');
    ASSERT_GT(target.size(), 126u);
    ASSERT_TRUE(::CreateDirectoryW(cut.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(target.c_str(), nullptr));
    ASSERT_TRUE(WriteText(target + L"\\inside.txt", "x"));

    EXPECT_TRUE(install::DeleteFolder(target));
    EXPECT_FALSE(PathExists(target));
    EXPECT_TRUE(PathExists(cut));

    // A folder that is already gone, or an empty path, gives false, both with and without the
    // notification.
    EXPECT_FALSE(install::DeleteFolder(target));
    EXPECT_FALSE(install::DeleteFolderAndNotify(target));
    EXPECT_FALSE(install::DeleteFolder(L""));
    ::CoUninitialize();
}

TEST(ShellOps, NotifyFolderRemovedLeavesTheParentsPath)
{
    const struct {
        const wchar_t* path;
        const wchar_t* after;
    } cases[] = {{L"D:\\a\\b", L"D:\\a"}, {L"D:\\a\\b\\", L"D:\\a\\b"}, {L"nobackslash", L"nobackslash"}};
    for (const auto& c : cases) {
        std::wstring path = c.path;
        install::NotifyFolderRemoved(path);
        EXPECT_EQ(path, c.after);
    }
}

TEST(ShellOps, AShortcutIntoAMissingFolderFails)
{
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    TempDir dir;
    // CreateShortcut does not create the folder, so it fails in a missing folder and succeeds in
    // an existing one.
    EXPECT_FALSE(install::CreateShortcut(L"1", L"C:\\x.exe", dir / L"missing", L"x.lnk", false));
    EXPECT_TRUE(install::CreateShortcut(L"1", L"C:\\x.exe", dir.Path(), L"x.lnk", false));
    ::CoUninitialize();
}

} // namespace
