#include "framework/File.h"

#include <string_view>

namespace fw {

bool File::OpenReadWrite(const std::wstring& path, Open how)
{
    m_file.reset(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               how == Open::Existing ? OPEN_EXISTING
                               : how == Open::Always ? OPEN_ALWAYS
                                                     : CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    return IsOpen();
}

ULONGLONG File::Size() const
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(m_file.get(), &size))
        throw FileError("size unknown", ::GetLastError());
    return static_cast<ULONGLONG>(size.QuadPart);
}

void File::SeekToEnd()
{
    LARGE_INTEGER zero{};
    if (!::SetFilePointerEx(m_file.get(), zero, nullptr, FILE_END))
        throw FileError("seek failed", ::GetLastError());
}

void File::Write(const void* data, DWORD size)
{
    DWORD written = 0;
    if (!::WriteFile(m_file.get(), data, size, &written, nullptr))
        throw FileError("write failed", ::GetLastError());
    if (written != size)
        throw FileError("disk full", ERROR_DISK_FULL);
}

bool RetryWhileInUse(const std::function<bool()>& attempt, DWORD limitMs, DWORD pauseMs)
{
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        if (attempt())
            return true;
        const DWORD error = ::GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) ||
            ::GetTickCount64() - start >= limitMs) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(pauseMs);
    }
}

bool IsFolderEmpty(const std::wstring& path)
{
    const std::wstring pattern = path + L"\\*.*";
    if (pattern.size() + 1 > MAX_PATH)
        return false;

    WIN32_FIND_DATAW found{};
    ScopedFind search(::FindFirstFileW(pattern.c_str(), &found));
    if (!search)
        return true;
    bool empty = true;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            empty = false;
    } while (empty && ::FindNextFileW(search.get(), &found));
    return empty;
}

} // namespace fw
