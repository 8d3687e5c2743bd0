#include "frame/PageLink.h"

#include "resource.h"

namespace frame {

bool PageLink::NoticeWanted() const
{
    return m_state == PageState::NotStarted || m_state == PageState::Hung || m_state == PageState::Stopped;
}

PageAction PageLink::On(const PageEvent& event)
{
    switch (event.kind) {
    case PageEvent::Start:
        return StartAgain(PageAction::None);
    case PageEvent::StartPrepared:
        // The prepared host is numbered as a start of its own: its process's end
        // before its window attaches is told like that of a host started now.
        return StartAgain(PageAction::None, PageAction::HandOverHost);
    case PageEvent::NotHandedOver:
        // A prepared host that died or hangs since it was asked is ended, and a
        // host starts as without one. The answer about a start before the last
        // one (the frame closed meanwhile) is dropped.
        if (event.start != m_starts || m_attached)
            return PageAction::None;
        return StartAgain(PageAction::EndHost);
    case PageEvent::Started:
        // A late answer of an earlier start, or one whose window is already
        // here, is dropped: its handle closes with the message.
        return event.start == m_starts && !m_attached ? PageAction::KeepProcess : PageAction::None;
    case PageEvent::NotStarted:
        return OnNotStarted(event.start, event.why);
    case PageEvent::Attached:
        // Whatever the frame did while the host was starting (full screen, a new
        // scale), the host lies where it should.
        m_attached = true;
        m_state = PageState::Shown;
        return PageAction::WatchHost | PageAction::HideNotice | PageAction::Relayout;
    case PageEvent::Watched:
        return m_attached ? OnWatched(event.found) : PageAction::None;
    case PageEvent::Wait:
        // The notice stays, without the button, until the page answers again (or
        // the late window attaches).
        if (m_state != PageState::Hung || !m_offerWait)
            return PageAction::None;
        m_offerWait = false;
        return PageAction::ShowNotice;
    case PageEvent::Refresh:
        switch (m_state) {
        case PageState::Shown:
            return PageAction::ReloadPage;
        case PageState::NotStarted:
        case PageState::Hung:
        case PageState::Stopped:
            // A new host on the same game URL; the frame and its strip stay.
            return StartAgain(PageAction::EndHost);
        case PageState::Starting:  // the page comes once the host has attached
            return PageAction::None;
        }
        return PageAction::None;
    case PageEvent::Close: {
        // Whatever the starter still says is about a host that is gone. A host
        // that has not attached has no window to be asked: it is ended.
        ++m_starts;
        const PageAction end = m_attached ? PageAction::CloseHost : PageAction::EndHost;
        m_attached = false;
        m_state = PageState::Starting;
        return end;
    }
    }
    return PageAction::None;
}

PageAction PageLink::OnNotStarted(WPARAM start, HostStartFailure why)
{
    if (start != m_starts || m_attached)
        return PageAction::None;
    switch (why) {
    case HostStartFailure::NotCreated:
        return Tell(PageState::NotStarted, IDS_PAGE_NOT_STARTED, false);
    case HostStartFailure::Ended:
        return HostGone(IDS_PAGE_STOPPED);
    case HostStartFailure::Late:
        // Waiting keeps the starter watching; the window's attach takes the notice away.
        return Tell(PageState::Hung, IDS_PAGE_NOT_RESPONDING, true);
    }
    return PageAction::None;
}

PageAction PageLink::OnWatched(HostWatch found)
{
    switch (found) {
    case HostWatch::Beat:
        return PageAction::TakeBeat;
    case HostWatch::Hung:
        return Tell(PageState::Hung, IDS_PAGE_NOT_RESPONDING, true);
    case HostWatch::Answering:
        if (m_state != PageState::Hung)
            return PageAction::None;
        // Whatever the frame did meanwhile, the host lies where it should.
        m_state = PageState::Shown;
        return PageAction::HideNotice | PageAction::Relayout;
    case HostWatch::Stopped:
        return HostGone(IDS_PAGE_STOPPED);
    case HostWatch::EndedHung:
        return HostGone(IDS_PAGE_NOT_RESPONDING);
    }
    return PageAction::None;
}

PageAction PageLink::StartAgain(PageAction before, PageAction how)
{
    ++m_starts;
    m_attached = false;
    m_state = PageState::Starting;
    return before | PageAction::HideNotice | how;
}

PageAction PageLink::Tell(PageState state, UINT line, bool wait)
{
    m_state = state;
    m_line = line;
    m_offerWait = wait;
    return PageAction::ShowNotice;
}

PageAction PageLink::HostGone(UINT line)
{
    m_attached = false;
    return PageAction::ForgetHost | Tell(PageState::Stopped, line, false);
}

} // namespace frame
