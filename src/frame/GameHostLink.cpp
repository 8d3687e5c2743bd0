#include "frame/GameHostLink.h"

#include "frame/GameHostEmbedding.h"
#include "frame/GameHostProtocol.h"
#include "frame/HostWatchdog.h"
#include "framework/Process.h"
#include "framework/Strings.h"

namespace frame {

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

// Waits at most `limitMs` for `process` to end. The messages other threads send
// meanwhile are answered: a host that is a child of the frame tells its parent
// when its window is destroyed and waits for the answer, so a frame that only
// waited would hold it until the limit and then end it.
bool WaitForEnd(HANDLE process, DWORD limitMs) { return fw::WaitAnsweringSentMessages(process, limitMs); }

} // namespace

GameHostLink::~GameHostLink()
{
    StopWatchdog();
    StopStarter();
    if (m_process && !m_host)
        ::TerminateProcess(m_process.get(), kEndedByFrame);
}

void GameHostLink::Start(HWND frame, const std::wstring& gameUrl, ProcessStart startProcess, HostEmbedding how,
                         PreparedHost prepared)
{
    m_frame = frame;
    m_embedding = how;
    m_gameUrl = gameUrl;
    m_startProcess = startProcess ? std::move(startProcess) : ProcessStart(fw::StartCommandLine);
    m_notice.Create(frame);
    m_notice.SetScale(m_scale);
    m_prepared = std::move(prepared);
    if (m_prepared.Answers()) {
        Carry(m_page.On({PageEvent::StartPrepared}));
        return;
    }
    // Dead, hung or never started: nothing of it is left.
    m_prepared.End();
    Carry(m_page.On({PageEvent::Start}));
}

void GameHostLink::Carry(PageAction actions)
{
    // KeepProcess concerns the handle a message brought: Started takes it.
    if (Has(actions, PageAction::EndHost))
        EndHost();
    if (Has(actions, PageAction::CloseHost))
        CloseHost();
    if (Has(actions, PageAction::ForgetHost)) {
        m_process.reset();
        m_host = nullptr;
    }
    if (Has(actions, PageAction::WatchHost))
        WatchAttachedHost();
    if (Has(actions, PageAction::TakeBeat))
        m_frameBeat->store(::GetTickCount64());
    if (Has(actions, PageAction::ShowNotice))
        m_notice.Say(fw::LoadResString(m_page.NoticeLine()), m_page.NoticeOffersWait());
    if (Has(actions, PageAction::ShowNotice) || Has(actions, PageAction::HideNotice))
        PlaceNotice();
    if (Has(actions, PageAction::StartHost))
        StartHost();
    if (Has(actions, PageAction::ReloadPage) && m_host)
        ::PostMessageW(m_host, WM_GAMEWND_RELOAD, 0, 0);
    if (Has(actions, PageAction::Relayout))
        Relayout();
    if (Has(actions, PageAction::HandOverHost))
        HandOverPrepared();
}

void GameHostLink::HandOverPrepared()
{
    const WPARAM start = m_page.StartNumber();
    const bool taken = m_prepared.HandOver(m_frame, m_gameUrl);
    // Whatever the answer, the process is the link's from now on: ended should its
    // window never attach, as any host's.
    m_process = m_prepared.TakeProcess();
    m_prepared.End();
    if (!taken || !m_process) {
        Carry(m_page.On(PageEvent::NotHandedOverOf(start)));
        return;
    }
    // The starter's watch over a host until its window attaches, with a handle of its own.
    HANDLE own = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), m_process.get(), ::GetCurrentProcess(), &own, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    m_starter.Start(
        [frame = m_frame, start, process = std::make_shared<fw::ScopedHandle>(own)](const fw::StopSignal& stop) {
            WatchHostStart(frame, start, process->get(), stop);
        },
        L"the game-host starter");
}

