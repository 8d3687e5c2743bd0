/*
 * Tests the update module's helpers: formatting one log line, appending lines to the UTF-16 update
 * log and where that log lives, reading a file's version resource, and taking a file's MD5. Most
 * tests build their files in a TempDir. The res-folder test works in the real client folder and
 * deletes its log afterwards. Results are read back through the support readers ReadBytes,
 * Utf16Text and UpdateLogMessages.
 */
#include "support/TestSupport.h"
#include "client/Places.h"
#include "framework/File.h"
#include "update/Digest.h"
#include "update/UpdateLog.h"
#include "update/VersionResource.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace testing_support;

namespace {

// Builds a std::tm as the C library stores it, with years counted from 1900 and months from 0, so
// (2018, 3, 9, ...) gives tm_year 118 and tm_mon 2; every other field stays zero.
std::tm MakeTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(UpdateLogLine, PadsWithSpacesAndSeparatesTagAndMessageWithTabs)
{
    const std::tm t = MakeTime(2018, 3, 9, 8, 5, 7);
    // Each date and time field is right-aligned with blanks to its width, so month 3 becomes " 3"
    // and hour 8 becomes " 8", while the year keeps its four digits.
    EXPECT_EQ(update::FormatUpdateLogLine(&t, L"Finish Update."),
              L"2018- 3- 9  8: 5: 7 : \tUpdateModule\tFinish Update.");
    const std::tm late = MakeTime(2026, 12, 31, 23, 59, 58);
    EXPECT_EQ(update::FormatUpdateLogLine(&late, L"x"), L"2026-12-31 23:59:58 : \tUpdateModule\tx");
    // A time that could not be converted.
    EXPECT_EQ(update::FormatUpdateLogLine(nullptr, L"m"), L" 0- 0- 0 -1:-1:-1 : \tUpdateModule\tm");
    // A line break inside the message cannot start a line of its own.
    EXPECT_EQ(update::FormatUpdateLogLine(&t, L"a\r\nb"), L"2018- 3- 9  8: 5: 7 : \tUpdateModule\ta\\r\\nb");
    // Wide text, not narrow, whatever the C library's %s would mean.
    EXPECT_EQ(update::FormatUpdateLogLine(&t, L"更新"), L"2018- 3- 9  8: 5: 7 : \tUpdateModule\t更新");
    // The message ends at its first NUL, as text does.
    EXPECT_EQ(update::FormatUpdateLogLine(&t, std::wstring(L"kept\0lost", 9)),
              L"2018- 3- 9  8: 5: 7 : \tUpdateModule\tkept");
    EXPECT_EQ(update::FormatUpdateLogLine(&t, std::wstring(L"\0lost", 5)), L"2018- 3- 9  8: 5: 7 : \tUpdateModule\t");
}

TEST(UpdateLog, FirstLineCreatesTheFileAsUtf16WithoutMark)
{
    TempDir dir;
    const std::wstring log = dir / L"update.log";
    ASSERT_EQ(update::AppendUpdateLogLine(log, L"Finish Update."), 0);

    const std::vector<unsigned char> bytes = ReadBytes(log);
    std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    const std::wstring year = std::to_wstring(local->tm_year + 1900);
    const std::wstring tail = L" : \tUpdateModule\tFinish Update.";
    // 19 characters of date and time, the rest, CR LF: two bytes each.
    ASSERT_EQ(bytes.size(), (19 + tail.size() + 2) * 2);
    EXPECT_EQ(bytes[0], static_cast<unsigned char>(year[0]));  // no byte-order mark
    // The file is little-endian UTF-16, so the high byte of an ASCII digit comes second and is
    // zero.
    EXPECT_EQ(bytes[1], 0);
    const std::wstring text = Utf16Text(bytes);
    EXPECT_EQ(text.substr(0, 5), year + L"-");
    EXPECT_EQ(text.substr(19), tail + L"\r\n");
    const unsigned char lineEnd[] = {0x0D, 0x00, 0x0A, 0x00};
    EXPECT_TRUE(std::equal(std::begin(lineEnd), std::end(lineEnd), bytes.end() - 4));
}

TEST(UpdateLog, AppendsInCallOrderAndKeepsWhatWasThere)
{
    TempDir dir;
    const std::wstring log = dir / L"update.log";
    // Ten bytes are five UTF-16 characters, "old" followed by CR LF, already in the file before
    // the first append.
    ASSERT_TRUE(WriteBytes(log, L"old\r\n", 10));
    EXPECT_EQ(update::AppendUpdateLogLine(log, L"first"), 0);
    EXPECT_EQ(update::AppendUpdateLogLine(log, L"second"), 0);
    const std::wstring text = Utf16Text(ReadBytes(log));
    EXPECT_EQ(text.substr(0, 5), L"old\r\n");
    // The old line has no stamp or tag, so the log reader reports it as malformed; the two
    // appended lines follow it in call order.
    EXPECT_EQ(UpdateLogMessages(log), (std::vector<std::wstring>{L"<malformed> old", L"first", L"second"}));
}

TEST(UpdateLog, AFileHeldOpenByAnotherWriterLosesTheLine)
{
    TempDir dir;
    const std::wstring log = dir / L"update.log";
    ASSERT_EQ(update::AppendUpdateLogLine(log, L"kept"), 0);
    // With share mode 0 this handle holds the file alone, so the append cannot open it.
    HANDLE other = ::CreateFileW(log.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    // The failed append returns -1, and its line does not turn up after the handle closes: only
    // "kept" remains.
    EXPECT_EQ(update::AppendUpdateLogLine(log, L"lost"), -1);
    ::CloseHandle(other);
    EXPECT_EQ(UpdateLogMessages(log), std::vector<std::wstring>{L"kept"});
}

TEST(UpdateLog, AReaderAtTheMomentOfWritingLosesTheLineButNotTheLog)
{
    TempDir dir;
    const std::wstring log = dir / L"update.log";
    ASSERT_EQ(update::AppendUpdateLogLine(log, L"kept"), 0);
    // This reader shares both reading and writing, yet the append still returns -1, and the line
    // already in the log stays intact.
    HANDLE reader = ::CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(update::AppendUpdateLogLine(log, L"lost"), -1);
    ::CloseHandle(reader);
    EXPECT_EQ(UpdateLogMessages(log), std::vector<std::wstring>{L"kept"});
}

TEST(UpdateLog, GoesToTheResFolderOfTheClientFolder)
{
    const std::wstring res = client::GetClientFolder() + L"res";
    RemoveTree(res);
    // With the res folder gone the write returns -1 and, as the next check shows, does not create
    // the folder.
    EXPECT_EQ(update::WriteUpdateLog(L"nowhere"), -1);
    EXPECT_EQ(::GetFileAttributesW(res.c_str()), INVALID_FILE_ATTRIBUTES) << "the writer must not create folders";

    EnsureClientResFolder();
    EXPECT_EQ(update::WriteUpdateLog(L"here"), 0);
    EXPECT_EQ(UpdateLogMessages(res + L"\\update.log"), std::vector<std::wstring>{L"here"});
    ::DeleteFileW((res + L"\\update.log").c_str());
}

TEST(FileVersion, ReadsTheVersionResource)
{
    TempDir dir;
    const std::wstring plain = dir / L"plain.txt";
    ASSERT_TRUE(WriteText(plain, "no version here"));
    EXPECT_EQ(update::GetFileVersionText(WindowsPathOf(TestArgument(1))), L"1.0.1.0");
    // A file that exists but has no version resource yields this fixed text, spelled as the code
    // returns it; a missing file yields the empty text instead.
    EXPECT_EQ(update::GetFileVersionText(plain), L"None VerSion Supprot");
    EXPECT_EQ(update::GetFileVersionText(dir / L"missing.exe"), L"");
}

TEST(FileMd5, DigestsWholeFilesAndLeavesTextAloneOnFailure)
{
    TempDir dir;
    const struct {
        const char* content;
        const wchar_t* digest;
    } cases[] = {
        {"", L"d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", L"900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", L"9e107d9d372bb6826bd81d3542a419d6"},
    };
    // f.bin is overwritten in each round, so after the loop it holds the last case's text.
    for (const auto& c : cases) {
        const std::wstring file = dir / L"f.bin";
        ASSERT_TRUE(WriteText(file, c.content));
        std::wstring text;
        EXPECT_TRUE(update::GetFileMd5(file, text));
        EXPECT_EQ(text, c.digest);
    }
    std::wstring prefixed = L"md5=";
    // The digest is appended in lowercase hex to whatever the text already holds; it does not
    // replace it.
    EXPECT_TRUE(update::GetFileMd5(dir / L"f.bin", prefixed));
    EXPECT_EQ(prefixed, L"md5=9e107d9d372bb6826bd81d3542a419d6");

    std::wstring untouched = L"keep";
    // On failure the function returns false and leaves the text as it was.
    EXPECT_FALSE(update::GetFileMd5(dir / L"missing.bin", untouched));
    EXPECT_EQ(untouched, L"keep");
}

} // namespace
