// The thread's message loop and the pre-translate chain it runs for every
// message before dispatch.
#pragma once

#include <windows.h>

namespace fw {

// Windows that want a look at messages before they are dispatched derive from
// this and register their HWND.
class MessageFilter {
public:
    virtual ~MessageFilter() = default;
    // Keyboard and mouse messages for this window or one of its descendants.
    // True when the message was handled and must not be dispatched.
    virtual bool PreTranslateMessage(MSG& msg) = 0;
    // Asked of the top-level window after the chain: its accelerators and its
    // dialog keyboard (Tab, Enter, Escape). True when the message was used.
    virtual bool TranslateTopLevel(MSG&) { return false; }
};

// Associates `filter` with `hwnd` for the chain (null removes it). The window
// keeps the association in a window property, so no global map is needed.
void SetMessageFilter(HWND hwnd, MessageFilter* filter);

// Offers a keyboard or mouse message to the filter of its target window and then
// to each parent up to the top-level window; true as soon as one of them handles it.
bool PreTranslateChain(MSG& msg);

// The whole translation before dispatch: the chain, then the top-level window's
// accelerators and dialog keyboard. True when the message must not be dispatched.
bool PreTranslate(MSG& msg);

// Runs until WM_QUIT; returns its exit code. A GetMessage error ends the loop
// with -1 rather than spinning on it. `first`, when given, sees every message
// before the chain does (a window that must see some keys before the controls
// inside it can take them).
int RunMessageLoop(MessageFilter* first = nullptr);

} // namespace fw
