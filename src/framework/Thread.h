// Worker threads that an object owns: each is asked to stop and waited for
// before its owner goes, so no worker outlives the state it works on.
#pragma once

#include "framework/Handles.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace fw {

// Waits at most `limitMs` (INFINITE: for good) for `object` to be signalled,
// running meanwhile the messages other threads send to this one, and taking
// nothing posted. A window thread that waits for a worker or another process
// this way cannot lock with it: a worker may send to a window of this thread,
// and a host window inside the frame tells its parent when it is destroyed and
// waits for the answer. True when `object` was signalled in time.
bool WaitAnsweringSentMessages(HANDLE object, DWORD limitMs);

// What a worker sees of its owner's stop request: a manual-reset event it can
// wait on beside its own handles, instead of sleeping.
class StopSignal {
public:
    explicit StopSignal(HANDLE event) noexcept : m_event(event) {}
    // The event, for WaitForMultipleObjects; signalled once stop is requested.
    HANDLE Event() const noexcept { return m_event; }
    bool Requested() const { return ::WaitForSingleObject(m_event, 0) == WAIT_OBJECT_0; }
    // Waits `ms` unless stop is requested first; true when it was.
    bool WaitFor(DWORD ms) const { return ::WaitForSingleObject(m_event, ms) == WAIT_OBJECT_0; }

private:
    HANDLE m_event;
};

// One worker thread, joined by its owner. No C++ exception leaves the worker: one
// that leaves `work` ends the thread with a debugger line naming `where`.
class Thread {
public:
    using Work = std::function<void(const StopSignal& stop)>;

    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // Requests stop and waits for the worker, however long it takes: the owner
    // makes its work see the stop signal (or end by itself) soon enough.
    ~Thread();

    // Runs `work` on a thread of its own. A worker this object started before is
    // waited for first (the owner starts the next one once it knows the last one
    // has finished its work). False, with `work` dropped unrun, when no thread
    // could be made.
    bool Start(Work work, const wchar_t* where);

    // Sets the stop signal; returns at once.
    void RequestStop();
    // Waits at most `limitMs` for the worker to end, running meanwhile the
    // messages other threads send to this one (a worker that sends to a window
    // of this thread cannot lock the wait). True when no worker runs any more.
    bool Join(DWORD limitMs = INFINITE);
    // Join(limitMs); a worker still running then is left to end on its own and
    // this object is free for the next. Only for work that owns everything it
    // uses (its own copies, nothing of its owner): a call that cannot be broken
    // off, such as a process's creation, then never holds its owner's end for
    // long. True when the worker had ended.
    bool JoinOrLeave(DWORD limitMs);
    // Whether a worker was started and has not ended yet.
    bool Running() const;

private:
    struct Shared;
    static DWORD WINAPI Run(void* param);

    // Shared with the worker: the work, its name and the stop event live until
    // both sides are done with them.
    std::shared_ptr<Shared> m_shared;
    ScopedHandle m_thread;
};

} // namespace fw
