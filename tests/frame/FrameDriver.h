// Driving a launcher frame of this test program as the player does: the frame
// runs its modal loop on the test's main thread while a driver thread acts on it
// through messages and reads what it shows.
#pragma once

#include "frame/LauncherFrame.h"

#include <windows.h>

#include <functional>
#include <string>

namespace testing_support {

// Runs `frame` modally; once it shows with its buttons, `script` runs with its
// window on a driver thread. However the script ends, the frame is then closed
// through its exit question, so that the run always returns; then the processes
// StartSuspended made meanwhile are ended.
void RunFrame(frame::LauncherFrame& frame, const std::function<void(HWND)>& script);

// Clicks a frame button the way its parent learns of it: sent (the click has been
// handled on return) or posted (for a click that opens a question).
void Command(HWND frame, int id, bool wait = true);

// Answers the question the frame asks next with `answer` (IDOK or IDCANCEL);
// false when none showed.
bool Answer(HWND frame, int answer);

// The frame's page notice (its own window class, owned by the frame), hidden or not.
HWND PageNoticeOf(HWND frame);

// Starts `commandLine` with its first thread suspended: a game host's process
// that neither attaches nor ends by itself (the frame ends it when it closes, and
// RunFrame, once the frame has gone, ends what is left). Its handle, or an empty
// one when none started.
fw::ScopedHandle StartSuspended(const std::wstring& commandLine);

// Whether the frame's control `id` is visible.
bool Visible(HWND frame, int id);

// The frame's states as the player sees them: over the work area with the
// restore button, 1000 × 700 centred with the maximise button, or over the whole
// screen with none of the nine buttons.
bool InWorkArea(HWND frame);
bool InNormalState(HWND frame);
bool InFullScreen(HWND frame);

} // namespace testing_support
