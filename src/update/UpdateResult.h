// How a step of the update ended (the check, the download, its signature and
// checks, the hand-over): what came of it, the reason the log gives and the
// system's error code behind a failure. Every step answers with one of these;
// none throws.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

namespace update {

enum class Outcome {
    Done,      // the step did what it is for: an update announced, a checked download, the finisher running
    NoUpdate,  // the check found none, could not ask, or another launcher's update runs
    Failed,    // the network, the disk, the server or the system let the step down; may go better next time
    Refused,   // the checks refused the file for what it is: the same bytes would be refused again
    Stopped,   // the player stopped the run
};

struct Result {
    Outcome outcome = Outcome::Done;
    // Why, as the log says it; empty for Done.
    std::wstring reason;
    // The system's error code behind a failure; 0 when there is none.
    DWORD error = 0;

    bool Ok() const { return outcome == Outcome::Done; }

    static Result Done() { return {}; }
    static Result NoUpdate() { return {Outcome::NoUpdate, {}, 0}; }
    static Result Failed(std::wstring reason, DWORD error = 0) { return {Outcome::Failed, std::move(reason), error}; }
    static Result Refused(std::wstring reason) { return {Outcome::Refused, std::move(reason), 0}; }
    static Result Stopped(std::wstring reason) { return {Outcome::Stopped, std::move(reason), 0}; }
};

} // namespace update
