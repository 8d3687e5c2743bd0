// The self-update run for a window: the version check and the download go on a
// thread of their own, so the window keeps answering while the server is slow;
// what happens comes back to the window as posted messages, and the hand-over
// to the finisher is left to the window's own thread.
#pragma once

#include "framework/Thread.h"
#include "update/Updater.h"

#include <windows.h>

#include <atomic>

namespace update {

class BackgroundUpdate {
public:
    // What the thread posts to the window, as the wParam of the window's message.
    enum Event : WPARAM {
        // The check announced an update and its download begins.
        DownloadStarted = 1,
        // The run is over; Outcome() says how.
        Finished = 2,
    };
    enum class Result {
        Running,
        NoUpdate,  // the check found nothing, or could not ask
        Failed,    // the download failed or was refused (logged, temporary file gone)
        Ready,     // a checked download waits for HandOver
        Stopped,   // Stop came first
    };

    BackgroundUpdate() = default;
    BackgroundUpdate(const BackgroundUpdate&) = delete;
    BackgroundUpdate& operator=(const BackgroundUpdate&) = delete;
    // Stops the run and waits for its thread; a checked download that was never
    // handed over is deleted and the log says why. The wait is short: a read of
    // the download is broken off, and the signature's verification, which may
    // wait for a revocation server, is not waited for (update/CodeSignature.h).
    ~BackgroundUpdate();

    // Starts the run (once): the steps of RunUpdateCheck up to the checked
    // download. Events go to `window` as `message`. False when the thread could
    // not be started; nothing is then posted.
    bool Start(HWND window, UINT message);

    // From the window's thread: the run ends as soon as it can (the temporary
    // file is deleted, nothing is installed). Returns at once; the destructor waits.
    void Stop();

    Result Outcome() const { return m_result.load(); }
    // The download's progress, readable at any time.
    const DownloadControl& Progress() const { return m_control; }

    // After Finished with Ready, on the window's thread: starts the finisher. True
    // when it runs and the launcher must end with status 0; false when it could
    // not be started (logged, the temporary file deleted): the login goes on.
    bool HandOver();

private:
    void Run();
    void Post(Event event);

    Updater m_module;
    DownloadControl m_control;
    HWND m_window = nullptr;
    UINT m_message = 0;
    std::atomic<Result> m_result{Result::Running};
    bool m_handedOver = false;
    // Declared last: of the members, the worker goes first (the destructor has
    // waited for it already), before anything it uses.
    fw::Thread m_thread;
};

} // namespace update
