// The update finisher as a real process: Orvane.exe started the way the
// self-update starts it, with the application name given separately and the
// explicit command line "-d <target>".
#include "app/UpdateFinisher.h"
#include "framework/Handles.h"
#include "install/InstallChecks.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"
#include "client/Places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace testing_support;

namespace {

constexpr DWORD kWaitMs = 60000;

// Once the login window of process `pid` (0: any) shows, answers its close question
// with yes. The exit status of its process, or -1 when no login window showed.
long CloseTheLogin(DWORD pid)
{
    const HWND login = WaitForLoginWindow(pid, kWaitMs);
    return login ? CloseLoginWindow(login, kWaitMs) : -1;
}

// The update log's lines up to the launcher's version check: a launcher the test
// starts checks for an update when its login page loads, and logs the request
// address and the outcome after whatever the finisher wrote.
std::vector<std::wstring> FinisherLines(const std::wstring& log)
{
    std::vector<std::wstring> lines;
    for (std::wstring& line : UpdateLogMessages(log)) {
        if (line.find(L"/getClientVersion.php?") != std::wstring::npos)
            break;
        lines.push_back(std::move(line));
    }
    return lines;
}

// Runs `exe` with `commandLine` when that starts the launcher, and closes its login.
long RunLauncherAndCloseTheLogin(const std::wstring& exe, const std::wstring& commandLine)
{
    ChildProcess launcher(exe, commandLine);
    return CloseTheLogin(launcher.Id());
}

class Finisher : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureClientResFolder();
        ::DeleteFileW(m_log.c_str());
        // The finisher runs from a copy, as the downloaded file does.
        ASSERT_TRUE(::CopyFileW(WindowsPathOf(TestArgument(1)).c_str(), m_download.c_str(), FALSE));
    }
    void TearDown() override { ::DeleteFileW(m_log.c_str()); }

    TempDir m_dir;
    const std::wstring m_log = client::GetClientFolder() + L"res\\update.log";
    const std::wstring m_download = m_dir / L"ktqvrztmp.exe";
};

