#include "frame/GameHostWindow.h"

#include "frame/GameHostProtocol.h"
#include "framework/Handles.h"
#include "framework/MessageDispatch.h"
#include "framework/Thread.h"
#include "resource.h"
#include "ui/SkinnedWindow.h"

namespace frame {

namespace {

// Enter and Escape belong to the page. F5, with any modifiers, reloads the start
// URL: the host's table is asked before the page's control, which would
// otherwise take F5 as a refresh of whatever page it shows now.
constexpr fw::KeyBinding kHostOwnKeys[] = {
    {.key = VK_F5, .route = fw::KeyRoute::Own},
};
constexpr auto kHostKeys = fw::JoinKeys(ui::kPageOnlyKeys, kHostOwnKeys);

// How long the host's window has to end the loop once asked, and how often a
// watcher without its event hook looks whether the frame's window is there.
constexpr DWORD kCloseGraceMs = 1000;
constexpr DWORD kWindowCheckMs = 500;
// How long the host waits for the frame to take its attach message.
constexpr UINT kAttachLimitMs = 2000;
// A mute no audio session took (no playback device yet) is tried again this often.
constexpr UINT_PTR kSoundRetryTimer = 7;
constexpr UINT kSoundRetryMs = 2000;

// The frame window a watcher thread waits for, and whether the system has told
// that thread of its end (the event hook's callback has no context of its own).
thread_local HWND t_watchedFrame = nullptr;
thread_local bool t_frameWindowGone = false;

void CALLBACK OnWindowDestroyed(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD)
{
    if (hwnd == t_watchedFrame && object == OBJID_WINDOW && child == CHILDID_SELF)
        t_frameWindowGone = true;
}

// Waits until the frame's process has ended, its window is gone (the launcher
// ended without closing the host) or `stop` is requested (the host is going by
// itself). The process is waited on through a handle to it; the window's end,
// which can come while its process lives, is reported by an out-of-context event
// hook on the frame's process, delivered through this thread's message queue, and
// looked for every `checkMs` where the system does not report it. True when the
// frame is gone.
bool WaitForFrameEnd(HWND frame, DWORD checkMs, const fw::StopSignal& stop)
{
    DWORD framePid = 0;
    const DWORD frameThread = ::GetWindowThreadProcessId(frame, &framePid);
    const fw::ScopedHandle frameProcess(framePid ? ::OpenProcess(SYNCHRONIZE, FALSE, framePid) : nullptr);
    t_watchedFrame = frame;
    t_frameWindowGone = false;
    // Filtered by process alone: Wine refuses a thread of another process here
    // (ERROR_INVALID_PARAMETER), and the callback looks at the window anyway.
    const HWINEVENTHOOK hook = frameThread ? ::SetWinEventHook(EVENT_OBJECT_DESTROY, EVENT_OBJECT_DESTROY, nullptr,
                                                               OnWindowDestroyed, framePid, 0, WINEVENT_OUTOFCONTEXT)
                                           : nullptr;
    // Without the hook the window is looked at now and then instead.
    const DWORD limit = hook ? checkMs : kWindowCheckMs;
    HANDLE handles[] = {stop.Event(), frameProcess.get()};
    const DWORD count = frameProcess ? 2 : 1;
    bool gone = false;
    for (;;) {
        // Looked at first once the hook is in place: a window that went before is seen here.
        if (t_frameWindowGone || !::IsWindow(frame)) {
            gone = true;
            break;
        }
        const DWORD waited = ::MsgWaitForMultipleObjectsEx(count, handles, limit, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (waited == WAIT_OBJECT_0)
            break;
        if (waited == WAIT_OBJECT_0 + 1 && frameProcess) {
            gone = true;
            break;
        }
        // A wait that fails cannot spin: the window is looked at after a pause.
        if (waited == WAIT_FAILED && stop.WaitFor(kWindowCheckMs))
            break;
        // The hook's callbacks run while this thread takes its messages.
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
    }
    if (hook)
        ::UnhookWinEvent(hook);
    t_watchedFrame = nullptr;
    return gone;
}

// Watches the frame from a thread of its own. Once it is gone the host's window
// is asked to close, which ends the host's message loop; should it not answer (a
// page in a modal loop of its own), the host's thread is told to quit a moment
// later. The watcher has its own copies of the handles and never touches the
// dialog object; a stop request (the host is ending) ends it at once.
void WatchFrame(HWND frame, HWND host, DWORD hostThread, DWORD checkMs, const fw::StopSignal& stop)
{
    if (!WaitForFrameEnd(frame, checkMs, stop))
        return;
    ::PostMessageW(host, WM_CLOSE, 0, 0);
    if (!stop.WaitFor(kCloseGraceMs))
        ::PostThreadMessageW(hostThread, WM_QUIT, 0, 0);
}

// Watches the launcher that prepared this host until it ends (exit, update
// hand-over, a crash) or `stop` is requested (the host was handed a frame, or is
// going by itself); then asks the host's window to close, as WatchFrame does.
void WatchLauncher(DWORD launcherPid, HWND host, DWORD hostThread, const fw::StopSignal& stop)
{
    const fw::ScopedHandle launcher(::OpenProcess(SYNCHRONIZE, FALSE, launcherPid));
    if (launcher) {
        HANDLE handles[] = {stop.Event(), launcher.get()};
        if (::WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0)
            return;
    }
    ::PostMessageW(host, WM_CLOSE, 0, 0);
    if (!stop.WaitFor(kCloseGraceMs))
        ::PostThreadMessageW(hostThread, WM_QUIT, 0, 0);
}

void MoveWindowTo(HWND hwnd, const RECT& rc, bool repaint)
{
    ::MoveWindow(hwnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, repaint ? TRUE : FALSE);
}

} // namespace

GameHostWindow::GameHostWindow(HWND frame, std::wstring url, HostEmbedding how, SessionMute setMute)
    : fw::Dialog(IDD_GAME_HOST), m_frame(frame), m_url(std::move(url)), m_embedding(how), m_sound(std::move(setMute))
{
}

GameHostWindow::GameHostWindow(client::PreparedSwitches prepared)
    : fw::Dialog(IDD_GAME_HOST), m_frame(nullptr), m_prepared(std::move(prepared)), m_embedding(GameHostEmbedding()),
      m_sound(SessionMute{})
{
}

GameHostWindow::~GameHostWindow()
{
    // The view's window goes with the dialog's; the object is ours to delete.
    // The watcher is told to stop and waited for before the handles it has go.
    m_watcher.RequestStop();
    Destroy();
    m_view.reset();
}

bool GameHostWindow::Create()
{
    // A prepared host has no frame yet: a hidden popup until it joins one.
    const StyleChange style = m_prepared ? HostTemplateStyle(HostEmbedding::OwnedPopup) : HostTemplateStyle(m_embedding);
    return fw::Dialog::Create(m_frame, style.remove, style.add);
}

void GameHostWindow::Show()
{
    if (GameHostMayShow(m_frame, m_embedding))
        ::ShowWindow(Handle(), GameHostShowCommand(m_embedding));
}

bool GameHostWindow::OnInitDialog()
{
    fw::KeepDialogLayoutOnDpiChange(Handle());
    if (m_prepared) {
        // The page engine is loaded with a page of nothing: no request leaves the
        // machine and no cookie changes before the game URL comes.
        if (CreateView())
            m_view->Navigate(L"about:blank");
        StartLauncherWatch();
        return true;
    }
    if (m_frame) {
        if (CreateView())
            m_view->Navigate(m_url);
        JoinAndAttach();
    }
    StartFrameWatch();
    return true;
}

bool GameHostWindow::CreateView()
{
    if (m_frame)
        m_scale = fw::ScaleOfWindow(m_frame);
    m_view = std::make_unique<browser::GamePageView>();
    m_view->SetPageScale(m_scale);
    return m_view->Create(L"MyWebBrowser", WS_CHILD | WS_VISIBLE, RECT{}, Handle(), IDC_GAME_VIEW);
}

void GameHostWindow::JoinAndAttach()
{
    // Inside the frame first: a child's area is in the frame's client coordinates.
    JoinFrame(Handle(), m_frame, m_embedding);
    MoveWindowTo(Handle(), GameHostArea(m_frame, false, m_embedding, m_scale), true);
    m_view->MoveWindow(ClientRect(), false);
    // A frame that does not answer within a moment cannot hold the host's start.
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(m_frame, WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(Handle()), 0,
                          SMTO_NORMAL | SMTO_ABORTIFHUNG, kAttachLimitMs, &answer);
}

bool GameHostWindow::OnHandOver(const COPYDATASTRUCT& data)
{
    if (!m_prepared || data.dwData != kHandOverTag)
        return false;
    std::optional<HandOver> handOver = ReadHandOver(data.lpData, data.cbData, m_prepared->key);
    // The frame must be a window of the launcher that prepared this host: the key
    // alone would let any process that read it place the host elsewhere.
    DWORD framePid = 0;
    if (!handOver || !::GetWindowThreadProcessId(handOver->frame, &framePid) || framePid != m_prepared->launcherPid)
        return false;
    m_frame = handOver->frame;
    m_url = std::move(handOver->gameUrl);
    m_prepared.reset();
    // The launcher waits for this answer: the join, which sends to the frame, comes after.
    ::PostMessageW(Handle(), WM_GAMEWND_JOIN, 0, 0);
    return true;
}

void GameHostWindow::OnJoin()
{
    if (!m_frame || !m_view)
        return;
    m_watcher.RequestStop();
    m_scale = fw::ScaleOfWindow(m_frame);
    m_view->SetPageScale(m_scale);
    m_view->Navigate(m_url);
    JoinAndAttach();
    StartFrameWatch();
    Show();
}

void GameHostWindow::StartLauncherWatch()
{
    m_watcher.Start(
        [pid = m_prepared->launcherPid, host = Handle(), thread = ::GetCurrentThreadId()](const fw::StopSignal& stop) {
            WatchLauncher(pid, host, thread, stop);
        },
        L"the launcher watcher");
}

void GameHostWindow::StartFrameWatch()
{
    m_watcher.Start(
        [frame = m_frame, host = Handle(), thread = ::GetCurrentThreadId(),
         checkMs = FrameWindowCheckMs(m_embedding)](const fw::StopSignal& stop) {
            WatchFrame(frame, host, thread, checkMs, stop);
        },
        L"the frame watcher");
}

std::span<const fw::KeyBinding> GameHostWindow::Keys() const { return kHostKeys; }

fw::KeyRoute GameHostWindow::OnKey(UINT, MSG&)
{
    Reload();
    return fw::KeyRoute::Swallow;
}

bool GameHostWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    fw::MessageDispatch on(*this, message, wParam, lParam, result);
    switch (message) {
    case WM_CLOSE:  // from the frame (exit, new server) or from the watcher
        return on.Answer<WM_CLOSE>(&GameHostWindow::OnClose);
    case WM_DESTROY:  // destroyed from outside, with the frame of a child host: the loop ends
        ::PostQuitMessage(0);
        break;
    case WM_SIZE:  // the view follows; the dialog's own handling goes on
        on.See<WM_SIZE>(&GameHostWindow::OnSize);
        break;
    case WM_TIMER:  // a popup host raised again after a re-fit; the sound tried again
        on.See<WM_TIMER>(&GameHostWindow::OnTimer);
        break;
    case WM_COPYDATA:  // a prepared host's frame and game URL
        result = OnHandOver(*reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? TRUE : FALSE;
        return true;
    case WM_GAMEWND_JOIN:  // the prepared host, once handed its frame
        return on.Answer<WM_GAMEWND_JOIN>(&GameHostWindow::OnJoin);
    case WM_GAMEWND_SOUND:  // the player's sound switch, or the boss key
        return on.Answer<WM_GAMEWND_SOUND>(&GameHostWindow::OnSound);
    case WM_GAMEWND_RELOAD:  // the frame's refresh button
        return on.Answer<WM_GAMEWND_RELOAD>(&GameHostWindow::Reload);
    case WM_GAMEWND_RELAYOUT:  // every size change of the frame
        return on.Answer<WM_GAMEWND_RELAYOUT>(&GameHostWindow::OnRelayout);
    case WM_DPICHANGED:  // a popup host on a monitor of another scale
        return on.Answer<WM_DPICHANGED>(&GameHostWindow::OnDpiChanged);
    default:
        break;
    }
    return fw::Dialog::HandleMessage(message, wParam, lParam, result);
}

void GameHostWindow::OnTimer(UINT_PTR id)
{
    if (id == kRaiseTimer) {
        ::KillTimer(Handle(), kRaiseTimer);
        RaiseGameHost(Handle());
    } else if (id == kSoundRetryTimer) {
        RetrySound();
    }
}

void GameHostWindow::OnClose()
{
    if (m_view) {
        m_view->DestroyWindow();
        m_view.reset();
    }
    ::PostQuitMessage(0);
}

void GameHostWindow::OnSize()
{
    if (m_view && m_view->GetSafeHwnd())
        m_view->MoveWindow(ClientRect(), false);
}

void GameHostWindow::OnSound(bool muted)
{
    m_sound.Want(muted);
    if (m_sound.Pending())
        ::SetTimer(Handle(), kSoundRetryTimer, kSoundRetryMs, nullptr);
    else
        ::KillTimer(Handle(), kSoundRetryTimer);
}

void GameHostWindow::RetrySound()
{
    m_sound.Retry();
    if (!m_sound.Pending())
        ::KillTimer(Handle(), kSoundRetryTimer);
}

void GameHostWindow::Reload()
{
    if (m_view && !m_url.empty())
        m_view->Navigate(m_url);
}

void GameHostWindow::ApplyScale(fw::Scale scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    if (m_view)
        m_view->SetPageScale(scale);
}

void GameHostWindow::OnDpiChanged(UINT dpi, const RECT& suggested)
{
    ApplyScale(fw::Scale(dpi));
    MoveGameHost(Handle(), suggested, m_embedding);
}

void GameHostWindow::OnRelayout(WPARAM fullScreen, LPARAM frameDpi)
{
    if (!m_frame)
        return;
    // A DPI that does not fit a UINT is no DPI: the system is asked instead.
    const auto told = static_cast<UINT>(frameDpi);
    ApplyScale(told != 0 && static_cast<LPARAM>(told) == frameDpi ? fw::Scale(told) : fw::ScaleOfWindow(m_frame));
    if (!GameHostMayShow(m_frame, m_embedding)) {
        ::ShowWindow(Handle(), SW_HIDE);
        return;
    }
    MoveGameHost(Handle(), GameHostArea(m_frame, fullScreen != 0, m_embedding, m_scale), m_embedding);
    if (!::IsWindowVisible(Handle()))
        ::ShowWindow(Handle(), GameHostShowCommand(m_embedding));
}

} // namespace frame
