// What the screen shows in a rectangle, as a PNG file's bytes: the screen's
// pixels copied once (whatever window lies on top there, as the player sees it)
// and encoded through GDI+'s PNG encoder in memory, so that a file is written
// only from bytes that are whole.
#pragma once

#include <windows.h>

#include <vector>

namespace fw {

// The screen's pixels in `area` (screen coordinates) as a PNG image; empty when
// the area is empty or a step failed. GDI+ must have been started.
std::vector<BYTE> ScreenAreaAsPng(const RECT& area);

} // namespace fw
