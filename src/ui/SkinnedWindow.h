// What the skinned windows that show a page share: the height of their title
// strip and the keys that belong to the page rather than to the window.
#pragma once

#include <windows.h>

namespace ui {

// The height in pixels of the title strip above the game page (the launcher
// frame's strip, and the band the game host leaves free for it).
inline constexpr int kTitleStripHeight = 30;

// True for Enter and Escape pressed: in a window showing a page they go to the
// page only, never to the accelerators or the dialog manager, which would take
// them for OK and Cancel and end the window.
inline bool IsKeyForThePageOnly(const MSG& msg)
{
    return msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE);
}

// True for every keyboard and mouse message: the login's windows hand none of them
// to the dialog manager or the accelerators, so the page gets them all.
inline bool IsKeyboardOrMouseInput(const MSG& msg)
{
    return (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
           (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST);
}

} // namespace ui
