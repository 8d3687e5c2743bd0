// What the skinned windows that show a page share: the height of their title
// strip and the keys that belong to the page rather than to the window.
#pragma once

#include "framework/KeyRoutes.h"

#include <windows.h>

namespace ui {

// The height in pixels of the title strip above the game page (the launcher
// frame's strip, and the band the game host leaves free for it).
inline constexpr int kTitleStripHeight = 30;

// Enter and Escape pressed in a window showing a page go to the page only, never
// to the dialog keyboard, which would take them for OK and Cancel and end the
// window. The first bindings of such a window's key table.
inline constexpr fw::KeyBinding kPageOnlyKeys[] = {
    {.key = VK_RETURN, .route = fw::KeyRoute::Chain},
    {.key = VK_ESCAPE, .route = fw::KeyRoute::Chain},
};

} // namespace ui
