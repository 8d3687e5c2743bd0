// Where the login window opens and at which scale: the monitor's own scale where
// the window with its popup fits that monitor's work area with a small margin,
// a smaller one where it would not (a 1366 × 768 laptop with its taskbar, a
// 1920 × 1080 screen at 150 %), centred on the work area either way.
#pragma once

#include "framework/Dpi.h"

#include <windows.h>

namespace login {

// The margin kept free around the window, in design units at the monitor's scale.
constexpr int kLoginFitMargin = 16;
// The smallest scale the window is ever drawn at (half the design size); a work
// area smaller than that keeps the window's top-left corner on it.
constexpr UINT kLoginMinimumDpi = 48;

struct LoginPlacement {
    fw::Scale scale;
    RECT window{};
};

// The placement of a window of `design` units (the artwork, which holds its
// popup) on a monitor of `monitorDpi` whose work area is `work` (screen pixels).
LoginPlacement FitLoginWindow(const RECT& work, UINT monitorDpi, SIZE design);

// Where a window of `size` goes in `work`: centred, but never with its top-left
// corner outside the work area (a screen smaller than the window keeps the
// window's top and left edges, with the version text and the buttons, on it).
POINT CentredInWorkArea(const RECT& work, SIZE size);

} // namespace login
