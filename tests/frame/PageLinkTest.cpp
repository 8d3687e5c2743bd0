// What becomes of the game page, as a table: each case is a run of events with
// the actions each one asks of the host link, then the page's state, the notice
// (its line and its wait button, or none) and the number of the last start.
// The roads only a real process shows (a suspended host, one ended from outside,
// one that never attaches) are driven in HungPageTest.cpp.
#include "frame/PageLink.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using frame::HostStartFailure;
using frame::HostWatch;
using frame::PageAction;
using frame::PageEvent;
using frame::PageLink;
using frame::PageState;

// Events that carry no start number, each one a single PageEvent kind.
const PageEvent Start{PageEvent::Start};
const PageEvent Attach{PageEvent::Attached};
const PageEvent Wait{PageEvent::Wait};
const PageEvent Refresh{PageEvent::Refresh};
const PageEvent Close{PageEvent::Close};
const PageEvent StartPrepared{PageEvent::StartPrepared};
// Watchdog findings, built through WatchedAs. The table expects every one of them to give None
// before a window has attached.
const PageEvent Hung = PageEvent::WatchedAs(HostWatch::Hung);
const PageEvent Answers = PageEvent::WatchedAs(HostWatch::Answering);
const PageEvent Stopped = PageEvent::WatchedAs(HostWatch::Stopped);
const PageEvent EndedHung = PageEvent::WatchedAs(HostWatch::EndedHung);
const PageEvent Beat = PageEvent::WatchedAs(HostWatch::Beat);
// Starter answers carry the number of the start they belong to. The first Start is 1, and an
// answer naming an older start gives None. For example, Created(1) after a Refresh that made start
// 2 gives None.
PageEvent Created(WPARAM start) { return PageEvent::StartedOf(start); }
PageEvent NotCreated(WPARAM start) { return PageEvent::NotStartedOf(start, HostStartFailure::NotCreated); }
PageEvent EndedEarly(WPARAM start) { return PageEvent::NotStartedOf(start, HostStartFailure::Ended); }
PageEvent Late(WPARAM start) { return PageEvent::NotStartedOf(start, HostStartFailure::Late); }
PageEvent NotHandedOver(WPARAM start) { return PageEvent::NotHandedOverOf(start); }

// Expected action sets. Each must name exactly the flags On returns, no fewer and no more.
// StartsAgain adds EndHost to a start because a refresh replaces whatever host the last start
// left. Gone adds ForgetHost to the notice for a host that is already ended.
constexpr PageAction None = PageAction::None;
constexpr PageAction Show = PageAction::ShowNotice;
constexpr PageAction Starts = PageAction::HideNotice | PageAction::StartHost;
constexpr PageAction StartsAgain = PageAction::EndHost | Starts;
constexpr PageAction HandsOver = PageAction::HideNotice | PageAction::HandOverHost;
constexpr PageAction Shows = PageAction::WatchHost | PageAction::HideNotice | PageAction::Relayout;
constexpr PageAction Gone = PageAction::ForgetHost | PageAction::ShowNotice;

// What the notice shows at the end: no line for none.
struct Notice {
    // A line of 0 means no notice is wanted, and then the checks on the line and the wait button
    // are skipped.
    UINT line = 0;
    bool wait = false;
};
constexpr Notice NoNotice{};
constexpr Notice NotStartedNotice{IDS_PAGE_NOT_STARTED, false};
// The hung line without its button: after Wait has taken the button away, or after the watchdog
// has ended the hung host.
constexpr Notice HungNotice{IDS_PAGE_NOT_RESPONDING, true};
constexpr Notice HungReloadOnly{IDS_PAGE_NOT_RESPONDING, false};
constexpr Notice StoppedNotice{IDS_PAGE_STOPPED, false};

// One event and the exact action set On must return for it.
struct Step {
    PageEvent event;
    PageAction actions;
};

// lastStart is StartNumber after all steps. It is 1 after a first Start or StartPrepared, and one
// more for each start again. The table also expects Close to move it on: Start then Close leaves
// 2. That is why answers of start 1 given after the close are dropped.
struct LinkCase {
    const char* name;
    std::vector<Step> steps;
    PageState state;
    Notice notice;
    WPARAM lastStart;
};

