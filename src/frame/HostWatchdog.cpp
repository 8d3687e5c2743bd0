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
