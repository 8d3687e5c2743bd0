// The update-check trigger: the update log's size limit and the version-check
// address it writes to the log.
#include "client/Places.h"
#include "framework/Strings.h"
#include "resource.h"
#include "support/TestSupport.h"
#include "update/UpdateTrigger.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace testing_support;

namespace {

// A file of `size` bytes, made without writing them.
bool MakeFileOfSize(const std::wstring& path, std::uint64_t size)
{
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool ok = ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    return ok;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(UpdateTrigger, TheLogIsKeptUpToTenMebibytesAndDeletedAboveThem)
{
    struct Case {
        std::uint64_t size;
        bool deleted;
    };
    const Case cases[] = {{0, false}, {10485759, false}, {10485760, false}, {10485761, true}, {20000000, true}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::wstring log = dir / L"update.log";
        ASSERT_TRUE(MakeFileOfSize(log, c.size));
        EXPECT_EQ(update::TrimUpdateLog(log), c.deleted);
        EXPECT_EQ(Exists(log), !c.deleted);
    }
    // A missing log is no error.
    EXPECT_FALSE(update::TrimUpdateLog(dir / L"missing.log"));
}

TEST(UpdateTrigger, TheVersionCheckAddressHasTheDoubledSlashAndTheVersion)
{
    EXPECT_EQ(client::VersionCheckUrlFor(L"http://127.0.0.1:18690/client/gamecode/qvrz/",
                                         L"getClientVersion.php?p=vexom&g=qvrz&v=", L"1.0.1.0"),
              L"http://127.0.0.1:18690/client/gamecode/qvrz//getClientVersion.php?p=vexom&g=qvrz&v=1.0.1.0");
}

class UpdateCheck : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureClientResFolder();
        ::DeleteFileW(m_log.c_str());
    }
    void TearDown() override { ::DeleteFileW(m_log.c_str()); }

    const std::wstring m_log = client::UpdateLogPath();
};

TEST_F(UpdateCheck, TrimsAnOversizedLogAndLogsTheRequestAddress)
{
    // The test program carries the product's string table and version resource.
    const std::wstring expected = fw::LoadResString(IDS_VERSION_BASE_URL) + L"/getClientVersion.php?p=vexom&g=qvrz&v=1.0.1.0";
    ASSERT_NE(expected.find(L"/client/gamecode/qvrz//getClientVersion.php?"), std::wstring::npos);

    // The simulator answers "-1": no update, the check's outcome follows the address.
    const std::vector<std::wstring> run = {expected, L"Http QueryInfoStatusCode:200",
                                           L"Server response check version msg:-1", L"Finish Update.",
                                           L"====================="};
    ASSERT_TRUE(MakeFileOfSize(m_log, 10485761));
    // "-1" hands over to nothing: the launcher goes on.
    EXPECT_FALSE(update::RunUpdateCheck());
    EXPECT_EQ(UpdateLogMessages(m_log), run);
    // Under the limit the log grows.
    EXPECT_FALSE(update::RunUpdateCheck());
    std::vector<std::wstring> twice = run;
    twice.insert(twice.end(), run.begin(), run.end());
    EXPECT_EQ(UpdateLogMessages(m_log), twice);
}

} // namespace
