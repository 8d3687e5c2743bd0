#include "frame/HostWatchdog.h"

#include "framework/Handles.h"

namespace frame {

namespace {

// How often the watchdog asks, and how long each question may take: short, so
// that a hang is seen soon after its bound.
constexpr DWORD kWatchIntervalMs = 250;
constexpr UINT kAskLimitMs = 250;

// Whether `window` takes a message within kAskLimitMs. SMTO_ABORTIFHUNG answers
// at once for a window the system already counts as hung.
bool Answers(HWND window)
{
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kAskLimitMs, &result) != 0;
}

void Tell(const WatchedHost& what, HostWatch found)
{
    ::PostMessageW(what.frame, WM_GAMEHOST_WATCH, static_cast<WPARAM>(found), reinterpret_cast<LPARAM>(what.host));
}

} // namespace

void WatchHostStart(HWND frame, WPARAM start, HANDLE process, const fw::StopSignal& stop)
{
    // The frame's own handle, which it needs to end a host that never attaches.
    // The handle travels in the message: a number to open again could name
    // another process once this one has ended and its number has been reused.
    HANDLE forFrame = nullptr;
    if (::DuplicateHandle(::GetCurrentProcess(), process, ::GetCurrentProcess(), &forFrame,
                          SYNCHRONIZE | PROCESS_TERMINATE, FALSE, 0) &&
        !::PostMessageW(frame, WM_GAMEHOST_STARTED, start, reinterpret_cast<LPARAM>(forFrame)))
        ::CloseHandle(forFrame);
    const auto tell = [&](HostStartFailure why) {
        ::PostMessageW(frame, WM_GAMEHOST_NOT_STARTED, start, static_cast<LPARAM>(why));
    };
    HANDLE handles[] = {stop.Event(), process};
    DWORD limit = kHostAttachLimitMs;
    for (;;) {
        switch (::WaitForMultipleObjects(2, handles, FALSE, limit)) {
        case WAIT_OBJECT_0 + 1:
            tell(HostStartFailure::Ended);
            return;
        case WAIT_TIMEOUT:
            // Said once; the process is still watched for its end.
            tell(HostStartFailure::Late);
            limit = INFINITE;
            break;
        default:  // stop requested, or nothing left to wait on
            return;
        }
    }
}

void WatchHost(WatchedHost what, const fw::StopSignal& stop)
{
    const fw::ScopedHandle process(what.process);
    ULONGLONG hostAnswered = ::GetTickCount64();
    what.frameBeat->store(hostAnswered);
    ULONGLONG beatPosted = hostAnswered;
    bool hung = false;
    HANDLE handles[] = {stop.Event(), process.get()};
    const DWORD count = process ? 2 : 1;
    for (;;) {
        const DWORD waited = ::WaitForMultipleObjects(count, handles, FALSE, kWatchIntervalMs);
        if (waited == WAIT_OBJECT_0)
            return;
        if (waited == WAIT_OBJECT_0 + 1 || !::IsWindow(what.host)) {
            Tell(what, HostWatch::Stopped);
            return;
        }
        // Each time is taken when the question was asked, so that an answer counts
        // from then and a silence is not made longer by the question itself.
        const ULONGLONG askedHost = ::GetTickCount64();
        const bool hostAnswers = Answers(what.host);
        if (hostAnswers) {
            hostAnswered = askedHost;
            if (hung)
                Tell(what, HostWatch::Answering);
            hung = false;
        } else if (!hung && ::GetTickCount64() - hostAnswered >= kHostHungMs) {
            hung = true;
            Tell(what, HostWatch::Hung);
        }
        // One beat at a time: the next goes once the frame has taken the last.
        const ULONGLONG now = ::GetTickCount64();
        const ULONGLONG beat = what.frameBeat->load();
        if (beat >= beatPosted) {
            beatPosted = now;
            Tell(what, HostWatch::Beat);
        } else if (!hostAnswers && process && now - beat >= kFrameHeldMs) {
            // The frame's thread waits on the hung host inside the system: only the
            // host's end lets it go.
            ::TerminateProcess(process.get(), kEndedByWatchdog);
            ::WaitForSingleObject(process.get(), kAskLimitMs);
            Tell(what, HostWatch::EndedHung);
            return;
        }
    }
}

} // namespace frame
