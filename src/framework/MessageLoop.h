// The thread's message loop and the pre-translate chain it runs for every
// message before dispatch, with the key tables of the windows at its top.
#pragma once

#include "framework/KeyRoutes.h"

#include <windows.h>

#include <span>

namespace fw {

// Windows that want a look at messages before they are dispatched derive from
// this and register their HWND.
class MessageFilter {
public:
    virtual ~MessageFilter() = default;
    // Keyboard and mouse messages for this window or one of its descendants.
    // True when the message was handled and must not be dispatched.
    virtual bool PreTranslateMessage(MSG& msg) = 0;
    // Asked of the top-level window after the chain: its dialog keyboard (Tab,
    // Enter, Escape). True when the message was used.
    virtual bool TranslateTopLevel(MSG&) { return false; }
    // The keys of a window at the top of a chain (see KeyRoutes.h): asked of the
    // last window of this thread on a key's chain, before the chain runs.
    virtual std::span<const KeyBinding> Keys() const { return {}; }
    // A key of Keys() bound to KeyRoute::Own with `command`; the answer is the
    // route the key takes from here (Swallow when it was used up).
    virtual KeyRoute OnKey(UINT /*command*/, MSG& /*msg*/) { return KeyRoute::Usual; }
};

// Associates `filter` with `hwnd` for the chain (null removes it). The window
// keeps the association in a window property, so no global map is needed.
void SetMessageFilter(HWND hwnd, MessageFilter* filter);

// Offers a keyboard or mouse message to the filter of its target window and then
// to each parent up to the top-level window; true as soon as one of them handles it.
bool PreTranslateChain(MSG& msg);

// The route a key message takes by the table of the last window of this thread
// on its chain (calling that window's OnKey for KeyRoute::Own); Usual for a key
// without a binding, and for every other message.
KeyRoute RouteKey(MSG& msg);

// The whole translation before dispatch: the key's route, the chain, then the
// top-level window's dialog keyboard. True when the message must not be dispatched.
bool PreTranslate(MSG& msg);

// Runs until WM_QUIT; returns its exit code. A GetMessage error ends the loop
// with -1 rather than spinning on it.
int RunMessageLoop();

} // namespace fw
