// One debugger-output line for an exception stopped at a boundary that must not
// let it through (a window procedure, a COM method, a thread's start), so a
// swallowed fault still leaves a trace.
#pragma once

namespace fw {

// Writes "exception stopped in <where>" with the current exception's message
// when it is a std::exception. Call from inside a catch block only.
void TraceCaughtException(const wchar_t* where) noexcept;

// A check of the program's own bookkeeping that failed (a COM object still held
// when its owner deletes it): one debugger-output line "check failed: <what>",
// and the program goes on. Release builds keep the check; it never ends a
// player's client, since the fault it reports has not yet done harm.
void ReportFailedCheck(const wchar_t* what) noexcept;

// Where failed checks go instead of the debugger output (tests count them);
// null restores the debugger output. Returns the reporter it replaces.
using FailedCheckReporter = void (*)(const wchar_t* what);
FailedCheckReporter SetFailedCheckReporter(FailedCheckReporter reporter) noexcept;

} // namespace fw
