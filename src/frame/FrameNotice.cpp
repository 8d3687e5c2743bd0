#include "frame/FrameNotice.h"

#include "frame/GameHostEmbedding.h"

namespace frame {

namespace {

// The notice raised once more after a change of the frame (Place); a timer
// procedure of its own, so the notice's window need not know of it.
constexpr UINT kRaiseAgainMs = 200;
void CALLBACK RaiseNoticeAgain(HWND notice, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(notice, id);
    if (::IsWindowVisible(notice))
        RaiseGameHost(notice);
}

} // namespace

void FrameNotice::Create(HWND frame)
{
    m_frame = frame;
    m_notice.Create(frame);
    m_notice.SetScale(m_scale);
}

void FrameNotice::SetScale(fw::Scale scale)
{
    m_scale = scale;
    m_notice.SetScale(scale);
}

void FrameNotice::Say(const std::wstring& line, bool offerWait) { m_notice.Say(line, offerWait); }

void FrameNotice::Place(bool wanted, bool fullScreen)
{
    const HWND notice = m_notice.Handle();
    if (!notice)
        return;
    if (!wanted || !GameHostMayShow(m_frame, HostEmbedding::OwnedPopup)) {
        ::ShowWindow(notice, SW_HIDE);
        return;
    }
    const RECT area = GameHostArea(m_frame, fullScreen, HostEmbedding::OwnedPopup, m_scale);
    ::SetWindowPos(notice, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Raised as a popup host is: Wine stacks an active frame over its popups on the
    // screen, and the frame's questions go back above the notice. The frame's own
    // change of state may still raise it after this; once more a little later.
    RaiseGameHost(notice);
    ::SetTimer(notice, kRaiseTimer, kRaiseAgainMs, RaiseNoticeAgain);
}

} // namespace frame
