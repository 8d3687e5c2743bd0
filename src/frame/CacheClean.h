// Browser-cache cleaning: the WinINet URL cache (cookies kept) and the Temporary
// Internet Files folder, on a worker thread that tells the frame when it is done.
// Progress goes to the debugger output only.
#pragma once

#include <windows.h>

#include <string>

namespace frame {

// The command the cleaning worker sends to the frame when it has finished.
constexpr UINT ID_CACHE_CLEAN_DONE = 10002;

// Deletes every URL cache entry that is not a cookie. True when the enumeration
// started.
bool ClearUrlCache();

// Deletes everything inside `folder`, recursively, except files named
// "desktop.ini" (any letter case) and the folders that hold one. The folder
// itself stays. 1, or 0 when it cannot be enumerated.
int CleanFolder(const std::wstring& folder);

// The worker: cleans the URL cache and the Temporary Internet Files folder, then
// sends WM_COMMAND ID_CACHE_CLEAN_DONE to `frame`.
DWORD CacheCleanThread(HWND frame);

// Starts CacheCleanThread on a thread of its own; nothing waits for it.
bool StartCacheCleanThread(HWND frame);

} // namespace frame
