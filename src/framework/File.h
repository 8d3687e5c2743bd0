// A file opened through the Win32 file functions. Opening reports failure with its
// result; reads, writes and seeks on an open file throw FileError, so a sequence of
// them can be written without checking each step.
#pragma once

#include "framework/Handles.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace fw {

class FileError : public std::runtime_error {
public:
    FileError(const char* what, DWORD code) : std::runtime_error(what), m_code(code) {}
    DWORD Code() const noexcept { return m_code; }

private:
    DWORD m_code;
};

class File {
public:
    enum class Open { Existing, Always, CreateAlways };

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens `path` for reading and writing with no sharing. Always opens the file
    // there or creates it, never emptying it. Existing only opens a
    // file that is there; CreateAlways creates it or empties the one there.
    bool OpenReadWrite(const std::wstring& path, Open how);

    // The size of the open file in bytes.
    ULONGLONG Size() const;
    void SeekToEnd();
    void Write(const void* data, DWORD size);
    void Close() { m_file.reset(); }
    bool IsOpen() const { return static_cast<bool>(m_file); }

private:
    ScopedFile m_file;
};

// Runs `attempt` until it succeeds, again after `pauseMs` for as long as it fails
// because another process still has the file open (a sharing violation or access
// denied), and no longer than `limitMs` in all. Returns the last result; after a
// failure GetLastError() gives that attempt's error.
bool RetryWhileInUse(const std::function<bool()>& attempt, DWORD limitMs, DWORD pauseMs = 100);

// True when the folder holds no entry but "." and ".." (a missing folder counts
// as empty). A path too long for the search pattern is refused as not empty, so
// nothing is ever deleted on its word.
bool IsFolderEmpty(const std::wstring& path);

} // namespace fw
