#include "frame/GameHostWindow.h"

#include "frame/GameHostProtocol.h"
#include "framework/Handles.h"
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

// How often the watcher looks at the frame's window while it waits on the frame's
// process, and how long the host's window has to end the loop once asked.
constexpr DWORD kWindowCheckMs = 500;
constexpr DWORD kCloseGraceMs = 1000;
// How long the host waits for the frame to take its attach message.
constexpr UINT kAttachLimitMs = 2000;

// Watches the frame from a thread of its own until its process has ended (waited
// on through a handle to it) or its window is gone: the launcher ended without
// closing the host. The host's window is then asked to close, which ends the
// host's message loop; should it not answer (a page in a modal loop of its own),
// the host's thread is told to quit a moment later. The watcher has its own
// copies of the handles and never touches the dialog object.
void WatchFrame(HWND frame, HWND host, DWORD hostThread)
{
    DWORD framePid = 0;
    ::GetWindowThreadProcessId(frame, &framePid);
    const fw::ScopedHandle frameProcess(framePid ? ::OpenProcess(SYNCHRONIZE, FALSE, framePid) : nullptr);
    while (::IsWindow(frame)) {
        // Without a handle to the frame's process, its window alone is watched.
        const DWORD waited = frameProcess ? ::WaitForSingleObject(frameProcess.get(), kWindowCheckMs) : WAIT_FAILED;
        if (waited == WAIT_OBJECT_0)
            break;
        if (waited == WAIT_FAILED)
            ::Sleep(kWindowCheckMs);
    }
    ::PostMessageW(host, WM_CLOSE, 0, 0);
    ::Sleep(kCloseGraceMs);
    ::PostThreadMessageW(hostThread, WM_QUIT, 0, 0);
}

void MoveWindowTo(HWND hwnd, const RECT& rc, bool repaint)
{
    ::MoveWindow(hwnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, repaint ? TRUE : FALSE);
}

} // namespace

GameHostWindow::GameHostWindow(HWND frame, std::wstring url)
    : fw::Dialog(IDD_GAME_HOST), m_frame(frame), m_url(std::move(url)),
      m_embedding(GameHostEmbedding())
{
}

GameHostWindow::~GameHostWindow()
{
    // The view's window goes with the dialog's; the object is ours to delete.
    Destroy();
    m_view.reset();
}

bool GameHostWindow::Create()
{
    const StyleChange style = HostTemplateStyle(m_embedding);
    return fw::Dialog::Create(m_frame, style.remove, style.add);
}

void GameHostWindow::Show()
{
    if (GameHostMayShow(m_frame, m_embedding))
        ::ShowWindow(Handle(), GameHostShowCommand(m_embedding));
}

bool GameHostWindow::OnInitDialog()
{
    if (m_frame) {
        m_view = std::make_unique<browser::GamePageView>();
        if (m_view->Create(L"MyWebBrowser", WS_CHILD | WS_VISIBLE, RECT{}, Handle(), IDC_GAME_VIEW))
            m_view->Navigate(m_url);
        MoveWindowTo(Handle(), GameHostArea(m_frame, false, m_embedding), true);
        m_view->MoveWindow(ClientRect(), false);
        JoinFrame(Handle(), m_frame, m_embedding);
        // A frame that does not answer within a moment cannot hold the host's start.
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutW(m_frame, WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(Handle()), 0,
                              SMTO_NORMAL | SMTO_ABORTIFHUNG, kAttachLimitMs, &answer);
    }
    StartFrameWatch();
    return true;
}

void GameHostWindow::StartFrameWatch()
{
    fw::StartThread([frame = m_frame, host = Handle(), thread = ::GetCurrentThreadId()] {
        WatchFrame(frame, host, thread);
    }, L"the frame watcher");
}

std::span<const fw::KeyBinding> GameHostWindow::Keys() const { return kHostKeys; }

fw::KeyRoute GameHostWindow::OnKey(UINT, MSG&)
{
    Reload();
    return fw::KeyRoute::Swallow;
}

bool GameHostWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_CLOSE:  // from the frame (exit, new server) or from the watcher
        OnClose();
        result = 0;
        return true;
    case WM_SIZE:  // the view follows; the dialog's own handling goes on
        OnSize();
        break;
    case WM_TIMER:  // a popup host raised again after a re-fit
        if (wParam == kRaiseTimer) {
            ::KillTimer(Handle(), kRaiseTimer);
            RaiseGameHost(Handle());
        }
        break;
    case WM_GAMEWND_RELOAD:  // the frame's refresh button
        Reload();
        result = 0;
        return true;
    case WM_GAMEWND_RELAYOUT:  // every size change of the frame
        OnRelayout(wParam);
        result = 0;
        return true;
    default:
        break;
    }
    return fw::Dialog::HandleMessage(message, wParam, lParam, result);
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

void GameHostWindow::Reload()
{
    if (m_view)
        m_view->Navigate(m_url);
}

void GameHostWindow::OnRelayout(WPARAM fullScreen)
{
    if (!m_frame)
        return;
    if (!GameHostMayShow(m_frame, m_embedding)) {
        ::ShowWindow(Handle(), SW_HIDE);
        return;
    }
    MoveGameHost(Handle(), GameHostArea(m_frame, fullScreen != 0, m_embedding), m_embedding);
    if (!::IsWindowVisible(Handle()))
        ::ShowWindow(Handle(), GameHostShowCommand(m_embedding));
}

} // namespace frame
