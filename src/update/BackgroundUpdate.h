// The self-update run for a window: the version check and the download go on a
// thread of their own, so the window keeps answering while the server is slow;
// what happens comes back to the window as posted messages, and the hand-over
// to the finisher is left to the window's own thread.
#pragma once

#include "framework/Thread.h"
#include "update/Updater.h"

#include <windows.h>

#include <atomic>
#include <memory>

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

    // The longest the end of a run waits for its thread; one still running then
    // (waiting for a server that does not answer) is left to end on its own or
    // with the process, which its owned state makes safe.
    static constexpr DWORD kEndWaitMs = 1000;

    // `startFinisher`: the hand-over's start of the finisher (Updater), the
    // system's when empty.
    explicit BackgroundUpdate(FinisherStarter startFinisher = {});
    BackgroundUpdate(const BackgroundUpdate&) = delete;
    BackgroundUpdate& operator=(const BackgroundUpdate&) = delete;
    // Stops the run and waits for its thread at most kEndWaitMs; a checked
    // download that was never handed over is deleted and the log says why. The
    // signature's verification, which may wait for a revocation server, is not
    // waited for either (update/CodeSignature.h).
    ~BackgroundUpdate();

    // Starts the run (once): the steps of RunUpdateCheck up to the checked
    // download. Events go to `window` as `message`, until Stop. False when the
    // thread could not be started; nothing is then posted.
    bool Start(HWND window, UINT message);

    // From the window's thread: the run ends as soon as it can (the temporary
    // file is deleted, nothing is installed). Returns at once; the destructor waits.
    void Stop();
    // Stop, for a game that starts while the check still waits for its answer:
    // the log says the check ended without an update, and the thread writes
    // nothing more of this run.
    void GiveUpCheck();

    Result Outcome() const;
    // The download's progress, readable at any time.
    const DownloadControl& Progress() const;

    // After Finished with Ready, on the window's thread: starts the finisher. True
    // when it runs and the launcher must end with status 0; false when it could
    // not be started (logged, the temporary file deleted): the login goes on.
    bool HandOver();

private:
    // Everything the thread uses, owned by the thread as much as by this object,
    // so that a thread left behind by the destructor never uses freed memory.
    struct Shared;
    static void Run(Shared& run);

    std::shared_ptr<Shared> m_run;
    bool m_handedOver = false;
    // Declared last: of the members, the worker goes first (the destructor has
    // waited for it, or left it, already).
    fw::Thread m_thread;
};

} // namespace update