void GameHostLink::StartHost()
{
    // Starting a process takes a moment the frame's thread does not wait: the
    // worker has its own copies of the values it needs, and tells the frame when
    // no host started, or when the one it started ends or stays silent before its
    // window attaches, so that the page's area does not stay empty.
    const WPARAM start = m_page.StartNumber();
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
    if (Has(m_page.On(PageEvent::StartedOf(start)), PageAction::KeepProcess))
        m_process = std::move(handle);
}

void GameHostLink::NotStarted(WPARAM start, LPARAM why)
{
    Carry(m_page.On(PageEvent::NotStartedOf(start, static_cast<HostStartFailure>(why))));
}

bool GameHostLink::Attach(HWND host)
{
    // Only a window that really is our child (or, as a popup, owned by us) can be
    // the game host.
    if (!host || !m_frame || ::GetParent(host) != m_frame)
        return false;
    m_host = host;
    Carry(m_page.On({PageEvent::Attached}));
    return true;
}

void GameHostLink::WatchAttachedHost()
{
    // From here the watchdog watches the host, through its window.
    StopStarter();
    DWORD pid = 0;
    ::GetWindowThreadProcessId(m_host, &pid);
    const bool other = pid && pid != ::GetCurrentProcessId();
    m_process.reset(other ? ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid) : nullptr);
    // The watchdog has a handle of its own, which it closes.
    StopWatchdog();
    WatchedHost watched{m_frame, m_host,
                        other ? ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid) : nullptr, m_frameBeat};
    m_watchdog.Start([watched](const fw::StopSignal& stop) { WatchHost(watched, stop); }, L"the game-host watchdog");
}

void GameHostLink::Watched(WPARAM found, LPARAM host)
{
    if (!m_host || reinterpret_cast<HWND>(host) != m_host)
        return;
    Carry(m_page.On(PageEvent::WatchedAs(static_cast<HostWatch>(found))));
}

void GameHostLink::Wait() { Carry(m_page.On({PageEvent::Wait})); }

void GameHostLink::Refresh() { Carry(m_page.On({PageEvent::Refresh})); }

void GameHostLink::Close() { Carry(m_page.On({PageEvent::Close})); }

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

void GameHostLink::CloseHost()
{
    StopWatchdog();
    StopStarter();
    SendBounded(m_host, WM_CLOSE, 0);
    if (m_process && !WaitForEnd(m_process.get(), kEndLimitMs))
        ::TerminateProcess(m_process.get(), kEndedByFrame);
    else if (!m_process)
        ::Sleep(50);  // a moment for a host of this process to let its page go
    m_process.reset();
    m_host = nullptr;
}

bool GameHostLink::Responds() const { return !m_host || SendBounded(m_host, WM_NULL, 0); }

void GameHostLink::Relayout()
{
    const bool fullScreen = m_fullScreen();
    if (m_host)
        SendBounded(m_host, WM_GAMEWND_RELAYOUT, fullScreen ? 1 : 0, static_cast<LPARAM>(m_scale.Dpi()));
    m_notice.Place(m_page.NoticeWanted(), fullScreen);
}

void GameHostLink::PlaceNotice() { m_notice.Place(m_page.NoticeWanted(), m_fullScreen()); }

void GameHostLink::SetScale(fw::Scale scale)
{
    m_scale = scale;
    m_notice.SetScale(scale);
}

void GameHostLink::FollowFrame(const WINDOWPOS& change)
{
    if (FrameChangeReachesGameHost(change, m_embedding))
        Relayout();
    else if (m_page.State() != PageState::Shown)
        PlaceNotice();
}

void GameHostLink::FrameActivated(WPARAM state, HWND other)
{
    const bool noticeWanted = m_page.NoticeWanted();
    if (FrameActivationReachesGameHost(m_frame, state, other, m_host, m_embedding) && !noticeWanted)
        Relayout();
    else if (noticeWanted && LOWORD(state) != WA_INACTIVE)
        PlaceNotice();
}

} // namespace frame
