#include "install/WholeCopy.h"

#include "framework/File.h"

#include <vector>

namespace install {

namespace {

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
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

} // namespace

DWORD CopyWhole(const std::wstring& source, const std::wstring& target, DWORD inUseWaitMs)
{
    std::wstring temporary;
    DWORD error = MakeTemporaryFile(FolderOf(target), temporary);
    if (error != ERROR_SUCCESS)
        return error;

    // The data alone: the installed client gets neither the download's mark
    // (Windows would warn at every start from a shortcut) nor a read-only flag
    // (the next update could not replace it).
    error = fw::CopyFileData(source, temporary);
    // An installed copy that an older version left read-only is still ours to replace.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (error == ERROR_SUCCESS && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        ::SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (error == ERROR_SUCCESS &&
        !fw::RetryWhileInUse(
            target,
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
