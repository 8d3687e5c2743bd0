// The update finisher as a real process: Orvane.exe started the way the
// self-update starts it, with the application name given separately and the
// explicit command line "-d <target>".
#include "app/ModeEntries.h"
#include "support/TestSupport.h"
#include "client/Places.h"
#include "update/UpdateUtil.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {


// Runs `exe` with `commandLine` as its whole command line; its exit status, or -1.
long RunToExit(const std::wstring& exe, const std::wstring& commandLine)
{
    return static_cast<long>(RunProcess(exe, commandLine, false).exitCode);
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
    const std::wstring target = m_dir / L"Orvane.exe";
    ASSERT_TRUE(WriteText(target, "the old version"));

    EXPECT_EQ(RunToExit(m_download, L"-d " + target), 0);

    EXPECT_EQ(ReadBytes(target), ReadBytes(m_download));
    std::wstring md5;
    ASSERT_TRUE(update::GetFileMd5(m_download, md5));
    EXPECT_EQ(UpdateLogMessages(m_log),
              (std::vector<std::wstring>{L"Finish download,current file md5=" + md5,
                                         L"Update success.Current Version:1.0.1.0",
                                         L"====================="}));
}

TEST_F(Finisher, ACopyThatFailsIsLoggedAndTheLauncherRuns)
{
    const std::wstring target = m_dir / L"Orvane.exe";
    ASSERT_TRUE(WriteText(target, "locked"));
    HANDLE lock = ::CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);

    // The launcher frame is not part of this build yet; it ends with its own status.
    EXPECT_EQ(RunToExit(m_download, L"-d " + target), app::kExitModeNotBuilt);
    ::CloseHandle(lock);

    EXPECT_EQ(ReadBytes(target), std::vector<unsigned char>({'l', 'o', 'c', 'k', 'e', 'd'}));
    EXPECT_EQ(UpdateLogMessages(m_log),
              (std::vector<std::wstring>{L"Update failure.Error Code:" + std::to_wstring(ERROR_SHARING_VIOLATION),
                                         L"====================="}));
}

TEST_F(Finisher, DashDAloneStartsTheLauncherAndLogsNothing)
{
    EXPECT_EQ(RunToExit(m_download, L"-d"), app::kExitModeNotBuilt);
    EXPECT_EQ(::GetFileAttributesW(m_log.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Finisher, AFrameHandleThatNamesNoWindowEndsTheHostAtOnce)
{
    EXPECT_EQ(RunToExit(m_download, L"\"" + m_download + L"\" -frameWnd=1234567 -gameurl=http://127.0.0.1/x"), 0);
}

} // namespace
