// The framework's file helpers that more than one layer uses.
#include "framework/File.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

TEST(FolderEmpty, CountsEveryEntryButDots)
{
    TempDir dir;
    EXPECT_TRUE(fw::IsFolderEmpty(dir / L"missing"));
    EXPECT_TRUE(fw::IsFolderEmpty(dir.Path()));

    const std::wstring withSub = dir / L"with-sub";
    ASSERT_TRUE(::CreateDirectoryW(withSub.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((withSub + L"\\empty").c_str(), nullptr));
    EXPECT_FALSE(fw::IsFolderEmpty(withSub));

    const std::wstring withFile = dir / L"with-file";
    ASSERT_TRUE(::CreateDirectoryW(withFile.c_str(), nullptr));
    ASSERT_TRUE(WriteText(withFile + L"\\.hidden", "x"));
    EXPECT_FALSE(fw::IsFolderEmpty(withFile));

    // "\*.*" and the terminating zero must fit in 260 characters, or the answer is "not empty".
    EXPECT_TRUE(fw::IsFolderEmpty(L"C:\\" + std::wstring(MAX_PATH - 8, L'a')));
    EXPECT_FALSE(fw::IsFolderEmpty(L"C:\\" + std::wstring(MAX_PATH - 7, L'a')));
}

// What makes the wait for a file in use go on: a sharing violation, or access
// denied on a file a running program holds; never access denied on a file that
// is read-only, which no waiting changes.
TEST(RetryWhileInUse, WaitsOnlyWhileAnotherProgramHoldsTheFile)
{
    TempDir dir;
    wchar_t self[MAX_PATH] = {};
    ASSERT_NE(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);

    const std::wstring free = dir / L"free.txt";
    const std::wstring readOnly = dir / L"read-only.txt";
    const std::wstring open = dir / L"open.txt";
    const std::wstring running = dir / L"running.exe";
    for (const std::wstring* path : {&free, &readOnly, &open})
        ASSERT_TRUE(WriteText(*path, "x"));
    ASSERT_TRUE(::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    fw::ScopedFile held(::CreateFileW(open.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    // A program that runs from the file: the system refuses to delete it.
    ASSERT_TRUE(::CopyFileW(self, running.c_str(), FALSE));
    std::wstring line = L"\"" + running + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(::CreateProcessW(running.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                 nullptr, &startup, &info));
    fw::ScopedHandle process(info.hProcess);
    fw::ScopedHandle thread(info.hThread);

    const struct {
        const std::wstring* path;
        bool deleted;
        bool waited;  // tried more than once
        DWORD error;
    } cases[] = {
        {&free, true, false, ERROR_SUCCESS},
        {&readOnly, false, false, ERROR_ACCESS_DENIED},
        {&open, false, true, ERROR_SHARING_VIOLATION},
        {&running, false, true, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(*c.path));
        int attempts = 0;
        const bool deleted = fw::RetryWhileInUse(
            *c.path,
            [&] {
                ++attempts;
                return ::DeleteFileW(c.path->c_str()) != FALSE;
            },
            300, 50);
        const DWORD error = deleted ? ERROR_SUCCESS : ::GetLastError();
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_EQ(attempts > 1, c.waited);
        EXPECT_EQ(error, c.error);
    }
    EXPECT_TRUE(fw::IsHeldByAnotherProcess(running));
    EXPECT_FALSE(fw::IsHeldByAnotherProcess(readOnly));
    ::TerminateProcess(process.get(), 0);
    ::WaitForSingleObject(process.get(), 10000);
    ::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The copy takes the data alone: a read-only source gives a normal, deletable
// copy without the source's alternate data streams, and a copy over an existing
// read-only target replaces it.
TEST(CopyFileData, CopiesTheDataWithNormalAttributes)
{
    TempDir dir;
    const std::wstring source = dir / L"download.exe";
    const std::string data(200000, 'd');
    ASSERT_TRUE(WriteText(source, data));
    // The browser's mark, where the file system keeps named streams (Wine's does
    // not: there the case shows only the attributes).
    const bool marked = WriteText(source + L":Zone.Identifier", "[ZoneTransfer]\r\nZoneId=3\r\n");
    ASSERT_TRUE(::SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY));

    const std::wstring target = dir / L"copy.exe";
    ASSERT_TRUE(WriteText(target, "an old copy"));
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_EQ(fw::CopyFileData(source, target), static_cast<DWORD>(ERROR_SUCCESS));

    const std::vector<unsigned char> copied = ReadBytes(target);
    EXPECT_EQ(std::string(copied.begin(), copied.end()), data);
    EXPECT_EQ(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    if (marked) {
        EXPECT_EQ(::GetFileAttributesW((target + L":Zone.Identifier").c_str()), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_TRUE(::DeleteFileW(target.c_str()));

    // A source that is not there leaves no target behind.
    EXPECT_EQ(fw::CopyFileData(dir / L"missing.exe", target), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(::GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
    ::SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace

namespace {

// A file held for reading lets others read it, and no one write, delete or rename
// it, until it is closed; every failure is an answer, never an exception.
TEST(File, HeldForReadingSharesOnlyReading)
{
    TempDir dir;
    const std::wstring path = dir / L"held.bin";
    ASSERT_TRUE(WriteText(path, "checked bytes"));

    fw::File missing;
    EXPECT_FALSE(missing.OpenRead(dir / L"missing.bin"));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    fw::File held;
    ASSERT_TRUE(held.OpenRead(path));
    EXPECT_EQ(held.Size(), std::optional<ULONGLONG>(13));
    fw::File reader;
    EXPECT_TRUE(reader.OpenRead(path));
    fw::File writer;
    EXPECT_FALSE(writer.OpenReadWrite(path, fw::File::Open::Existing));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(::DeleteFileW(path.c_str()));
    EXPECT_FALSE(::MoveFileW(path.c_str(), (dir / L"moved.bin").c_str()));

    char buffer[64] = {};
    DWORD read = 0;
    ASSERT_TRUE(held.Read(buffer, sizeof(buffer), read));
    EXPECT_EQ(std::string(buffer, read), "checked bytes");
    ASSERT_TRUE(held.Read(buffer, sizeof(buffer), read));
    EXPECT_EQ(read, 0u);
    // A handle opened for reading refuses a write with the system's code.
    EXPECT_NE(held.Write("x", 1), static_cast<DWORD>(ERROR_SUCCESS));

    held.Close();
    reader.Close();
    EXPECT_TRUE(::DeleteFileW(path.c_str()));
}

TEST(File, OpenForReadingAndWritingByHow)
{
    TempDir dir;
    const struct {
        const char* name;
        bool there;
        fw::File::Open how;
        bool opens;
        const char* after;  // the file's text once "+" has been written at its end
    } cases[] = {
        {"Existing on a file", true, fw::File::Open::Existing, true, "old+"},
        {"Existing on no file", false, fw::File::Open::Existing, false, nullptr},
        {"Always keeps the file", true, fw::File::Open::Always, true, "old+"},
        {"Always makes a file", false, fw::File::Open::Always, true, "+"},
        {"CreateAlways empties the file", true, fw::File::Open::CreateAlways, true, "+"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = dir / (L"case" + std::to_wstring(n++) + L".txt");
        if (c.there) {
            ASSERT_TRUE(WriteText(path, "old"));
        }
        fw::File file;
        ASSERT_EQ(file.OpenReadWrite(path, c.how), c.opens);
        if (!c.opens)
            continue;
        // No sharing at all while it is open.
        fw::File reader;
        EXPECT_FALSE(reader.OpenRead(path));
        ASSERT_TRUE(file.SeekToEnd());
        EXPECT_EQ(file.Write("+", 1), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(file.Size(), std::optional<ULONGLONG>(std::string(c.after).size()));
        file.Close();
        const std::vector<unsigned char> bytes = ReadBytes(path);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.after);
    }
}

} // namespace
