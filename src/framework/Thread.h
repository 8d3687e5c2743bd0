// Short-lived worker threads that nothing waits for.
#pragma once

#include <functional>

namespace fw {

// Runs `work` on a thread of its own; the thread owns the function and every
// value it captured. An exception that leaves `work` stops at the thread's start
// with a debugger line naming `where`. False when the thread could not start
// (`work` is then dropped without running).
bool StartThread(std::function<void()> work, const wchar_t* where);

} // namespace fw
