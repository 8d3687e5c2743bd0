// The look of the dark panels laid over the launcher (the cover panel, the
// download's progress, the page notice): their translucency, their tint, and the
// launcher's gold on a dark groove for what they draw themselves.
#pragma once

#include "framework/Dpi.h"

#include <windows.h>

namespace ui {

// The cover panel's translucency, and its tint (black at alpha 230) as it comes
// out over white: one solid colour, which repaints far faster than the tiled image.
inline constexpr BYTE kPanelAlpha = 229;
inline constexpr COLORREF kPanelTint = RGB(25, 25, 25);
// The gold of the launcher's labels, its darker edge, and the dark groove.
inline constexpr COLORREF kPanelGold = RGB(0xCB, 0xAE, 0x5B);
inline constexpr COLORREF kPanelGoldEdge = RGB(0x8A, 0x77, 0x42);
inline constexpr COLORREF kPanelGroove = RGB(0x3C, 0x3A, 0x34);

// A pressed button's face, lit from the groove's colour.
inline constexpr COLORREF kPanelButtonPressed = RGB(0x5A, 0x52, 0x3A);
// The height of a panel button's text, in design units.
inline constexpr float kPanelButtonTextHeight = 20.0f;

// The width of the one-pixel gold edges at `scale`: whole device pixels, so an
// edge never blurs across two (two pixels from 192 DPI on).
constexpr int EdgeWidth(fw::Scale scale)
{
    const int whole = static_cast<int>(scale.Dpi() / fw::kDefaultDpi);
    return whole > 0 ? whole : 1;
}

// Draws an owner-drawn panel button (WM_DRAWITEM's `item`) at `scale`: a gold
// edge, the groove (lit while pressed) and its text centred in gold.
void DrawPanelButton(const DRAWITEMSTRUCT& item, fw::Scale scale);

} // namespace ui
