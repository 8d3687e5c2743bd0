/*
 * Runs a callable on its own thread and lets the owner ask it to stop and wait for it without
 * blocking sent messages. Start builds a shared block with the work, its name and a manual-reset
 * stop event, then hands the new thread a heap copy of the shared_ptr, so owner and worker each
 * hold a reference. Join waits through WaitAnsweringSentMessages and then drops both the thread
 * handle and the block; JoinOrLeave drops them even while the worker goes on.
 */
#include "framework/Thread.h"

#include "framework/Handles.h"
#include "framework/Trace.h"

namespace fw {

bool WaitAnsweringSentMessages(HANDLE object, DWORD limitMs)
{
    const ULONGLONG deadline = limitMs == INFINITE ? 0 : ::GetTickCount64() + limitMs;
    for (;;) {
        DWORD left = INFINITE;
        if (limitMs != INFINITE) {
            const ULONGLONG now = ::GetTickCount64();
            // The remaining time is recomputed on each pass, so answering messages never stretches
            // the total wait past limitMs.
            left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        }
        const DWORD waited = ::MsgWaitForMultipleObjectsEx(1, &object, left, QS_SENDMESSAGE, 0);
        if (waited == WAIT_OBJECT_0)
            return true;
        // A timeout or a failed wait.
        if (waited != WAIT_OBJECT_0 + 1)
            return false;
        // Runs the messages sent to this thread; nothing posted is taken.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

struct Thread::Shared {
    Work work;
    const wchar_t* where = L"";
    ScopedHandle stop;
};

DWORD WINAPI Thread::Run(void* param)
{
    // The worker's own reference: the block stays whatever its owner does.
    const std::unique_ptr<std::shared_ptr<Shared>> start(static_cast<std::shared_ptr<Shared>*>(param));
    const std::shared_ptr<Shared> shared = *start;
    try {
        shared->work(StopSignal(shared->stop.get()));
    } catch (...) {
        TraceCaughtException(shared->where);
    }
    return 0;
}

Thread::~Thread()
{
    RequestStop();
    Join();
}

bool Thread::Start(Work work, const wchar_t* where)
{
    Join();
    auto shared = std::make_shared<Shared>();
    shared->work = std::move(work);
    shared->where = where;
    shared->stop.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!shared->stop)
        return false;
    // If CreateThread fails, this unique_ptr still deletes the copy; after success the worker
    // adopts it in Run.
    auto start = std::make_unique<std::shared_ptr<Shared>>(shared);
    ScopedHandle thread(::CreateThread(nullptr, 0, Run, start.get(), 0, nullptr));
    if (!thread)
        return false;
    start.release();
    m_shared = std::move(shared);
    m_thread = std::move(thread);
    return true;
}

void Thread::RequestStop()
{
    if (m_shared)
        ::SetEvent(m_shared->stop.get());
}

bool Thread::Join(DWORD limitMs)
{
    if (!m_thread)
        return true;
    if (!WaitAnsweringSentMessages(m_thread.get(), limitMs))
        return false;
    m_thread.reset();
    m_shared.reset();
    return true;
}

bool Thread::JoinOrLeave(DWORD limitMs)
{
    if (Join(limitMs))
        return true;
    // The worker keeps its own reference to the work and the stop event.
    m_thread.reset();
    m_shared.reset();
    return false;
}

// A zero-time wait times out only while the thread is still alive.
bool Thread::Running() const { return m_thread && ::WaitForSingleObject(m_thread.get(), 0) == WAIT_TIMEOUT; }

} // namespace fw
