// One update at a time per player: every launcher of the same Windows user
// updates into the same temporary file, so a second one that downloaded into it
// while the first checks or starts it would change what the first checked.
// A named mutex in the session's namespace, named after that temporary file (the
// SHA-256 of its path, which lies in the user's own application-data folder), is
// the lock: it lasts as long as a handle to it is open, so a launcher that ends
// or crashes gives it up with its process.
#pragma once

#include "framework/Handles.h"

#include <string>

namespace update {

class UpdateLock {
public:
    UpdateLock() = default;
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

    // False when another process of this user holds the lock: an update runs
    // there. True when this object holds it now, or when no lock can be had at
    // all (the mutex cannot be made), so that a broken lock never stops every
    // update for good.
    bool Take(const std::wstring& tempFile);
    void Release() { m_mutex.reset(); }

    // The mutex's name for the temporary file at `tempFile`.
    static std::wstring Name(const std::wstring& tempFile);

private:
    fw::ScopedHandle m_mutex;
};

} // namespace update
