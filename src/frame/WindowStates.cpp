#include "frame/WindowStates.h"

#include "frame/GameHostLink.h"
#include "frame/TitleStrip.h"
#include "framework/Window.h"

namespace frame {

void WindowStates::Enter(FrameState state)
{
    // The work area and full screen are maximised first, so that the system counts
    // the frame as zoomed (no dragging by the strip; a restore goes back to the
    // normal placement), and then given their own size.
    switch (state) {
    case FrameState::WorkArea:
        m_fullScreen = false;
        ::SendMessageW(m_frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        m_maximized = true;
        MaximizeToWorkArea();
        m_strip.LayoutButtons();
        m_strip.ShowButtons(true);
        m_strip.ShowMaximizeOrRestore(true);
        m_strip.Invalidate();
        break;
    case FrameState::Normal:
        m_maximized = false;
        ::SendMessageW(m_frame, WM_SYSCOMMAND, SC_RESTORE, 0);
        m_strip.LayoutButtons();
        m_host.Relayout(false);
        m_strip.ShowMaximizeOrRestore(false);
        m_strip.Invalidate();
        break;
    case FrameState::FullScreen:
        m_fullScreen = true;
        ::SendMessageW(m_frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        ::SetWindowPos(m_frame, nullptr, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                       SWP_NOZORDER);
        m_host.Relayout(true);
        m_strip.ShowButtons(false);
        ::UpdateWindow(m_frame);
        break;
    }
}

void WindowStates::MaximizeButton()
{
    m_minimizedByButton = false;
    Enter(FrameState::WorkArea);
}

void WindowStates::RestoreButton()
{
    m_minimizedByButton = false;
    Enter(FrameState::Normal);
}

void WindowStates::FullScreenButton()
{
    m_minimizedByButton = false;
    Enter(FrameState::FullScreen);
}

void WindowStates::MinimizeButton()
{
    m_minimizedByButton = true;
    ::SendMessageW(m_frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void WindowStates::ToggleNormalAndWorkArea()
{
    Enter(::IsZoomed(m_frame) ? FrameState::Normal : FrameState::WorkArea);
}

void WindowStates::ToggleFullScreen() { Enter(m_fullScreen ? FrameState::WorkArea : FrameState::FullScreen); }

void WindowStates::BossKey()
{
    if (!m_minimizedByButton) {
        ToggleVisible();
        return;
    }
    ::ShowWindow(m_frame, SW_SHOW);
    if (m_maximized)
        MaximizeButton();
    else
        RestoreButton();
    ::SetForegroundWindow(m_frame);
}

void WindowStates::Hide() { ::ShowWindow(m_frame, SW_HIDE); }

void WindowStates::ToggleVisible() { ::ShowWindow(m_frame, ::IsWindowVisible(m_frame) ? SW_HIDE : SW_SHOW); }

void WindowStates::MaximizeToWorkArea()
{
    // The work area already leaves out the taskbar, wherever it stands.
    const RECT work = fw::WorkArea();
    ::SetWindowPos(m_frame, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                   SWP_NOZORDER);
    m_host.Relayout(false);
    m_strip.Invalidate();
}

void WindowStates::CenterOnScreen()
{
    fw::CenterWindowIn(m_frame, fw::WorkArea(), SWP_NOZORDER);
}

} // namespace frame
