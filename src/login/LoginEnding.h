// How the login ends, without a window: the update's run, a game chosen while it
// runs (held until it ends, or during the check for a few seconds at most), the exit question (an end of the run waits for its
// answer) and the hand-over to a newer version. The login window reports what
// happens as events; each answer is the set of actions the window carries out, in
// the order the Action values are listed.
#pragma once

#include <string>
#include <utility>

namespace login {

enum class Action : unsigned {
    None = 0,
    ShowChecking = 1u << 0,   // a game was chosen during the check: the panel says the
                              // client is checking, and the game's wait begins
    ShowProgress = 1u << 1,   // a download began: the panel covers the page
    StopUpdate = 1u << 2,     // the run ends as soon as it can, nothing installed
    GiveUpCheck = 1u << 3,    // the check is left unanswered: no update this time (logged)
    AskExit = 1u << 4,        // the exit question; its answer is the next event
    HandOver = 1u << 5,       // the windows leave the screen and the finisher starts
    ShowWindows = 1u << 6,    // the windows come back (the finisher did not start)
    HideProgress = 1u << 7,   // the panel goes and the page takes input again
    EndWithGame = 1u << 8,    // the login ends with GameUrl()
    EndWithoutGame = 1u << 9, // the login ends with no game
};

constexpr Action operator|(Action a, Action b) { return Action(unsigned(a) | unsigned(b)); }
constexpr bool Has(Action set, Action one) { return (unsigned(set) & unsigned(one)) != 0; }

struct LoginEvent {
    enum Kind {
        UpdateStarted,   // the run's thread started
        DownloadStarted, // the check found an update and its download begins
        UpdateEnded,     // the run is over; `yes`: a checked download waits
        GameChosen,      // the page led to `gameUrl`
        GameWaitOver,    // a game chosen during the check has waited as long as it may
        ExitAsked,       // the close button, the system's close, Alt+F4
        ExitAnswered,    // `yes` for a yes to the exit question
        HandOverEnded,   // `yes` when the finisher runs
    };
    LoginEvent(Kind kind, bool yes = false, std::wstring gameUrl = {})
        : kind(kind), yes(yes), gameUrl(std::move(gameUrl))
    {
    }

    Kind kind;
    bool yes;
    std::wstring gameUrl;
};

class LoginEnding {
public:
    enum class Phase {
        Open,        // no update runs: a game chosen ends the login
        Checking,    // the version check runs: a game chosen waits a moment for its answer
        Downloading, // the download runs, under the panel: a game chosen is held
        HandingOver, // the finisher is being started
        Ended,       // the login has ended: nothing more happens
    };

    Action On(const LoginEvent& event);

    Phase CurrentPhase() const { return m_phase; }
    // The game the login ends with (after EndWithGame); before, the game held
    // while the update runs (the latest chosen); empty after an ending without a game.
    const std::wstring& GameUrl() const { return m_gameUrl; }
    // Exit questions on screen (a question can open while another is up).
    int QuestionsOpen() const { return m_questions; }

private:
    Action OnUpdateEnded(bool ready);
    Action OnHandOverEnded(bool running);
    Action GiveUpCheck();
    // The login goes on after the run: a game held meanwhile now starts.
    Action GoOn(Action actions);
    bool UpdateRuns() const;

    Phase m_phase = Phase::Open;
    std::wstring m_gameUrl;
    int m_questions = 0;
    // The run ended while a question was on screen: its end waits for the answer.
    bool m_endWaiting = false;
    bool m_endWaitingReady = false;
    // A game's wait ended while a question was on screen: a no gives up the check.
    bool m_gameWaitOver = false;
};

} // namespace login
