/*
 * Builds a screenshot's file name from a local time and writes PNG bytes so that a file appears
 * under its final name only once complete. SaveScreenshot makes the folder, writes through the
 * given writer (WriteFileWhole by default) into a temporary file beside the target, then renames
 * it to the first free numbered name. PlayerScreenshotFolder supplies the usual folder, and
 * ShowFileInFolder opens Explorer on a file once it is saved.
 */
#include "frame/ScreenshotFile.h"

#include "framework/Handles.h"
#include "framework/Strings.h"
#include "resource.h"

#include <shlobj.h>

namespace frame {

namespace {

// How many files of one second are tried before the save gives up.
constexpr int kMostOfOneSecond = 1000;

// SHCreateDirectoryExW reports a folder that is already there, and MoveFileExW a target name
// already in use, with either of these codes.
bool IsNameTaken(DWORD error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

} // namespace

std::wstring ScreenshotFileName(const SYSTEMTIME& time, int n)
{
    // Writing at most size - 1 characters leaves the last element as the zero it was set to, so
    // the stamp stays terminated even when cut.
    wchar_t stamp[64] = {};
    ::_snwprintf(stamp, std::size(stamp) - 1, L" %04u-%02u-%02u %02u-%02u-%02u", time.wYear, time.wMonth, time.wDay,
                 time.wHour, time.wMinute, time.wSecond);
    std::wstring name = fw::LoadResString(IDS_GAME_NAME) + stamp;
    // The first name of a second has no number; n = 3 adds " (3)".
    if (n > 1)
        name += L" (" + std::to_wstring(n) + L")";
    return name + L".png";
}

DWORD WriteFileWhole(const std::wstring& path, const std::vector<BYTE>& bytes)
{
    const fw::ScopedFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return ::GetLastError();
    size_t done = 0;
    while (done < bytes.size()) {
        // Chunks are at most 1 MiB (1048576 bytes) so each size fits a DWORD; 2.5 MiB goes out as
        // 1 MiB, 1 MiB, then 0.5 MiB.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr))
            return ::GetLastError();
        // A write that succeeds without moving forward would loop forever, so it counts as a
        // fault.
        if (written == 0)
            return ERROR_WRITE_FAULT;
        done += written;
    }
    // Flushing before success means the rename that follows only ever names bytes already on disk.
    if (!::FlushFileBuffers(file.get()))
        return ::GetLastError();
    return ERROR_SUCCESS;
}

SavedScreenshot SaveScreenshot(const std::wstring& folder, const SYSTEMTIME& time, const std::vector<BYTE>& png,
                               const WriteFileBytes& write)
{
    // PlayerScreenshotFolder returns empty when the system gives no Pictures folder.
    if (folder.empty())
        return {ERROR_PATH_NOT_FOUND, {}};
    // A folder that already exists is not an error here.
    const int made = ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    if (made != ERROR_SUCCESS && !IsNameTaken(static_cast<DWORD>(made)))
        return {static_cast<DWORD>(made), {}};

    // The temporary file carries this process's id: two copies of the client
    // saving in the same second never write into one file.
    const std::wstring base = folder + L"\\" + ScreenshotFileName(time, 1);
    // The temporary file sits in the target folder, so the rename stays on one volume.
    const std::wstring temporary = base + L"." + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
    const DWORD written = write(temporary, png);
    // The writer leaves a partly written file behind, so it is deleted here.
    if (written != ERROR_SUCCESS) {
        ::DeleteFileW(temporary.c_str());
        return {written, {}};
    }
    // Names are tried from n = 1 (no suffix) up to n = 1000.
    for (int n = 1; n <= kMostOfOneSecond; ++n) {
        const std::wstring path = folder + L"\\" + ScreenshotFileName(time, n);
        // Without MOVEFILE_REPLACE_EXISTING: a name taken meanwhile is refused, never replaced.
        if (::MoveFileExW(temporary.c_str(), path.c_str(), 0))
            return {ERROR_SUCCESS, path};
        const DWORD error = ::GetLastError();
        // Any error other than a taken name ends the search at once.
        if (!IsNameTaken(error)) {
            ::DeleteFileW(temporary.c_str());
            return {error, {}};
        }
    }
    ::DeleteFileW(temporary.c_str());
    // Reached only when all 1000 names of that second are taken.
    return {ERROR_FILE_EXISTS, {}};
}

std::wstring PlayerScreenshotFolder()
{
    wchar_t pictures[MAX_PATH] = {};
    // CSIDL_FLAG_CREATE makes the Pictures folder when it is missing; an empty path still counts
    // as failure.
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                  pictures)) ||
        !pictures[0])
        return {};
    return std::wstring(pictures) + L"\\" + fw::LoadResString(IDS_GAME_NAME);
}

void ShowFileInFolder(const std::wstring& file)
{
    PIDLIST_ABSOLUTE item = ::ILCreateFromPathW(file.c_str());
    if (!item)
        return;
    // The folder opens with the one item selected; the shell finds the folder from
    // the item's own identifier list.
    ::SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    ::ILFree(item);
}

} // namespace frame
