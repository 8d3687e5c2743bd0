// The watchdog of the game host. Until the host's window has attached, the
// worker that started the host's process watches that process: it tells the
// frame when the process ends first, or when no window has come within
// kHostAttachLimitMs. From then on, a worker of the host link, never the frame's
// thread, asks the host's window and the frame's window now and then
// whether they still take messages, and tells the frame what it finds. A host
// that has not answered for kHostHungMs is hung (the rule by which the system
// calls a window "Not Responding"); a host that answers again is back; a host
// whose process ended has stopped. The frame is asked by a posted message (a
// beat), not a sent one: a thread held inside the system on the hung host's
// window (a change of window state or activation waiting on the host's input
// queue) still answers sent messages, but takes nothing posted. When the frame
// has taken no beat for kFrameHeldMs while the host does not answer, the
// watchdog ends the host itself so that the frame comes back.
#pragma once

#include "framework/Thread.h"
#include "ui/AppMessages.h"

#include <windows.h>

#include <atomic>
#include <memory>

namespace frame {

// Watchdog to frame: wParam is what it found (HostWatch), lParam the host window
// it watches. Starter to frame: the host's process was created
// (WM_GAMEHOST_STARTED), or no host's window attached (WM_GAMEHOST_NOT_STARTED,
// lParam a HostStartFailure). Their numbers are in ui/AppMessages.h.
using ui::WM_GAMEHOST_WATCH;
using ui::WM_GAMEHOST_STARTED;
using ui::WM_GAMEHOST_NOT_STARTED;

enum class HostStartFailure : LPARAM {
    NotCreated = 0,  // no process: its command line would be too long or unsafe, or the system refused it
    Ended,           // the process ended before its window attached
    Late,            // no window within kHostAttachLimitMs; it may still come
};

// How long a started host may take to announce its window before the frame says
// it does not respond: a process's start, the page engine's load and the first
// window, on a slow machine that scans every new program.
constexpr DWORD kHostAttachLimitMs = 15000;

enum class HostWatch : WPARAM {
    Hung = 1,      // the host has not answered for kHostHungMs
    Answering,     // a hung host answers again
    Stopped,       // the host's process ended by itself or from outside
    EndedHung,     // the frame's thread was held by the hung host: the watchdog ended it
    Beat,          // the watchdog asks the frame's thread: it stores the time in the beat
};

constexpr DWORD kHostHungMs = 5000;
constexpr DWORD kFrameHeldMs = 10000;

// The status a host's process ends with when the watchdog ended it.
constexpr UINT kEndedByWatchdog = 2;

struct WatchedHost {
    HWND frame = nullptr;
    HWND host = nullptr;
    // The host's process (SYNCHRONIZE and PROCESS_TERMINATE), the watchdog's own
    // copy; null for a host window of this process, which is never ended from here.
    HANDLE process = nullptr;
    // When the frame's thread last took a beat (GetTickCount64), shared with the link.
    std::shared_ptr<std::atomic<ULONGLONG>> frameBeat;
};

// Watches until `stop` is requested or the host has stopped; closes `what.process`.
void WatchHost(WatchedHost what, const fw::StopSignal& stop);

// Watches the host's `process` of start number `start`, just created, until
// `stop` is requested (its window has attached, or the frame gave it up) or the
// process has ended. Hands the frame a handle of its own first.
void WatchHostStart(HWND frame, WPARAM start, HANDLE process, const fw::StopSignal& stop);

} // namespace frame
