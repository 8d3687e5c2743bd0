// The thread's message loop and the pre-translate chain it runs for every
// keyboard and mouse message.
#pragma once

#include <windows.h>

namespace fw {

// Windows that want a look at keyboard and mouse messages before they are
// dispatched derive from this and register their HWND.
class MessageFilter {
public:
    virtual ~MessageFilter() = default;
    // True when the message was handled and must not be dispatched.
    virtual bool PreTranslateMessage(MSG& msg) = 0;
};

// Associates `filter` with `hwnd` for the chain (null removes it). The window
// keeps the association in a window property, so no global map is needed.
void SetMessageFilter(HWND hwnd, MessageFilter* filter);

// Offers `msg` to the filter of its target window and then to each parent up to
// the top-level window; true as soon as one of them handles it.
bool PreTranslateChain(MSG& msg);

// Runs until WM_QUIT; returns its exit code. A GetMessage error ends the loop
// with -1 rather than spinning on it.
int RunMessageLoop();

} // namespace fw
