// What becomes of the game page, without a window: the page's state, the start
// numbers of its hosts, what the page notice says and with which buttons, when a
// host is ended or started, and what the starter's and the watchdog's findings
// mean. The host link (GameHostLink.h) reports what happens as events; each
// answer is the set of actions it carries out, in the order the values are listed.
#pragma once

#include "frame/HostWatchdog.h"

#include <windows.h>

namespace frame {

// What the page's area shows.
enum class PageState {
    Starting,    // the host is being started and has not attached yet
    Shown,       // the host's window lies in the page's area
    NotStarted,  // no host could be started: the notice says so
    Hung,        // the host does not answer, or has not attached in time: the
                 // notice offers to wait or reload
    Stopped,     // the host ended (by itself, from outside, or by the watchdog),
                 // attached or not: reload
};

enum class PageAction : unsigned {
    None = 0,
    EndHost = 1u << 0,      // what is left of the last host ends at once (its process
                            // ended, a host window of this process asked to close)
                            // and is forgotten, its workers stopped first
    CloseHost = 1u << 1,    // the attached host is asked to close, ended when it has
                            // not within a moment, and forgotten
    ForgetHost = 1u << 2,   // the host has gone by itself: its handles go
    KeepProcess = 1u << 3,  // the process just created is kept, to be ended should
                            // its window never attach
    WatchHost = 1u << 4,    // the window that attached is the host from now on, watched
                            // by the watchdog instead of the starter
    TakeBeat = 1u << 5,     // the frame's thread answers the watchdog's beat
    ShowNotice = 1u << 6,   // the notice says NoticeLine(), with wait when NoticeOffersWait()
    HideNotice = 1u << 7,   // the notice goes
    StartHost = 1u << 8,    // a new host starts, numbered StartNumber()
    ReloadPage = 1u << 9,   // the shown host loads its game URL again
    Relayout = 1u << 10,    // the host lies where it should, at the frame's scale
    HandOverHost = 1u << 11,  // the host prepared during the login is given the frame
                              // and the game URL, as the start numbered StartNumber()
};

constexpr PageAction operator|(PageAction a, PageAction b) { return PageAction(unsigned(a) | unsigned(b)); }
constexpr bool Has(PageAction set, PageAction one) { return (unsigned(set) & unsigned(one)) != 0; }

struct PageEvent {
    enum Kind {
        Start,       // the frame opens its page
        StartPrepared,  // the frame opens its page with a prepared host that answers
        NotHandedOver,  // the prepared host of `start` did not take the frame and the URL
        Started,     // the starter created the process of `start`
        NotStarted,  // no window of `start` has attached, for `why`
        Attached,    // a window of the frame announced itself as the host
        Watched,     // the watchdog found `found` about the attached host
        Wait,        // the notice's wait button
        Refresh,     // the strip's refresh, the tray's, the notice's reload
        Close,       // the frame ends: the exit, the server switch
    };

    static PageEvent StartedOf(WPARAM start) { return {Started, start}; }
    static PageEvent NotStartedOf(WPARAM start, HostStartFailure why) { return {NotStarted, start, why}; }
    static PageEvent NotHandedOverOf(WPARAM start) { return {NotHandedOver, start}; }
    static PageEvent WatchedAs(HostWatch found) { return {Watched, 0, {}, found}; }

    Kind kind;
    WPARAM start = 0;
    HostStartFailure why = HostStartFailure::NotCreated;
    HostWatch found = HostWatch::Beat;
};

class PageLink {
public:
    PageAction On(const PageEvent& event);

    PageState State() const { return m_state; }
    // Whether a host's window is attached (it may hang meanwhile).
    bool Attached() const { return m_attached; }
    // The number of the last start; a starter's answer of another number is stale.
    WPARAM StartNumber() const { return m_starts; }
    // Whether the notice lies over the page's area: while there is no page to see.
    bool NoticeWanted() const;
    // The notice's line (a string id) and whether it offers to wait.
    UINT NoticeLine() const { return m_line; }
    bool NoticeOffersWait() const { return m_offerWait; }

private:
    PageAction OnNotStarted(WPARAM start, HostStartFailure why);
    PageAction OnWatched(HostWatch found);
    // A new start: the notice goes until the new host says otherwise. The host
    // comes from `how`: StartHost, or HandOverHost for the prepared one.
    PageAction StartAgain(PageAction before, PageAction how = PageAction::StartHost);
    // The page's area is in `state`: the notice says `line`, with wait when `wait`.
    PageAction Tell(PageState state, UINT line, bool wait);
    // The host has gone: the notice says `line`, with reload alone.
    PageAction HostGone(UINT line);

    PageState m_state = PageState::Starting;
    bool m_attached = false;
    WPARAM m_starts = 0;
    UINT m_line = 0;
    bool m_offerWait = false;
};

} // namespace frame