// Only the last step's state and notice are checked. The actions are checked at every step, so a
// wrong action midway is caught even when the end state is right.
TEST(PageLink, EventsGiveTheirActionsAndLeaveThePage)
{
    // The rows are grouped by road: a plain start, a start that failed, a hung host, a host ended
    // from outside, a window that never attaches, a host prepared during the login, late answers,
    // and the frame's end.
    const LinkCase cases[] = {
        {"the host starts, attaches and shows the page",
         {{Start, Starts}, {Created(1), PageAction::KeepProcess}, {Beat, None}, {Attach, Shows}, {Beat, PageAction::TakeBeat}},
         PageState::Shown, NoNotice, 1},
        {"a shown page is reloaded, not started again",
         {{Start, Starts}, {Attach, Shows}, {Refresh, PageAction::ReloadPage}}, PageState::Shown, NoNotice, 1},
        {"a refresh before the host attaches does nothing",
         {{Start, Starts}, {Refresh, None}}, PageState::Starting, NoNotice, 1},

        // No host could be started: the refresh (or the notice's reload) tries again.
        {"no process: the notice says so, with reload alone",
         {{Start, Starts}, {NotCreated(1), Show}}, PageState::NotStarted, NotStartedNotice, 1},
        {"the refresh tries again until a host attaches",
         {{Start, Starts}, {NotCreated(1), Show}, {Refresh, StartsAgain}, {NotCreated(2), Show},
          {Refresh, StartsAgain}, {Created(3), PageAction::KeepProcess}, {Attach, Shows},
          {Refresh, PageAction::ReloadPage}},
         PageState::Shown, NoNotice, 3},
        {"nothing to wait for when no host started", {{Start, Starts}, {NotCreated(1), Show}, {Wait, None}},
         PageState::NotStarted, NotStartedNotice, 1},

        // A host that stops answering.
        {"hung: the notice offers to wait and to reload", {{Start, Starts}, {Attach, Shows}, {Hung, Show}},
         PageState::Hung, HungNotice, 1},
        {"wait: the notice stays without its button",
         {{Start, Starts}, {Attach, Shows}, {Hung, Show}, {Wait, Show}, {Wait, None}}, PageState::Hung, HungReloadOnly,
         1},
        {"the page answers again: the notice goes and the host lies where it should",
         {{Start, Starts}, {Attach, Shows}, {Hung, Show}, {Wait, Show},
          {Answers, PageAction::HideNotice | PageAction::Relayout}},
         PageState::Shown, NoNotice, 1},
        {"hung again, reload: the old host ends and a new one starts",
         {{Start, Starts}, {Attach, Shows}, {Hung, Show}, {Answers, PageAction::HideNotice | PageAction::Relayout},
          {Hung, Show}, {Refresh, StartsAgain}, {Attach, Shows}},
         PageState::Shown, NoNotice, 2},
        {"an answer from a page that never hung changes nothing",
         {{Start, Starts}, {Attach, Shows}, {Answers, None}, {Wait, None}}, PageState::Shown, NoNotice, 1},
        {"the watchdog ended a host that held the frame: reload alone",
         {{Start, Starts}, {Attach, Shows}, {Hung, Show}, {EndedHung, Gone}, {Wait, None}},
         PageState::Stopped, HungReloadOnly, 1},

        // A host that ends by itself or from outside.
        {"ended from outside: the stopped notice; the refresh brings the page back",
         {{Start, Starts}, {Attach, Shows}, {Stopped, Gone}, {Beat, None}, {Refresh, StartsAgain}, {Attach, Shows}},
         PageState::Shown, NoNotice, 2},
        {"a stopped host is told once", {{Start, Starts}, {Attach, Shows}, {Stopped, Gone}, {Stopped, None}},
         PageState::Stopped, StoppedNotice, 1},

        // A host whose window never attaches.
        {"ended before its window came: the stopped notice",
         {{Start, Starts}, {Created(1), PageAction::KeepProcess}, {EndedEarly(1), Gone}}, PageState::Stopped,
         StoppedNotice, 1},
        {"silent too long: wait keeps the host, whose window then shows the page",
         {{Start, Starts}, {Created(1), PageAction::KeepProcess}, {Late(1), Show}, {Wait, Show}, {Attach, Shows}},
         PageState::Shown, NoNotice, 1},
        {"silent too long, reloaded: the held host ends and a new one starts",
         {{Start, Starts}, {Late(1), Show}, {Refresh, StartsAgain}, {Created(2), PageAction::KeepProcess}},
         PageState::Starting, NoNotice, 2},
        {"silent, waited for, then ended: the stopped notice",
         {{Start, Starts}, {Late(1), Show}, {Wait, Show}, {EndedEarly(1), Gone}}, PageState::Stopped, StoppedNotice,
         1},

        // A host prepared during the login.
        {"the prepared host is handed over and shows the page",
         {{StartPrepared, HandsOver}, {Created(1), PageAction::KeepProcess}, {Attach, Shows}}, PageState::Shown,
         NoNotice, 1},
        {"a prepared host that takes nothing is ended and a host starts as without one",
         {{StartPrepared, HandsOver}, {NotHandedOver(1), StartsAgain}, {Created(2), PageAction::KeepProcess},
          {Attach, Shows}},
         PageState::Shown, NoNotice, 2},
        {"a prepared host that ends before its window came: the stopped notice; the refresh starts a new one",
         {{StartPrepared, HandsOver}, {Created(1), PageAction::KeepProcess}, {EndedEarly(1), Gone},
          {Refresh, StartsAgain}},
         PageState::Starting, NoNotice, 2},
        {"a failed hand-over told after the frame closed starts nothing",
         {{StartPrepared, HandsOver}, {Close, PageAction::EndHost}, {NotHandedOver(1), None}}, PageState::Starting,
         NoNotice, 2},
        {"a failed hand-over told after the window attached changes nothing",
         {{StartPrepared, HandsOver}, {Attach, Shows}, {NotHandedOver(1), None}}, PageState::Shown, NoNotice, 1},

        // Late answers about an earlier start, or about a host already here.
        {"answers of an earlier start are dropped",
         {{Start, Starts}, {NotCreated(1), Show}, {Refresh, StartsAgain}, {Created(1), None}, {NotCreated(1), None},
          {EndedEarly(1), None}, {Late(1), None}},
         PageState::Starting, NoNotice, 2},
        {"the starter's answers after the window attached are dropped",
         {{Start, Starts}, {Attach, Shows}, {Created(1), None}, {Late(1), None}, {EndedEarly(1), None}},
         PageState::Shown, NoNotice, 1},
        {"the watchdog's findings before any window attached are dropped",
         {{Start, Starts}, {Hung, None}, {Stopped, None}, {Beat, None}}, PageState::Starting, NoNotice, 1},

        // The frame ends (the exit, the server switch).
        {"an attached host is asked to close", {{Start, Starts}, {Attach, Shows}, {Close, PageAction::CloseHost}},
         PageState::Starting, NoNotice, 2},
        {"a hung host is asked to close as well",
         {{Start, Starts}, {Attach, Shows}, {Hung, Show}, {Close, PageAction::CloseHost}}, PageState::Starting,
         NoNotice, 2},
        {"a host not attached yet is ended, and its starter's answers dropped",
         {{Start, Starts}, {Created(1), PageAction::KeepProcess}, {Close, PageAction::EndHost}, {Created(1), None},
          {EndedEarly(1), None}, {Refresh, None}},
         PageState::Starting, NoNotice, 2},
        {"a stopped host leaves nothing to ask: its remains are ended",
         {{Start, Starts}, {Attach, Shows}, {Stopped, Gone}, {Close, PageAction::EndHost}}, PageState::Starting,
         NoNotice, 2},
    };
    // Each case drives its own fresh PageLink, so no state carries over from one row to the next.
    // SCOPED_TRACE names the case in any failure, and the step index shows which event gave the
    // wrong actions.
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageLink link;
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(static_cast<unsigned>(link.On(c.steps[i].event)), static_cast<unsigned>(c.steps[i].actions))
                << "step " << i;
        // The state after the last step. A closed frame is expected to read Starting again, as the
        // Close rows show.
        EXPECT_EQ(link.State(), c.state);
        EXPECT_EQ(link.StartNumber(), c.lastStart);
        // Whether a notice is wanted follows from the row's line: NoNotice's 0 means none.
        const bool noticeWanted = c.notice.line != 0;
        EXPECT_EQ(link.NoticeWanted(), noticeWanted);
        if (noticeWanted) {
            // The line and the wait button are checked only when a notice is wanted, since a row
            // without one has nothing to compare.
            EXPECT_EQ(link.NoticeLine(), c.notice.line);
            EXPECT_EQ(link.NoticeOffersWait(), c.notice.wait);
        }
    }
}

} // namespace
