// One debugger-output line for an exception stopped at a boundary that must not
// let it through (a window procedure, a COM method, a thread's start), so a
// swallowed fault still leaves a trace.
#pragma once

namespace fw {

// Writes "exception stopped in <where>" with the current exception's message
// when it is a std::exception. Call from inside a catch block only.
void TraceCaughtException(const wchar_t* where) noexcept;

} // namespace fw
