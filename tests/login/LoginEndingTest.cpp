// How the login ends, as a table: each case is a run of events with the actions
// each one asks of the window, then the phase and the game the ending is left with.
#include "login/LoginEnding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using login::Action;
using login::LoginEnding;
using login::LoginEvent;
using Phase = LoginEnding::Phase;

// The second field depends on the kind of event. For UpdateEnded it says whether a checked
// download is ready to hand over. For ExitAnswered it says whether the answer was yes. For
// HandOverEnded it says whether the finisher started.
const LoginEvent Started{LoginEvent::UpdateStarted};
const LoginEvent Download{LoginEvent::DownloadStarted};
const LoginEvent NothingToInstall{LoginEvent::UpdateEnded, false};
const LoginEvent Checked{LoginEvent::UpdateEnded, true};
const LoginEvent Ask{LoginEvent::ExitAsked};
const LoginEvent Yes{LoginEvent::ExitAnswered, true};
const LoginEvent No{LoginEvent::ExitAnswered, false};
const LoginEvent FinisherRuns{LoginEvent::HandOverEnded, true};
const LoginEvent FinisherFailed{LoginEvent::HandOverEnded, false};
const LoginEvent WaitOver{LoginEvent::GameWaitOver};
// The URL becomes what GameUrl reports if this game is the one the ending keeps.
LoginEvent Game(const wchar_t* url) { return LoginEvent{LoginEvent::GameChosen, false, url}; }

constexpr Action None = Action::None;
constexpr Action EndWithGame = Action::EndWithGame;
constexpr Action EndWithoutGame = Action::EndWithoutGame;
constexpr Action HideProgress = Action::HideProgress;
constexpr Action ShowChecking = Action::ShowChecking;
// When the wait for a check ends, three actions come together: the check is given up, the progress
// is hidden and the game held is started. Action must support the | operator for this.
constexpr Action GaveUp = Action::GiveUpCheck | Action::HideProgress | Action::EndWithGame;

// The exact set of actions that On must return for the event; None means the event asks for
// nothing.
struct Step {
    LoginEvent event;
    Action actions;
};

// The steps are replayed on a fresh LoginEnding, and then the phase and GameUrl are compared. An
// empty URL means no game is held.
struct EndingCase {
    const char* name;
    std::vector<Step> steps;
    Phase phase;
    const wchar_t* gameUrl;
};

