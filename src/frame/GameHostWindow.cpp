#include "frame/GameHostWindow.h"

#include "frame/GameHostProtocol.h"
#include "framework/Thread.h"
#include "resource.h"
#include "ui/SkinnedWindow.h"

namespace {

// Once a second: is the frame still there? When it is gone (the launcher ended
// without closing the host), the host is asked to close, and the process ends a
// second later whatever the dialog has done by then. The watcher has its own
// copies of the two handles and never touches the dialog object.
void FrameWatchThread(HWND frame, HWND host)
{
    while (::IsWindow(frame))
        ::Sleep(1000);
    ::PostMessageW(host, WM_CLOSE, 0, 0);
    ::Sleep(1000);
    ::ExitProcess(0);
}

void MoveWindowTo(HWND hwnd, const RECT& rc, bool repaint)
{
    ::MoveWindow(hwnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, repaint ? TRUE : FALSE);
}

} // namespace

GameHostWindow::GameHostWindow(HWND frame, std::wstring url)
    : fw::Dialog(IDD_GAME_HOST), m_hFrameWnd(frame), m_strUrl(std::move(url)),
      m_embedding(GameHostEmbedding())
{
}

GameHostWindow::~GameHostWindow()
{
    // The view's window goes with the dialog's; the object is ours to delete.
    Destroy();
    m_pView.reset();
}

bool GameHostWindow::Create()
{
    const StyleChange style = HostTemplateStyle(m_embedding);
    return fw::Dialog::Create(m_hFrameWnd, style.remove, style.add);
}

void GameHostWindow::Show()
{
    if (GameHostMayShow(m_hFrameWnd, m_embedding))
        ::ShowWindow(Handle(), GameHostShowCommand(m_embedding));
}

bool GameHostWindow::OnInitDialog()
{
    if (m_hFrameWnd) {
        m_pView = std::make_unique<browser::GamePageView>();
        if (m_pView->Create(L"MyWebBrowser", WS_CHILD | WS_VISIBLE, RECT{}, Handle(), IDC_GAME_VIEW))
            m_pView->Navigate(m_strUrl);
        MoveWindowTo(Handle(), GameHostArea(m_hFrameWnd, false, m_embedding), true);
        m_pView->MoveWindow(ClientRect(), false);
        JoinFrame(Handle(), m_hFrameWnd, m_embedding);
        ::SendMessageW(m_hFrameWnd, WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(Handle()), 0);
    }
    StartFrameWatch();
    return true;
}

void GameHostWindow::StartFrameWatch()
{
    fw::StartThread([frame = m_hFrameWnd, host = Handle()] { FrameWatchThread(frame, host); },
                    L"the frame watcher");
}

bool GameHostWindow::IsOwnWindow(HWND hwnd) const
{
    return hwnd && (hwnd == Handle() || ::IsChild(Handle(), hwnd));
}

bool GameHostWindow::PreTranslateMessage(MSG& msg)
{
    if (msg.message != WM_KEYDOWN || !IsOwnWindow(msg.hwnd))
        return false;
    switch (msg.wParam) {
    case VK_ESCAPE:
    case VK_RETURN:
        return false;
    case VK_F5:
        Reload();
        return true;
    default:
        return false;
    }
}

bool GameHostWindow::TranslateTopLevel(MSG& msg)
{
    if (ui::IsKeyForThePageOnly(msg))
        return false;
    return fw::Dialog::TranslateTopLevel(msg);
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
    if (m_pView) {
        m_pView->DestroyWindow();
        m_pView.reset();
    }
    ::PostQuitMessage(0);
}

void GameHostWindow::OnSize()
{
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->MoveWindow(ClientRect(), false);
}

void GameHostWindow::Reload()
{
    if (m_pView)
        m_pView->Navigate(m_strUrl);
}

void GameHostWindow::OnRelayout(WPARAM fullScreen)
{
    if (!m_hFrameWnd)
        return;
    if (!GameHostMayShow(m_hFrameWnd, m_embedding)) {
        ::ShowWindow(Handle(), SW_HIDE);
        return;
    }
    MoveGameHost(Handle(), GameHostArea(m_hFrameWnd, fullScreen != 0, m_embedding), m_embedding);
    if (!::IsWindowVisible(Handle()))
        ::ShowWindow(Handle(), GameHostShowCommand(m_embedding));
}
