// Cache cleaning against a temporary folder tree and the prefix's URL cache.
// CleanFolder reports only to the debugger output, so the folder runs happen in a
// child process (this program with "--clean-folder") that the test debugs.
#include "frame/CacheClean.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wininet.h>

#include <cstdint>

using namespace testing_support;

namespace {

// Runs this program with `arguments` under the debugger and collects what it
// writes to the debugger output.
ProcessRun RunDebugged(const std::wstring& arguments)
{
    const std::wstring self = TestArgument(0);
    return RunProcess(self, L"\"" + self + L"\" " + arguments, true);
}

// How many URL cache entries of the cookie kind the cache lists. The session's
// cookies also live in memory, so only the cache tells whether cleaning kept them.
int CookieEntriesInCache()
{
    int count = 0;
    std::vector<std::uint64_t> buffer(4096);
    DWORD size = static_cast<DWORD>(buffer.size() * 8);
    auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data());
    HANDLE search = ::FindFirstUrlCacheEntryW(nullptr, entry, &size);
    if (!search)
        return 0;
    do {
        if (entry->CacheEntryType & COOKIE_CACHE_ENTRY)
            ++count;
        size = static_cast<DWORD>(buffer.size() * 8);
    } while (::FindNextUrlCacheEntryW(search, entry, &size));
    ::FindCloseUrlCache(search);
    return count;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(CleanFolder, EmptiesTheTreeButKeepsDesktopIniAndLockedFiles)
{
    TempDir dir;
    const std::wstring root = dir / L"cache";
    for (const wchar_t* folder : {L"", L"\\sub", L"\\deep", L"\\deep\\x", L"\\gone", L"\\gone\\inner"})
        ASSERT_TRUE(::CreateDirectoryW((root + folder).c_str(), nullptr));
    for (const wchar_t* file : {L"\\readonly.txt", L"\\sub\\b.txt", L"\\sub\\DESKTOP.INI", L"\\deep\\x\\desktop.ini",
                                L"\\gone\\y.txt", L"\\gone\\inner\\z.txt", L"\\locked.txt"})
        ASSERT_TRUE(WriteText(root + file, "data"));
    ASSERT_TRUE(::SetFileAttributesW((root + L"\\readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    HANDLE lock = ::CreateFileW((root + L"\\locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);

    const ProcessRun run = RunDebugged(L"--clean-folder \"" + root + L"\"");
    ::CloseHandle(lock);

    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(Exists(root));
    EXPECT_FALSE(Exists(root + L"\\readonly.txt"));
    EXPECT_FALSE(Exists(root + L"\\sub\\b.txt"));
    EXPECT_TRUE(Exists(root + L"\\sub\\DESKTOP.INI"));
    EXPECT_TRUE(Exists(root + L"\\deep\\x\\desktop.ini"));
    EXPECT_FALSE(Exists(root + L"\\gone"));
    EXPECT_TRUE(Exists(root + L"\\locked.txt"));

    // Chinese text may come through the 8-bit debugger channel as '?'; the names,
    // the error code and the frame of stars are enough to tell the lines apart.
    int errorLines = 0, deletedLines = 0;
    for (const std::wstring& line : run.debugLines) {
        if (line.find(L"locked.txt") != std::wstring::npos) {
            ++errorLines;
            EXPECT_EQ(line.substr(0, 11), L"***********");
            EXPECT_NE(line.find(L":" + std::to_wstring(ERROR_SHARING_VIOLATION) + L"*****"), std::wstring::npos) << line;
        }
        if (line.find(L"readonly.txt") != std::wstring::npos || line.find(L"z.txt") != std::wstring::npos)
            ++deletedLines;
        EXPECT_EQ(line.substr(line.size() - 2), L"\r\n");
    }
    EXPECT_EQ(errorLines, 1);
    EXPECT_EQ(deletedLines, 2);
    EXPECT_NE(run.debugLines.front().find(root), std::wstring::npos) << "the first line names the folder";
}

TEST(CleanFolder, AFolderThatCannotBeEnumeratedGivesZero)
{
    TempDir dir;
    EXPECT_EQ(RunDebugged(L"--clean-folder \"" + dir.Path() + L"\\missing\"").exitCode, 0u);
}

TEST(ClearUrlCache, KeepsCookiesAndDeletesOtherEntries)
{
    const wchar_t* url = L"http://127.0.0.1:18690/cached/page.html";
    wchar_t file[MAX_PATH] = {};
    ASSERT_TRUE(::CreateUrlCacheEntryW(url, 4, L"html", file, 0));
    ASSERT_TRUE(WriteText(file, "page"));
    FILETIME never{};
    ASSERT_TRUE(::CommitUrlCacheEntryW(url, file, never, never, NORMAL_CACHE_ENTRY, nullptr, 0, L"html", nullptr));
    ASSERT_TRUE(::InternetSetCookieW(L"http://127.0.0.1:18690/", L"session",
                                     L"abc; expires=Sat, 01-Jan-2039 00:00:00 GMT"));
    const int cookieEntries = CookieEntriesInCache();
    ASSERT_GT(cookieEntries, 0) << "a lasting cookie is kept in the URL cache";

    EXPECT_TRUE(frame::ClearUrlCache());

    EXPECT_EQ(CookieEntriesInCache(), cookieEntries);
    DWORD size = 0;
    EXPECT_FALSE(::GetUrlCacheEntryInfoW(url, nullptr, &size));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    wchar_t cookies[512] = {};
    DWORD length = static_cast<DWORD>(std::size(cookies));
    ASSERT_TRUE(::InternetGetCookieW(L"http://127.0.0.1:18690/", nullptr, cookies, &length));
    EXPECT_NE(std::wstring(cookies).find(L"session=abc"), std::wstring::npos) << cookies;
}

// A window that counts the cleaning worker's reports.
int g_reports = 0;
LRESULT CALLBACK CountReports(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == frame::ID_CACHE_CLEAN_DONE)
        ++g_reports;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(CleanCache, AStopRequestEndsTheRunBeforeTheNextEntryAndWithoutTheReport)
{
    TempDir dir;
    const std::wstring root = dir / L"stopped";
    ASSERT_TRUE(::CreateDirectoryW(root.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((root + L"\\sub").c_str(), nullptr));
    for (const wchar_t* file : {L"\\a.txt", L"\\b.txt", L"\\sub\\c.txt"})
        ASSERT_TRUE(WriteText(root + file, "data"));
    const fw::ScopedHandle event(::CreateEventW(nullptr, TRUE, TRUE, nullptr));
    ASSERT_TRUE(event);
    const fw::StopSignal stopped(event.get());

    // The frame is going: nothing more is deleted, and the frame hears nothing.
    EXPECT_EQ(frame::CleanFolder(root, &stopped), 1);
    for (const wchar_t* file : {L"\\a.txt", L"\\b.txt", L"\\sub\\c.txt"})
        EXPECT_TRUE(Exists(root + file)) << testing::PrintToString(file);
    const TestWindow reports(L"OrvaneCleaningReports", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, CountReports);
    const HWND frame = reports.get();
    ASSERT_TRUE(frame);
    g_reports = 0;
    frame::CleanCache(frame, stopped);
    EXPECT_EQ(g_reports, 0);

    // Without the request the same run goes to its end and reports once.
    ::ResetEvent(event.get());
    EXPECT_EQ(frame::CleanFolder(root, &stopped), 1);
    EXPECT_FALSE(Exists(root + L"\\a.txt"));
    EXPECT_FALSE(Exists(root + L"\\sub"));
    frame::CleanCache(frame, stopped);
    EXPECT_EQ(g_reports, 1);
}

} // namespace

int main(int argc, char** argv)
{
    const std::wstring mode = TestArgument(1);
    if (mode == L"--clean-folder")
        return frame::CleanFolder(TestArgument(2));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
