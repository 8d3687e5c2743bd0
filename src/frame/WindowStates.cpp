#include "frame/WindowStates.h"

#include "frame/GameHostLink.h"
#include "frame/TitleStrip.h"
#include "framework/Dpi.h"
#include "framework/Window.h"

#include <algorithm>

namespace frame {

namespace {

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The normal placement's rectangle in screen pixels. GetWindowPlacement gives it
// in workspace coordinates, measured from the work area of the window's monitor,
// which differ from the screen's where a taskbar stands at the top or the left.
RECT NormalRectOf(HWND frame)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(frame, &placement);
    RECT normal = placement.rcNormalPosition;
    const fw::MonitorArea monitor = fw::MonitorOfRect(normal);
    ::OffsetRect(&normal, monitor.work.left - monitor.whole.left, monitor.work.top - monitor.whole.top);
    return normal;
}

} // namespace

SIZE NormalFrameSize(UINT dpi)
{
    const fw::Scale scale(dpi);
    return SIZE{scale.Px(kNormalFrameWidth), scale.Px(kNormalFrameHeight)};
}

RECT NormalPlaceOnMonitors(const RECT& normal, bool monitorShowsIt, const RECT& ownWork, const RECT& fallback)
{
    if (monitorShowsIt && Contains(ownWork, normal))
        return normal;
    // A monitor that still shows a part keeps the frame; one that has gone hands
    // it to the fallback (the primary).
    const RECT& work = monitorShowsIt ? ownWork : fallback;
    const LONG width = std::min(normal.right - normal.left, work.right - work.left);
    const LONG height = std::min(normal.bottom - normal.top, work.bottom - work.top);
    const LONG x = work.left + ((work.right - work.left) - width) / 2;
    const LONG y = work.top + ((work.bottom - work.top) - height) / 2;
    return RECT{x, y, x + width, y + height};
}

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
        // Restored from full screen too: the frame is no longer full screen (its
        // strip, the host's place and the display checks go by this).
        m_fullScreen = false;
        m_maximized = false;
        ::SendMessageW(m_frame, WM_SYSCOMMAND, SC_RESTORE, 0);
        m_strip.LayoutButtons();
        m_host.Relayout();
        m_strip.ShowMaximizeOrRestore(false);
        m_strip.Invalidate();
        break;
    case FrameState::FullScreen:
        m_fullScreen = true;
        ::SendMessageW(m_frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        {
            const RECT whole = TargetOf(FrameState::FullScreen);
            ::SetWindowPos(m_frame, nullptr, whole.left, whole.top, whole.right - whole.left,
                           whole.bottom - whole.top, SWP_NOZORDER);
        }
        m_host.Relayout();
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
    KeepOnAMonitor();
    if (m_maximized)
        MaximizeButton();
    else
        RestoreButton();
    ::SetForegroundWindow(m_frame);
}

void WindowStates::Hide() { ::ShowWindow(m_frame, SW_HIDE); }

void WindowStates::ToggleVisible()
{
    const bool show = !::IsWindowVisible(m_frame);
    ::ShowWindow(m_frame, show ? SW_SHOW : SW_HIDE);
    if (show)
        KeepOnAMonitor();
}

void WindowStates::MaximizeToWorkArea()
{
    // The work area already leaves out the taskbar, wherever it stands.
    const RECT work = TargetOf(FrameState::WorkArea);
    ::SetWindowPos(m_frame, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                   SWP_NOZORDER);
    m_host.Relayout();
    m_strip.Invalidate();
}

void WindowStates::CenterOnScreen()
{
    fw::CenterWindowIn(m_frame, fw::MonitorOfWindow(m_frame).work, SWP_NOZORDER);
}

FrameState WindowStates::Current() const
{
    if (m_fullScreen)
        return FrameState::FullScreen;
    return ::IsZoomed(m_frame) ? FrameState::WorkArea : FrameState::Normal;
}

RECT WindowStates::TargetOf(FrameState state) const
{
    // The monitor that holds most of the frame: the one it was maximised on.
    const fw::MonitorArea monitor = fw::MonitorOfWindow(m_frame);
    return state == FrameState::FullScreen ? monitor.whole : monitor.work;
}

void WindowStates::KeepOnAMonitor()
{
    // A hidden or minimised frame has no place to check: it is checked again
    // when it is shown.
    if (!m_frame || !::IsWindowVisible(m_frame) || ::IsIconic(m_frame))
        return;
    const FrameState state = Current();
    const RECT normal = NormalRectOf(m_frame);
    const bool shown = fw::IsOnSomeMonitor(normal);
    const RECT place =
        NormalPlaceOnMonitors(normal, shown, fw::MonitorOfRect(normal).work, fw::PrimaryMonitor().work);
    if (state == FrameState::Normal) {
        if (!::EqualRect(&place, &normal))
            ::SetWindowPos(m_frame, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    if (!::EqualRect(&place, &normal)) {
        // The normal placement moves first, then the state fills the monitor it
        // now belongs to. Restored by ShowWindow, not SC_RESTORE, whose handling
        // would bring the work area back after it.
        ::ShowWindow(m_frame, SW_RESTORE);
        ::SetWindowPos(m_frame, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        Enter(state);
        return;
    }
    RECT placed{};
    ::GetWindowRect(m_frame, &placed);
    const RECT target = TargetOf(state);
    if (!fw::IsOnSomeMonitor(placed) || !::EqualRect(&placed, &target))
        Enter(state);
}

} // namespace frame
