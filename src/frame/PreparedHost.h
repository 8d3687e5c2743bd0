// The game host made ready while the login shows: its process started from this
// executable without a game URL, its page control made (showing nothing of the
// game), waiting hidden for its frame. At the server pick the frame hands it its
// handle and the game URL (WM_COPYDATA, with the key only this launcher gave it),
// and the host joins the frame as one started for it would; the player then
// waits only for the page. One that died or does not answer is ended, and the
// frame starts a host as it would without one.
#pragma once

#include "framework/Handles.h"
#include "framework/Thread.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace frame {

class PreparedHost {
public:
    using ProcessStart = std::function<fw::ScopedHandle(const std::wstring& commandLine)>;

    PreparedHost();
    PreparedHost(PreparedHost&&) noexcept;
    PreparedHost& operator=(PreparedHost&& other) noexcept;
    // Ends the host when it has not been handed over.
    ~PreparedHost();

    // Starts one for this process on a worker of its own through `startProcess`
    // (fw::StartCommandLine when empty): the caller's window is not held by the
    // process's creation.
    static PreparedHost Start(ProcessStart startProcess = {});

    // Whether there is a prepared host whose window takes a message: one still
    // starting is waited for, about three seconds at most; one that ended is not.
    bool Answers();
    // Hands the host `frame` and `gameUrl`; true when it took them within a moment.
    bool HandOver(HWND frame, const std::wstring& gameUrl);
    // The host's process, given away (to be watched and ended by the taker); the
    // host is no longer this one's to end.
    fw::ScopedHandle TakeProcess();
    // The process id of the host, 0 without one.
    DWORD ProcessId() const;
    // Ends the host's process at once and waits for it a moment.
    void End();

private:
    struct Shared;
    std::unique_ptr<Shared> m_shared;
};

} // namespace frame
