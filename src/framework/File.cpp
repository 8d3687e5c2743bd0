/*
 * Wraps Win32 file handles. File opens through one helper and reports writes as Win32 error codes;
 * the free functions check whether another process holds a file, retry an operation while it does,
 * copy a file's contents and test a folder for entries. Failures travel as GetLastError values,
 * and RetryWhileInUse sets the failing code again before it returns so its caller can still read
 * it.
 */
#include "framework/File.h"

#include <string_view>
#include <vector>

namespace fw {

bool File::OpenWith(const std::wstring& path, DWORD access, DWORD share, DWORD disposition)
{
    // reset drops any handle held before, whether or not this open succeeds.
    m_file.reset(::CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    return IsOpen();
}

bool File::OpenRead(const std::wstring& path)
{
    return OpenWith(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
}

bool File::OpenReadWrite(const std::wstring& path, Open how)
{
    // Share mode 0 keeps every other open out while the handle is held. Open::Existing maps to
    // OPEN_EXISTING, Open::Always to OPEN_ALWAYS, and any other value creates or truncates.
    return OpenWith(path, GENERIC_READ | GENERIC_WRITE, 0,
                how == Open::Existing ? OPEN_EXISTING
                : how == Open::Always ? OPEN_ALWAYS
                                      : CREATE_ALWAYS);
}

std::optional<ULONGLONG> File::Size() const
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(m_file.get(), &size))
        return std::nullopt;
    return static_cast<ULONGLONG>(size.QuadPart);
}

bool File::SeekToEnd()
{
    LARGE_INTEGER zero{};
    // A zero distance from FILE_END puts the pointer at the end, ready to append.
    return ::SetFilePointerEx(m_file.get(), zero, nullptr, FILE_END) != FALSE;
}

bool File::Read(void* buffer, DWORD size, DWORD& read)
{
    read = 0;
    return ::ReadFile(m_file.get(), buffer, size, &read, nullptr) != FALSE;
}

DWORD File::Write(const void* data, DWORD size)
{
    DWORD written = 0;
    if (!::WriteFile(m_file.get(), data, size, &written, nullptr)) {
        const DWORD error = ::GetLastError();
        // A failed WriteFile that leaves no error still reads as a failure, so ERROR_SUCCESS means
        // all `size` bytes went out.
        return error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
    }
    return written == size ? ERROR_SUCCESS : ERROR_DISK_FULL;
}

bool IsHeldByAnotherProcess(const std::wstring& path)
{
    // The probe shares everything, so only another handle that refused to share gives
    // ERROR_SHARING_VIOLATION. Any other failure, such as a missing file, reads as not held.
    ScopedFile probe(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !probe && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

bool RetryWhileInUse(const std::wstring& path, const std::function<bool()>& attempt, DWORD limitMs, DWORD pauseMs)
{
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        if (attempt())
            return true;
        const DWORD error = ::GetLastError();
        // Access denied may be only a matter of rights; it counts as in use only when the probe
        // sees a sharing violation. The probe overwrites the last error, which is why it was saved
        // first.
        const bool inUse = error == ERROR_SHARING_VIOLATION ||
                           (error == ERROR_ACCESS_DENIED && IsHeldByAnotherProcess(path));
        // With limitMs 1000 and pauseMs 250, and an attempt that takes no time, tries come at
        // about 0, 250, 500, 750 and 1000 ms, and the last failure returns.
        if (!inUse || ::GetTickCount64() - start >= limitMs) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(pauseMs);
    }
}

DWORD CopyFileData(const std::wstring& source, const std::wstring& target)
{
    // The source is shared for read and delete, so others can still read or delete it during the
    // copy.
    ScopedFile from(::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!from)
        return ::GetLastError();
    // A target that is there (a file left by an earlier run, maybe read-only) goes
    // first: a file opened over it would keep its streams and attributes.
    ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(target.c_str());
    // Share mode 0 keeps others out while the copy is being written.
    ScopedFile to(::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (!to)
        return ::GetLastError();

    DWORD error = ERROR_SUCCESS;
    // Reads and writes in 64 KiB chunks; a read of 0 bytes is the end of the file.
    std::vector<BYTE> buffer(64 * 1024);
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(from.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
            error = ::GetLastError();
            break;
        }
        if (read == 0)
            break;
        DWORD written = 0;
        if (!::WriteFile(to.get(), buffer.data(), read, &written, nullptr)) {
            error = ::GetLastError();
            break;
        }
        if (written != read) {
            error = ERROR_DISK_FULL;
            break;
        }
    }
    // Flushed only on success, so a copy reported as good has reached the disk.
    if (error == ERROR_SUCCESS && !::FlushFileBuffers(to.get()))
        error = ::GetLastError();
    // Closed before the delete; with share mode 0, our own open handle would block the removal of
    // a partial target.
    to.reset();
    if (error != ERROR_SUCCESS)
        ::DeleteFileW(target.c_str());
    return error;
}

bool IsFolderEmpty(const std::wstring& path)
{
    const std::wstring pattern = path + L"\\*.*";
    // The pattern and its terminator must fit in MAX_PATH: a 256-character path plus the 4 of the
    // pattern and 1 for the terminator is 261, which answers false (not empty).
    if (pattern.size() + 1 > MAX_PATH)
        return false;

    WIN32_FIND_DATAW found{};
    ScopedFind search(::FindFirstFileW(pattern.c_str(), &found));
    // A failed search, a missing folder included, reads as empty.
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
