#include "frame/GameHostLink.h"

#include "client/CommandLine.h"
#include "frame/GameHostEmbedding.h"
#include "frame/GameHostProtocol.h"
#include "frame/HostWatchdog.h"
#include "framework/Process.h"
#include "framework/Strings.h"
#include "resource.h"

namespace frame {

std::wstring GameHostCommandLine(const std::wstring& exePath, HWND frame, const std::wstring& gameUrl)
{
    return client::HostCommandLine(exePath, static_cast<long>(reinterpret_cast<LONG_PTR>(frame)), gameUrl);
}

namespace {

// How long the frame waits for the host's window to take a message, and for the
// host's process to end once closed.
constexpr UINT kSendLimitMs = 500;
constexpr DWORD kEndLimitMs = 2000;
// How long a frame that ends waits for the host's start under way: a process's
// creation cannot be broken off, and the frame's end never waited for it before.
constexpr DWORD kStarterLimitMs = 1000;

// The status a host's process ends with when the frame had to end it.
constexpr UINT kEndedByFrame = 1;

// Sends `message` to `host` and waits for it at most kSendLimitMs; false when the
// host did not take it in that time.
bool SendBounded(HWND host, UINT message, WPARAM wParam, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(host, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendLimitMs,
                                 &result) != 0;
}

// Waits at most `limitMs` for `process` to end, taking meanwhile the messages
// other threads send to this one: a host that is a child of the frame tells its
// parent when its window is destroyed and waits for the answer, so a frame that
// only waited would hold it until the limit and then end it.
bool WaitForEnd(HANDLE process, DWORD limitMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + limitMs;
    for (;;) {
        const ULONGLONG now = ::GetTickCount64();
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        const DWORD waited = ::MsgWaitForMultipleObjectsEx(1, &process, left, QS_SENDMESSAGE, 0);
        if (waited == WAIT_OBJECT_0)
            return true;
        if (waited != WAIT_OBJECT_0 + 1)
            return false;
        // Runs the messages sent to this thread; nothing posted is taken.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// The notice raised once more after a change of the frame (PlaceNotice); a timer
// procedure of its own, so the notice's window need not know of it.
constexpr UINT kRaiseAgainMs = 200;
void CALLBACK RaiseNoticeAgain(HWND notice, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(notice, id);
    if (::IsWindowVisible(notice))
        RaiseGameHost(notice);
}

} // namespace

GameHostLink::~GameHostLink()
{
    StopWatchdog();
    StopStarter();
    if (m_process && !m_host)
        ::TerminateProcess(m_process.get(), kEndedByFrame);
}

void GameHostLink::Start(HWND frame, const std::wstring& gameUrl, ProcessStart startProcess, HostEmbedding how)
{
    m_frame = frame;
    m_embedding = how;
    m_gameUrl = gameUrl;
    m_startProcess = startProcess ? std::move(startProcess) : ProcessStart(fw::StartCommandLine);
    m_notice.Create(frame);
    m_notice.SetScale(m_scale);
    StartHost();
}

void GameHostLink::StartHost()
{
    m_state = PageState::Starting;
    PlaceNotice();
    // Starting a process takes a moment the frame's thread does not wait: the
    // worker has its own copies of the values it needs, and tells the frame when
    // no host started, or when the one it started ends or stays silent before its
    // window attaches, so that the page's area does not stay empty.
    const WPARAM start = ++m_starts;
    m_starter.Start(
        [frame = m_frame, gameUrl = m_gameUrl, startProcess = m_startProcess, start](const fw::StopSignal& stop) {
            const std::wstring line = GameHostCommandLine(fw::ModulePath(), frame, gameUrl);
            const fw::ScopedHandle process = line.empty() ? fw::ScopedHandle() : startProcess(line);
            if (process)
                WatchHostStart(frame, start, process.get(), stop);
            else
                ::PostMessageW(frame, WM_GAMEHOST_NOT_STARTED, start,
                               static_cast<LPARAM>(HostStartFailure::NotCreated));
        },
        L"the game-host starter");
}

void GameHostLink::Started(WPARAM start, LPARAM process)
{
    fw::ScopedHandle handle(reinterpret_cast<HANDLE>(process));
    if (start == m_starts && !m_host)
        m_process = std::move(handle);
}

void GameHostLink::NotStarted(WPARAM start, LPARAM why)
{
    if (start != m_starts || m_host)
        return;
    switch (static_cast<HostStartFailure>(why)) {
    case HostStartFailure::NotCreated:
        Tell(PageState::NotStarted, IDS_PAGE_NOT_STARTED, false);
        break;
    case HostStartFailure::Ended:
        HostGone(IDS_PAGE_STOPPED);
        break;
    case HostStartFailure::Late:
        // Wait keeps the starter watching; the window's attach takes the notice away.
        Tell(PageState::Hung, IDS_PAGE_NOT_RESPONDING, true);
        break;
    }
}

bool GameHostLink::Attach(HWND frame, HWND host)
{
    // Only a window that really is our child (or, as a popup, owned by us) can be
    // the game host.
    if (!host || ::GetParent(host) != frame)
        return false;
    // From here the watchdog watches the host, through its window.
    StopStarter();
    m_host = host;
    m_state = PageState::Shown;
    PlaceNotice();
    DWORD pid = 0;
    ::GetWindowThreadProcessId(host, &pid);
    const bool other = pid && pid != ::GetCurrentProcessId();
    m_process.reset(other ? ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid) : nullptr);
    // The watchdog has a handle of its own, which it closes.
    StopWatchdog();
    WatchedHost watched{frame, host, other ? ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid) : nullptr,
                        m_frameBeat};
    m_watchdog.Start([watched](const fw::StopSignal& stop) { WatchHost(watched, stop); }, L"the game-host watchdog");
    return true;
}

void GameHostLink::Watched(WPARAM found, LPARAM host)
{
    if (!m_host || reinterpret_cast<HWND>(host) != m_host)
        return;
    switch (static_cast<HostWatch>(found)) {
    case HostWatch::Beat:
        m_frameBeat->store(::GetTickCount64());
        break;
    case HostWatch::Hung:
        Tell(PageState::Hung, IDS_PAGE_NOT_RESPONDING, true);
        break;
    case HostWatch::Answering:
        if (m_state == PageState::Hung) {
            m_state = PageState::Shown;
            PlaceNotice();
            // Whatever the frame did meanwhile, the host lies where it should.
            Relayout(m_fullScreen);
        }
        break;
    case HostWatch::Stopped:
        HostGone(IDS_PAGE_STOPPED);
        break;
    case HostWatch::EndedHung:
        HostGone(IDS_PAGE_NOT_RESPONDING);
        break;
    }
}

void GameHostLink::HostGone(UINT line)
{
    m_process.reset();
    m_host = nullptr;
    Tell(PageState::Stopped, line, false);
}

void GameHostLink::Tell(PageState state, UINT line, bool wait)
{
    m_state = state;
    m_notice.Say(fw::LoadResString(line), wait);
    PlaceNotice();
}

void GameHostLink::Wait()
{
    if (m_state == PageState::Hung)
        m_notice.Say(fw::LoadResString(IDS_PAGE_NOT_RESPONDING), false);
}

void GameHostLink::StopWatchdog()
{
    // The watchdog keeps its own copies; one held in a question to a window is
    // left to end by itself.
    m_watchdog.RequestStop();
    m_watchdog.JoinOrLeave(kStarterLimitMs);
}

void GameHostLink::StopStarter()
{
    // Like the watchdog, the starter keeps its own copies; a process's creation
    // still under way is left to end by itself.
    m_starter.RequestStop();
    m_starter.JoinOrLeave(kStarterLimitMs);
}

void GameHostLink::EndHost()
{
    StopWatchdog();
    StopStarter();
    if (m_process) {
        ::TerminateProcess(m_process.get(), kEndedByFrame);
        WaitForEnd(m_process.get(), kEndLimitMs);
    } else if (m_host) {
        // A host of this process is never ended from here: it is asked to close.
        ::PostMessageW(m_host, WM_CLOSE, 0, 0);
    }
    m_process.reset();
    m_host = nullptr;
}

bool GameHostLink::Responds() const { return !m_host || SendBounded(m_host, WM_NULL, 0); }

void GameHostLink::Relayout(bool fullScreen)
{
    m_fullScreen = fullScreen;
    if (m_host)
        SendBounded(m_host, WM_GAMEWND_RELAYOUT, fullScreen ? 1 : 0, static_cast<LPARAM>(m_scale.Dpi()));
    PlaceNotice();
}

void GameHostLink::SetScale(fw::Scale scale)
{
    m_scale = scale;
    m_notice.SetScale(scale);
}

void GameHostLink::FollowFrame(const WINDOWPOS& change)
{
    if (FrameChangeReachesGameHost(change, m_embedding))
        Relayout(m_fullScreen);
    else if (m_state != PageState::Shown)
        PlaceNotice();
}

bool GameHostLink::NoticeWanted() const
{
    return m_state == PageState::NotStarted || m_state == PageState::Hung || m_state == PageState::Stopped;
}

void GameHostLink::Refresh()
{
    switch (m_state) {
    case PageState::Shown:
        ::PostMessageW(m_host, WM_GAMEWND_RELOAD, 0, 0);
        break;
    case PageState::NotStarted:
    case PageState::Hung:
    case PageState::Stopped:
        // A new host on the same game URL; the frame and its strip stay.
        EndHost();
        StartHost();
        break;
    case PageState::Starting:  // the page comes once the host has attached
        break;
    }
}

void GameHostLink::PlaceNotice()
{
    const HWND notice = m_notice.Handle();
    if (!notice)
        return;
    // The notice is a popup of the frame whatever the host's form: it lies over
    // the frame and over a host that is its child alike, and shows only while the
    // frame does.
    if (!NoticeWanted() || !GameHostMayShow(m_frame, HostEmbedding::OwnedPopup)) {
        ::ShowWindow(notice, SW_HIDE);
        return;
    }
    const RECT area = GameHostArea(m_frame, m_fullScreen, HostEmbedding::OwnedPopup, m_scale);
    ::SetWindowPos(notice, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Raised as a popup host is: Wine stacks an active frame over its popups on the
    // screen, and the frame's questions go back above the notice. The frame's own
    // change of state may still raise it after this; once more a little later.
    RaiseGameHost(notice);
    ::SetTimer(notice, kRaiseTimer, kRaiseAgainMs, RaiseNoticeAgain);
}

void GameHostLink::FrameActivated(WPARAM state, HWND other)
{
    if (FrameActivationReachesGameHost(m_frame, state, other, m_host, m_embedding) && !NoticeWanted())
        Relayout(m_fullScreen);
    else if (NoticeWanted() && LOWORD(state) != WA_INACTIVE)
        PlaceNotice();
}

void GameHostLink::Close()
{
    StopWatchdog();
    StopStarter();
    // Whatever the starter still says is about a host that is gone.
    ++m_starts;
    if (!m_host) {
        // A host that has not attached has no window to be asked: it is ended.
        EndHost();
        m_state = PageState::Starting;
        return;
    }
    SendBounded(m_host, WM_CLOSE, 0);
    if (m_process && !WaitForEnd(m_process.get(), kEndLimitMs))
        ::TerminateProcess(m_process.get(), kEndedByFrame);
    else if (!m_process)
        ::Sleep(50);  // a moment for a host of this process to let its page go
    m_process.reset();
    m_host = nullptr;
    m_state = PageState::Starting;
}

} // namespace frame