TEST(LoginEnding, EventsGiveTheirActionsAndLeaveThePhase)
{
    // The table shows these rules. Ended absorbs every later event. Games chosen during a check or
    // a download are held, and the latest one wins. An event that would end the run waits while a
    // question is open, and the answer then gives the pending actions. HandOver ends only through
    // HandOverEnded.
    const EndingCase cases[] = {
        {"no update: a game ends the login", {{Game(L"a"), EndWithGame}}, Phase::Ended, L"a"},
        {"a second game changes nothing", {{Game(L"a"), EndWithGame}, {Game(L"b"), None}}, Phase::Ended, L"a"},
        {"no update: a yes ends the login without a game",
         {{Ask, Action::AskExit}, {Yes, EndWithoutGame}}, Phase::Ended, L""},
        {"a no lets the login go on", {{Ask, Action::AskExit}, {No, None}}, Phase::Open, L""},
        {"the check finds nothing: the login goes on", {{Started, None}, {NothingToInstall, HideProgress}},
         Phase::Open, L""},
        {"a game during the check shows the check and waits for its end",
         {{Started, None}, {Game(L"a"), ShowChecking}, {NothingToInstall, HideProgress | EndWithGame}}, Phase::Ended,
         L"a"},
        {"of two games during the check the latter is taken",
         {{Started, None}, {Game(L"a"), ShowChecking}, {Game(L"b"), None}, {NothingToInstall, HideProgress | EndWithGame}},
         Phase::Ended, L"b"},
        {"a game's wait over during the check gives the check up and starts the latest game",
         {{Started, None}, {Game(L"a"), ShowChecking}, {Game(L"b"), None}, {WaitOver, GaveUp}, {Download, None},
          {Checked, None}},
         Phase::Ended, L"b"},
        {"the check answers with a download before the wait is over: the game waits for the download",
         {{Started, None}, {Game(L"a"), ShowChecking}, {Download, Action::ShowProgress}, {WaitOver, None}},
         Phase::Downloading, L"a"},
        {"a wait over without a game, or without a run, changes nothing",
         {{WaitOver, None}, {Started, None}, {WaitOver, None}}, Phase::Checking, L""},
        {"a wait over while a question is up waits for the answer; a no gives the check up",
         {{Started, None}, {Game(L"a"), ShowChecking}, {Ask, Action::AskExit}, {WaitOver, None}, {No, GaveUp}},
         Phase::Ended, L"a"},
        {"a wait over while a question is up; a yes ends without a game",
         {{Started, None}, {Game(L"a"), ShowChecking}, {Ask, Action::AskExit}, {WaitOver, None},
          {Yes, Action::StopUpdate | EndWithoutGame}},
         Phase::Ended, L""},
        {"of two games during a download the latter is taken",
         {{Started, None}, {Download, Action::ShowProgress}, {Game(L"a"), None}, {Game(L"b"), None},
          {NothingToInstall, HideProgress | EndWithGame}},
         Phase::Ended, L"b"},
        {"a checked download hands over and the login ends without the game held",
         {{Started, None}, {Game(L"a"), ShowChecking}, {Download, Action::ShowProgress}, {Checked, Action::HandOver},
          {FinisherRuns, EndWithoutGame}},
         Phase::Ended, L""},
        {"a finisher that cannot start brings the windows back and the game held starts",
         {{Started, None}, {Download, Action::ShowProgress}, {Game(L"a"), None}, {Checked, Action::HandOver},
          {FinisherFailed, Action::ShowWindows | HideProgress | EndWithGame}},
         Phase::Ended, L"a"},
        {"a finisher that cannot start, no game: the login goes on",
         {{Started, None}, {Download, Action::ShowProgress}, {Checked, Action::HandOver},
          {FinisherFailed, Action::ShowWindows | HideProgress}},
         Phase::Open, L""},
        {"the run's end waits for the answer; a no lets it hand over",
         {{Started, None}, {Download, Action::ShowProgress}, {Ask, Action::AskExit}, {Checked, None},
          {No, Action::HandOver}},
         Phase::HandingOver, L""},
        {"the run's end waits for the answer; a yes ends without the update",
         {{Started, None}, {Ask, Action::AskExit}, {Checked, None}, {Yes, Action::StopUpdate | EndWithoutGame},
          {FinisherRuns, None}},
         Phase::Ended, L""},
        {"two questions on screen: the run's end waits for both",
         {{Started, None}, {Ask, Action::AskExit}, {Ask, Action::AskExit}, {NothingToInstall, None}, {No, None},
          {No, HideProgress}},
         Phase::Open, L""},
        {"a yes during a download stops the run",
         {{Started, None}, {Download, Action::ShowProgress}, {Game(L"a"), None}, {Ask, Action::AskExit},
          {Yes, Action::StopUpdate | EndWithoutGame}},
         Phase::Ended, L""},
        {"after the end nothing more happens",
         {{Game(L"a"), EndWithGame}, {Ask, None}, {Started, None}, {Download, None}, {Checked, None}},
         Phase::Ended, L"a"},
        {"a download or an end without a run changes nothing",
         {{Download, None}, {Checked, None}, {FinisherRuns, None}}, Phase::Open, L""},
        {"a game after a run that found nothing ends the login at once",
         {{Started, None}, {NothingToInstall, HideProgress}, {Game(L"a"), EndWithGame}}, Phase::Ended, L"a"},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoginEnding ending;
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(static_cast<unsigned>(ending.On(c.steps[i].event)), static_cast<unsigned>(c.steps[i].actions))
                << "step " << i;
        EXPECT_EQ(ending.CurrentPhase(), c.phase);
        EXPECT_EQ(ending.GameUrl(), c.gameUrl);
        // Every case answers each question it opens, and an Ask that arrives after the end opens
        // none, so the count is back to zero at the end of each case.
        EXPECT_EQ(ending.QuestionsOpen(), 0);
    }
}

} // namespace
