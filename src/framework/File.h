// A file opened through the Win32 file functions. Every call reports its own
// failure: opening, seeking and reading with their result (GetLastError() right
// after gives the reason), writing with the system's error code.
#pragma once

#include "framework/Handles.h"

#include <functional>
#include <optional>
#include <string>

namespace fw {

class File {
public:
    enum class Open { Existing, Always, CreateAlways };

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&&) noexcept = default;
    File& operator=(File&&) noexcept = default;

    // Opens the file that is at `path` for reading. Others may open it for
    // reading meanwhile, never for writing, deleting or renaming it: what the
    // holder reads stays as it was while the file is open here.
    bool OpenRead(const std::wstring& path);

    // Opens `path` for reading and writing with no sharing. Always opens the file
    // there or creates it, never emptying it. Existing only opens a
    // file that is there; CreateAlways creates it or empties the one there.
    bool OpenReadWrite(const std::wstring& path, Open how);

    // The size of the open file in bytes; no value when the system cannot tell.
    std::optional<ULONGLONG> Size() const;
    bool SeekToEnd();
    // Reads up to `size` bytes at the file's position into `buffer`; `read`
    // receives how many (0 at the end of the file).
    bool Read(void* buffer, DWORD size, DWORD& read);
    // Writes all `size` bytes: ERROR_SUCCESS, or the system's error code
    // (ERROR_DISK_FULL for a write the system cut short).
    DWORD Write(const void* data, DWORD size);
    void Close() { m_file.reset(); }
    bool IsOpen() const { return static_cast<bool>(m_file); }
    // The open file's handle, borrowed: for the system calls that read through it.
    HANDLE Handle() const { return m_file.get(); }

private:
    bool OpenWith(const std::wstring& path, DWORD access, DWORD share, DWORD disposition);

    ScopedFile m_file;
};

// Runs `attempt` on `path` until it succeeds, again after `pauseMs` for as long
// as it fails because another process still has the file open, and no longer
// than `limitMs` in all. A file in use is a sharing violation, or access denied on
// a file that a running program holds (Windows refuses to delete or replace a
// running executable with access denied); access denied on anything else (a
// read-only or protected file) is final at once. Returns the last result; after a
// failure GetLastError() gives that attempt's error.
bool RetryWhileInUse(const std::wstring& path, const std::function<bool()>& attempt, DWORD limitMs,
                     DWORD pauseMs = 100);

// True when `path` is open in another process that denies writing to it: the
// system answers a request to open it for writing, with every kind of sharing
// allowed, with a sharing violation (a running executable answers so). A
// read-only or protected file answers access denied and is not in use.
bool IsHeldByAnotherProcess(const std::wstring& path);

// Copies the data of `source` into a new file `target` (an existing one is
// replaced) with normal attributes: no read-only flag and no alternate data
// streams, so the browser's download mark (the "Zone.Identifier" stream) stays
// with the download. The copy is flushed to disk before it returns.
// ERROR_SUCCESS, or the system error code of the step that failed; a target cut
// part way is deleted.
DWORD CopyFileData(const std::wstring& source, const std::wstring& target);

// True when the folder holds no entry but "." and ".." (a missing folder counts
// as empty). A path too long for the search pattern is refused as not empty, so
// nothing is ever deleted on its word.
bool IsFolderEmpty(const std::wstring& path);

} // namespace fw
