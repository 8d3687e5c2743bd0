// Browser-cache cleaning: the WinINet URL cache (cookies kept) and the Temporary
// Internet Files folder, on a worker thread that tells the frame when it is done.
// Progress goes to the debugger output only.
#pragma once

#include "framework/Thread.h"
#include "ui/AppMessages.h"

#include <windows.h>

#include <string>

namespace frame {

// The command the cleaning worker sends to the frame when it has finished
// (a command id made in code, ui/AppMessages.h).
using ui::ID_CACHE_CLEAN_DONE;

// Deletes every URL cache entry that is not a cookie, up to a stop request when
// `stop` is given. True when the enumeration started.
bool ClearUrlCache(const fw::StopSignal* stop = nullptr);

// Deletes everything inside `folder`, recursively, except files named
// "desktop.ini" (any letter case) and the folders that hold one. The folder
// itself stays. With `stop`, it ends early once stop is requested. 1, or 0 when
// it cannot be enumerated.
int CleanFolder(const std::wstring& folder, const fw::StopSignal* stop = nullptr);

// The worker: cleans the URL cache and the Temporary Internet Files folder, then
// sends WM_COMMAND ID_CACHE_CLEAN_DONE to `frame`. A stop request (the frame is
// going) ends it between two entries, without the report.
void CleanCache(HWND frame, const fw::StopSignal& stop);

// Starts CleanCache for `frame` on `worker`; false when it could not start.
bool StartCacheCleanThread(fw::Thread& worker, HWND frame);

} // namespace frame
