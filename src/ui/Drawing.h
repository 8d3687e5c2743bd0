// The drawing conventions of the skinned windows: images at natural size, tiling,
// the hover colour matrix, the text styles, and the off-screen buffer every
// skinned surface is composed in before one copy to the screen.
#pragma once

#include "framework/Dpi.h"
#include "framework/Gdi.h"
#include "framework/GdiPlus.h"

#include <windows.h>

#include <string>

namespace ui {

// Draws `image` with its top-left corner at (x, y), unscaled. Nothing for null.
void DrawImageNatural(Gdiplus::GpGraphics* g, Gdiplus::GpImage* image, int x, int y);

// Fills `area` with `image` repeated, the first copy at the area's top-left corner.
void TileImage(Gdiplus::GpGraphics* g, Gdiplus::GpImage* image, const RECT& area);

// Draws `image` at (0, 0), natural size, with each colour channel c turned into
// 1.05 × c + 0.05 (clamped), alpha unchanged: the hover face of image buttons.
void DrawImageBrightened(Gdiplus::GpGraphics* g, Gdiplus::GpImage* image);

enum class TextStyle {
    QuestionCaption, // question box caption
    QuestionMessage, // question box message
    CoverNotice,     // cover panel notice
    TitleLabel,      // launcher title strip, drawn from a point
    LoginVersion,    // login window version
};

// A font of `family` at `pixels` size; GDI+'s generic sans-serif family when the
// family is not installed or the font cannot be made from it. Null only when
// neither works.
fw::gdip::Font MakeFont(const wchar_t* family, float pixels, int style);

// Draws `text` in `layout` (x, y, width, height, device pixels) in the given
// style: wrapping in the rectangle, cut with the style's trimming where it does
// not fit. The font is made at the style's size at `scale`, so the glyphs are
// drawn at the device's resolution rather than stretched.
void DrawStyledText(Gdiplus::GpGraphics* g, TextStyle style, const std::wstring& text,
                    float x, float y, float width, float height, fw::Scale scale = {});
// Draws `text` unbounded from the point (x, y) (the title strip label).
void DrawStyledTextAt(Gdiplus::GpGraphics* g, TextStyle style, const std::wstring& text, float x, float y,
                      fw::Scale scale = {});

// High-quality smoothing and anti-aliased, grid-fitted text for what `g` draws
// next: the look of the labels drawn over the artwork.
void UseSmoothText(Gdiplus::GpGraphics* g);

// The off-screen buffer of every flicker-free surface: a memory DC and bitmap
// the size of an area of a target DC, drawn into in the target's own coordinates
// (through GDI or the GDI+ Graphics on it) and copied to the target with one
// BitBlt by Present. Nothing reaches the target before that.
class OffscreenBuffer {
public:
    OffscreenBuffer(fw::DcRef target, const RECT& area);
    OffscreenBuffer(const OffscreenBuffer&) = delete;
    OffscreenBuffer& operator=(const OffscreenBuffer&) = delete;
    ~OffscreenBuffer();

    // False for an empty area or when the buffer or its Graphics could not be
    // made; drawing then does nothing.
    bool Ok() const { return m_graphics != nullptr; }
    fw::DcRef Dc() const { return fw::DcRef(m_dc.Get()); }
    Gdiplus::GpGraphics* Graphics() const { return m_graphics.get(); }
    const RECT& Area() const { return m_area; }
    // Copies the buffer onto its area of `target`; nothing without a buffer.
    void Present(fw::DcRef target);

private:
    RECT m_area{};
    fw::MemoryDC m_dc;
    fw::gdip::Graphics m_graphics;
};

} // namespace ui