TEST_F(Finisher, CopiesItselfOverTheTargetLogsAndEndsWithStatusZero)
{
    const struct {
        const char* name;
        DWORD heldMs;  // how long the target stays open in another process once the finisher runs
        DWORD sourceAttributes;
        DWORD targetAttributes;
    } cases[] = {
        {"a free target", 0, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL},
        // The launcher that started the finisher ends at once, but its executable
        // stays locked until its process has gone: the copy waits for it.
        {"a target still in use for a moment", 1500, FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL},
        // Neither the download's attributes come along nor stays an old copy's
        // read-only flag, which would refuse the update after this one.
        {"a read-only download over a read-only target", 0, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW(m_log.c_str());
        const std::wstring target = m_dir / L"Orvane.exe";
        ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(WriteText(target, "the old version"));
        ASSERT_TRUE(::SetFileAttributesW(target.c_str(), c.targetAttributes));
        ASSERT_TRUE(::SetFileAttributesW(m_download.c_str(), c.sourceAttributes));
        HANDLE lock = ::CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        if (c.heldMs == 0)
            ::CloseHandle(lock);

        ChildProcess finisher(m_download, L"-d " + target);
        ASSERT_TRUE(finisher.Started());
        if (c.heldMs != 0) {
            ::Sleep(c.heldMs);
            ::CloseHandle(lock);
        }
        EXPECT_EQ(finisher.WaitForExit(kWaitMs), 0);
        // The finisher has started the new copy, whose login window shows.
        EXPECT_EQ(CloseTheLogin(0), 0);

        EXPECT_EQ(ReadBytes(target), ReadBytes(m_download));
        EXPECT_EQ(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
        ::SetFileAttributesW(m_download.c_str(), FILE_ATTRIBUTE_NORMAL);
        const std::wstring md5 = Md5Of(m_download);
        ASSERT_FALSE(md5.empty());
        EXPECT_EQ(FinisherLines(m_log), (std::vector<std::wstring>{L"Finish download,current file md5=" + md5,
                                                                   L"Update success.Current Version:1.0.1.0",
                                                                   L"====================="}));
    }
}

// A copy that cannot be completed, refused by a program holding the target or cut
// short by a full volume, leaves the target byte for byte as it was and no
// temporary file beside it; the failure is logged and the launcher runs.
TEST_F(Finisher, ACopyThatFailsLeavesTheTargetAsItWasIsLoggedAndTheLauncherRuns)
{
    const std::optional<std::wstring> smallVolume = SmallVolume(TestArgument(2));
    TempDir elsewhere;
    const struct {
        const char* name;
        bool onSmallVolume;
        std::vector<DWORD> errors;  // what the log may give as the reason
    } cases[] = {
        // Replacing a file another program has open is refused (sharing violation
        // on some systems, access denied on others), after waiting for it.
        {"the target is held open", false, {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}},
        {"the volume fills up part way", true, {ERROR_DISK_FULL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onSmallVolume && !smallVolume) {
            std::printf("[ NOT RUN  ] %s: no small volume could be mounted (tests/install/small-volume)\n", c.name);
            continue;
        }
        ::DeleteFileW(m_log.c_str());
        const std::wstring folder = c.onSmallVolume ? *smallVolume + L"\\finisher" : elsewhere.Path();
        ::CreateDirectoryW(folder.c_str(), nullptr);
        const std::wstring target = folder + L"\\Orvane.exe";
        const std::vector<unsigned char> before(100000, 'o');
        ASSERT_TRUE(WriteBytes(target, before.data(), before.size()));
        fw::ScopedFile hold(c.onSmallVolume ? INVALID_HANDLE_VALUE
                                            : ::CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                                            0, nullptr));

        // The launcher opens with its login window; a yes to its close question ends it with 0.
        EXPECT_EQ(RunLauncherAndCloseTheLogin(m_download, L"-d " + target), 0);
        hold.reset();

        EXPECT_EQ(ReadBytes(target), before);
        EXPECT_EQ(NamesIn(folder), std::vector<std::wstring>{L"Orvane.exe"});
        const std::vector<std::wstring> lines = FinisherLines(m_log);
        ASSERT_EQ(lines.size(), 2u);
        const std::wstring prefix = L"Update failure.Error Code:";
        ASSERT_EQ(lines[0].substr(0, prefix.size()), prefix);
        EXPECT_NE(std::find(c.errors.begin(), c.errors.end(), std::stoul(lines[0].substr(prefix.size()))),
                  c.errors.end())
            << testing::PrintToString(lines[0]);
        EXPECT_EQ(lines[1], L"=====================");
        if (c.onSmallVolume)
            RemoveTree(folder);
    }
}

// The installed client was replaced but the system would not start it (a virus
// scanner that took the new file away, a policy). Wine gives no way to make
// that start fail, so the start is the finisher's seam: the failure is logged on
// a line of its own and the finisher goes on as the launcher.
TEST_F(Finisher, AReplacedClientThatCannotStartLeavesTheFinisherAsTheLauncher)
{
    const std::wstring target = m_dir / L"Orvane.exe";
    ASSERT_TRUE(WriteText(target, "the old version"));
    std::wstring started;
    const app::FinisherResult result =
        app::RunUpdateFinisher(L"-d " + target, [&](const std::wstring& exe) -> DWORD {
            started = exe;
            return ERROR_ACCESS_DISABLED_BY_POLICY;
        });
    EXPECT_EQ(result, app::FinisherResult::GoOnAsLauncher);
    EXPECT_EQ(started, target);
    const std::vector<std::wstring> lines = FinisherLines(m_log);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].substr(0, 31), L"Update success.Current Version:");
    EXPECT_EQ(lines[3], L"Update start failure.Error Code:1260");
    EXPECT_EQ(lines[4], L"=====================");
}

TEST_F(Finisher, DashDAloneStartsTheLauncherAndLogsNothing)
{
    EXPECT_EQ(RunLauncherAndCloseTheLogin(m_download, L"-d"), 0);
    EXPECT_EQ(FinisherLines(m_log), std::vector<std::wstring>{});
}

} // namespace
