// Starting child processes.
#pragma once

#include "framework/Handles.h"

#include <windows.h>

#include <string>

namespace fw {

// Starts `application` with `commandLine` as its whole command line (empty: the
// process gets no command line of its own and sees its path). The handles are
// closed at once; nothing waits for the process. True when it was created.
bool StartDetachedProcess(const std::wstring& application, const std::wstring& commandLine);

// Starts a console program `application` with `commandLine` and no window, with
// this process's environment. True when it was created.
bool StartWithoutWindow(const std::wstring& application, const std::wstring& commandLine);

// Starts the command line `commandLine` (program path first) shown normally; the
// process's handle, for a caller that watches it, or an empty one when no
// process was created.
ScopedHandle StartCommandLine(const std::wstring& commandLine);

// Encloses `arg` in double quotes so that the receiving program's command-line
// parser reads it back as one argument, whatever blanks, quotes or backslashes
// it holds.
std::wstring QuoteArgument(const std::wstring& arg);

} // namespace fw
