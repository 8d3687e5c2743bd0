#include "install/WholeCopy.h"

#include "framework/File.h"
#include "framework/Handles.h"

#include <vector>

namespace install {

namespace {

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

bool FileSize(const std::wstring& path, ULONGLONG& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

// The temporary file: a new, unique name in `folder` that ends in ".tmp", so that
// a copy left behind by a power cut is never taken for a second client.
DWORD MakeTemporaryFile(const std::wstring& folder, std::wstring& temporary)
{
    std::vector<wchar_t> name(folder.size() + MAX_PATH);
    if (::GetTempFileNameW(folder.c_str(), L"orv", 0, name.data()) == 0)
        return ::GetLastError();
    temporary = name.data();
    return ERROR_SUCCESS;
}

// Copies `source` into `temporary` and makes sure all of it reached the disk:
// the sizes agree and the file system has flushed it.
DWORD FillTemporaryFile(const std::wstring& source, const std::wstring& temporary)
{
    if (!::CopyFileW(source.c_str(), temporary.c_str(), FALSE))
        return ::GetLastError();
    ULONGLONG sourceSize = 0;
    ULONGLONG copySize = 0;
    if (!FileSize(source, sourceSize) || !FileSize(temporary, copySize))
        return ::GetLastError();
    if (sourceSize != copySize)
        return ERROR_DISK_FULL;
    fw::ScopedFile file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !::FlushFileBuffers(file.get()))
        return ::GetLastError();
    return ERROR_SUCCESS;
}

} // namespace

DWORD CopyWhole(const std::wstring& source, const std::wstring& target, DWORD inUseWaitMs)
{
    std::wstring temporary;
    DWORD error = MakeTemporaryFile(FolderOf(target), temporary);
    if (error != ERROR_SUCCESS)
        return error;

    error = FillTemporaryFile(source, temporary);
    if (error == ERROR_SUCCESS &&
        !fw::RetryWhileInUse(
            [&] {
                return ::MoveFileExW(temporary.c_str(), target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
            },
            inUseWaitMs))
        error = ::GetLastError();

    if (error != ERROR_SUCCESS)
        ::DeleteFileW(temporary.c_str());
    return error;
}

} // namespace install
