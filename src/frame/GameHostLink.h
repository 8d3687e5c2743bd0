// The frame's side of the link to the game host: the host process is started
// with the frame's handle, the host window announces itself with
// WM_GAMEWND_ATTACH, and from then on the frame tells it where to lie, when to
// reload and when to close. Until a host has attached, every message is dropped.
// A host whose window thread hangs (a page's script that never returns) cannot
// block the frame: every message the frame waits for gives up after a moment,
// and a host that does not end when it is closed is ended.
#pragma once

#include "framework/Handles.h"
#include "framework/Thread.h"

#include <windows.h>

#include <string>

namespace frame {

class GameHostLink {
public:
    GameHostLink() = default;
    GameHostLink(const GameHostLink&) = delete;
    GameHostLink& operator=(const GameHostLink&) = delete;
    // Waits a moment for a host's start still under way, never longer.
    ~GameHostLink();

    // Starts the host process for `frame` showing `gameUrl` on a worker of its
    // own (the link waits for that worker only when it goes).
    void Start(HWND frame, const std::wstring& gameUrl);
    // WM_GAMEWND_ATTACH: takes `host` as the game host when it really is a window
    // of the frame (its child, or as a popup owned by it); false otherwise.
    bool Attach(HWND frame, HWND host);

    HWND Host() const { return m_host; }
    // Whether the host's window takes a message within a moment (true without a host).
    bool Responds() const;
    // The host below the title strip, or over the whole client area in full screen.
    void Relayout(bool fullScreen) const;
    // The host loads its game URL again (the refresh button).
    void Reload() const;
    // Asks the host to close (exit and server switch), ends its process (with
    // status 1) when it has not ended within about two seconds, and forgets it.
    // While it waits, the messages the host sends to the frame are answered.
    void Close();

private:
    HWND m_host = nullptr;
    // The host's process, to wait for and end; none when the host window is one of
    // this process (which is never ended from here).
    fw::ScopedHandle m_process;
    // Starts the host's process; only the process's creation runs on it, with its
    // own copies of what it needs.
    fw::Thread m_starter;
};

} // namespace frame
