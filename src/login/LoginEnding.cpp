#include "login/LoginEnding.h"

namespace login {

bool LoginEnding::UpdateRuns() const
{
    return m_phase == Phase::Checking || m_phase == Phase::Downloading || m_phase == Phase::HandingOver;
}

Action LoginEnding::On(const LoginEvent& event)
{
    if (m_phase == Phase::Ended)
        return Action::None;
    switch (event.kind) {
    case LoginEvent::UpdateStarted:
        if (m_phase == Phase::Open)
            m_phase = Phase::Checking;
        return Action::None;
    case LoginEvent::DownloadStarted:
        if (m_phase != Phase::Checking)
            return Action::None;
        m_phase = Phase::Downloading;
        return Action::ShowProgress;
    case LoginEvent::UpdateEnded:
        if (m_phase != Phase::Checking && m_phase != Phase::Downloading)
            return Action::None;
        // An exit question on screen is answered first: a yes ends the login
        // without the update.
        if (m_questions > 0) {
            m_endWaiting = true;
            m_endWaitingReady = event.yes;
            return Action::None;
        }
        return OnUpdateEnded(event.yes);
    case LoginEvent::GameChosen: {
        // No game starts from a client that may be about to be replaced: a game
        // chosen while the update runs waits for its end, and the latest chosen
        // is the one that starts. During the check the player sees at once why.
        if (UpdateRuns()) {
            const bool first = m_gameUrl.empty();
            m_gameUrl = event.gameUrl;
            return first && m_phase == Phase::Checking ? Action::ShowChecking : Action::None;
        }
        m_gameUrl = event.gameUrl;
        m_phase = Phase::Ended;
        return Action::EndWithGame;
    }
    case LoginEvent::GameWaitOver:
        if (m_phase != Phase::Checking || m_gameUrl.empty())
            return Action::None;
        if (m_questions > 0) {
            m_gameWaitOver = true;
            return Action::None;
        }
        return GiveUpCheck();
    case LoginEvent::ExitAsked:
        ++m_questions;
        return Action::AskExit;
    case LoginEvent::ExitAnswered:
        if (m_questions > 0)
            --m_questions;
        if (event.yes) {
            // A run under way stops; nothing is installed.
            const bool runs = UpdateRuns();
            m_phase = Phase::Ended;
            m_gameUrl.clear();
            return runs ? Action::StopUpdate | Action::EndWithoutGame : Action::EndWithoutGame;
        }
        if (m_endWaiting && m_questions == 0) {
            m_endWaiting = false;
            return OnUpdateEnded(m_endWaitingReady);
        }
        if (m_gameWaitOver && m_questions == 0) {
            m_gameWaitOver = false;
            if (m_phase == Phase::Checking)
                return GiveUpCheck();
        }
        return Action::None;
    case LoginEvent::HandOverEnded:
        if (m_phase != Phase::HandingOver)
            return Action::None;
        return OnHandOverEnded(event.yes);
    }
    return Action::None;
}

Action LoginEnding::OnUpdateEnded(bool ready)
{
    if (ready) {
        m_phase = Phase::HandingOver;
        return Action::HandOver;
    }
    // No update, or one that failed (the log says why).
    return GoOn(Action::HideProgress);
}

Action LoginEnding::OnHandOverEnded(bool running)
{
    if (running) {
        // A newer version now runs as the finisher and must find the installed
        // file free: the login ends, without a game.
        m_phase = Phase::Ended;
        m_gameUrl.clear();
        return Action::EndWithoutGame;
    }
    return GoOn(Action::ShowWindows | Action::HideProgress);
}

Action LoginEnding::GiveUpCheck()
{
    // The game chosen starts; the run, still in its check, ends without an update.
    m_phase = Phase::Ended;
    return Action::GiveUpCheck | Action::HideProgress | Action::EndWithGame;
}

Action LoginEnding::GoOn(Action actions)
{
    if (m_gameUrl.empty()) {
        m_phase = Phase::Open;
        return actions;
    }
    m_phase = Phase::Ended;
    return actions | Action::EndWithGame;
}

} // namespace login
