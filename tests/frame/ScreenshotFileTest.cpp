// Screenshot files without windows: their names, the folder they go to, the name
// taken, the folder missing or refused, a disk that fills up part way (a writer
// that writes half the bytes, then fails as a full disk does: no small disk can be
// had here), and what the notice says in each state of the page.
#include "frame/ScreenshotFile.h"
#include "frame/Screenshots.h"
#include "framework/File.h"
#include "resource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    // Names stop at the second: with 999 milliseconds, 01:02:03.999 must still name 01-02-03, so a
    // name that rounded up to 01-02-04 would fail the first case below.
    t.wMilliseconds = 999;
    return t;
}

// The names in `folder`, sorted.
std::vector<std::wstring> NamesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    // A folder that does not exist fails the search here and gives an empty list, which the
    // failure cases rely on.
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // Sorting makes the comparisons with the expected names independent of the order the system
    // lists files in.
    std::sort(names.begin(), names.end());
    return names;
}

// 5000 bytes valued i*7 modulo 256 (byte 37 holds 259 mod 256 = 3), so a file cut short or shifted
// never compares equal to them.
const std::vector<BYTE> kPng = [] {
    std::vector<BYTE> bytes(5000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(i * 7);
    return bytes;
}();

// Counter 1 adds nothing, any other adds " (n)"; the year is padded to four digits, so 999 becomes
// 0999.
TEST(ScreenshotName, DateAndTimeToTheSecondWithACounter)
{
    const struct {
        SYSTEMTIME time;
        int n;
        const wchar_t* name;
    } cases[] = {
        {At(2026, 12, 15, 1, 2, 3), 1, L"Orvane 2026-12-15 01-02-03.png"},
        {At(2026, 12, 15, 1, 2, 3), 2, L"Orvane 2026-12-15 01-02-03 (2).png"},
        {At(2026, 1, 5, 23, 59, 59), 17, L"Orvane 2026-01-05 23-59-59 (17).png"},
        {At(999, 1, 1, 0, 0, 0), 1, L"Orvane 0999-01-01 00-00-00.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame::ScreenshotFileName(c.time, c.n), c.name);
}

TEST(ScreenshotFolder, IsTheGamesFolderInPictures)
{
    const std::wstring folder = frame::PlayerScreenshotFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.substr(folder.size() - 7), L"\\Orvane");
}

TEST(SaveScreenshot, TakesTheFirstFreeNameAndLeavesNothingElse)
{
    const SYSTEMTIME time = At(2026, 12, 15, 1, 2, 3);
    const struct {
        const char* name;
        std::vector<std::wstring> there;  // files in the folder before
        const wchar_t* saved;
    } cases[] = {
        {"a free name", {}, L"Orvane 2026-12-15 01-02-03.png"},
        {"the name taken", {L"Orvane 2026-12-15 01-02-03.png"}, L"Orvane 2026-12-15 01-02-03 (2).png"},
        {"two taken", {L"Orvane 2026-12-15 01-02-03.png", L"Orvane 2026-12-15 01-02-03 (2).png"},
         L"Orvane 2026-12-15 01-02-03 (3).png"},
        {"a gap is filled", {L"Orvane 2026-12-15 01-02-03.png", L"Orvane 2026-12-15 01-02-03 (3).png"},
         L"Orvane 2026-12-15 01-02-03 (2).png"},
        {"another second's file is no obstacle", {L"Orvane 2026-12-15 01-02-04.png"},
         L"Orvane 2026-12-15 01-02-03.png"},
    };
    // Each case gets its own empty folder, so files from one case never take names in the next.
    for (const auto& c : cases) {
        TempDir dir;
        for (const std::wstring& name : c.there)
            ASSERT_TRUE(WriteText(dir / name, "older"));
        // The counter takes the first free number from 2 on, so with the plain name and (3)
        // present the gap at (2) is used; a file of another second shares no name and leaves the
        // plain name free.
        const frame::SavedScreenshot saved = frame::SaveScreenshot(dir.Path(), time, kPng);
        EXPECT_EQ(saved.error, static_cast<DWORD>(ERROR_SUCCESS)) << c.name;
        EXPECT_EQ(saved.path, dir / c.saved) << c.name;
        EXPECT_EQ(ReadBytes(saved.path), std::vector<unsigned char>(kPng.begin(), kPng.end())) << c.name;
        std::vector<std::wstring> expected = c.there;
        expected.push_back(c.saved);
        std::sort(expected.begin(), expected.end());
        // The folder must hold exactly the earlier files plus the saved one, so any temporary file
        // left behind makes the lists differ.
        EXPECT_EQ(NamesIn(dir.Path()), expected) << c.name << ": no temporary file left";
        for (const std::wstring& name : c.there)
            EXPECT_EQ(ReadBytes(dir / name).size(), 5u) << c.name << ": an older file is never replaced";
    }
}

// Writes half of the bytes through the real file functions, then fails as a full disk.
DWORD FillsUpHalfWay(const std::wstring& path, const std::vector<BYTE>& bytes)
{
    // Of the 5000 bytes, 2500 reach the file before the disk-full error, leaving a partial file
    // that SaveScreenshot has to remove.
    WriteBytes(path, bytes.data(), bytes.size() / 2);
    return ERROR_DISK_FULL;
}

TEST(SaveScreenshot, MakesAMissingFolderAndFailsWholeWhereItCannotWrite)
{
    const SYSTEMTIME time = At(2026, 12, 15, 1, 2, 3);
    // Whatever the system answers: the path's own error differs between systems.
    constexpr DWORD kAnyError = 0xFFFFFFFF;
    TempDir dir;
    ASSERT_TRUE(WriteText(dir / L"AFile", "a file where a folder should be"));
    const struct {
        const char* name;
        std::wstring folder;
        frame::WriteFileBytes write;
        DWORD error;
    } cases[] = {
        {"the folder missing, with its parent", dir / L"Pictures\\Orvane", frame::WriteFileWhole, ERROR_SUCCESS},
        {"a file in the folder's place", dir / L"AFile", frame::WriteFileWhole, kAnyError},
        {"a file in a parent's place", dir / L"AFile\\Orvane", frame::WriteFileWhole, kAnyError},
        {"the disk full part way", dir / L"Full", FillsUpHalfWay, ERROR_DISK_FULL},
        {"no Pictures folder at all", L"", frame::WriteFileWhole, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        const frame::SavedScreenshot saved = frame::SaveScreenshot(c.folder, time, kPng, c.write);
        // The only success case must create both missing levels and leave just the one named file.
        if (c.error == ERROR_SUCCESS) {
            EXPECT_EQ(saved.error, static_cast<DWORD>(ERROR_SUCCESS)) << c.name;
            EXPECT_EQ(NamesIn(c.folder), std::vector<std::wstring>{L"Orvane 2026-12-15 01-02-03.png"}) << c.name;
            continue;
        }
        if (c.error != kAnyError) {
            EXPECT_EQ(saved.error, c.error) << c.name;
        } else {
            EXPECT_NE(saved.error, static_cast<DWORD>(ERROR_SUCCESS)) << c.name;
        }
        // Every failure returns an empty path, whatever the error.
        EXPECT_TRUE(saved.path.empty()) << c.name;
        // An empty folder would list the drive's root, and AFile is the file in the folder's
        // place, checked by size below instead of listed.
        if (!c.folder.empty() && c.folder != dir / L"AFile") {
            EXPECT_TRUE(NamesIn(c.folder).empty()) << c.name << ": no part of a file is left";
        }
    }
    // 31 is the length of "a file where a folder should be", so the failed saves neither wrote
    // into it nor replaced it.
    EXPECT_EQ(ReadBytes(dir / L"AFile").size(), 31u) << "the file in the folder's place is untouched";
}

TEST(ScreenshotNotice, SaysWhyInEveryStateOfThePage)
{
    const struct {
        frame::PageState state;
        UINT line;
    } cases[] = {
        {frame::PageState::Shown, 0},
        {frame::PageState::Starting, IDS_SHOT_PAGE_STARTING},
        {frame::PageState::NotStarted, IDS_SHOT_PAGE_NOT_STARTED},
        {frame::PageState::Hung, IDS_SHOT_PAGE_HUNG},
        {frame::PageState::Stopped, IDS_SHOT_PAGE_STOPPED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame::ScreenshotRefusal(c.state), c.line) << static_cast<int>(c.state);

    // Both disk-full codes give the same line, while every other error below gives the general
    // write failure.
    EXPECT_EQ(frame::ScreenshotFailure(ERROR_DISK_FULL), static_cast<UINT>(IDS_SHOT_DISK_FULL));
    EXPECT_EQ(frame::ScreenshotFailure(ERROR_HANDLE_DISK_FULL), static_cast<UINT>(IDS_SHOT_DISK_FULL));
    for (DWORD error : {ERROR_ACCESS_DENIED, ERROR_PATH_NOT_FOUND, ERROR_FILE_EXISTS, ERROR_INVALID_DATA})
        EXPECT_EQ(frame::ScreenshotFailure(error), static_cast<UINT>(IDS_SHOT_WRITE_FAILED)) << error;
}

} // namespace
