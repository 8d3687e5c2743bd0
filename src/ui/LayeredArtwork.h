// The picture of a window with per-pixel transparency (a layered window): a PNG
// resource decoded on a thread of its own while the window is being made, copied
// as premultiplied alpha into a bitmap with a line of text drawn on it, and given
// to the window with UpdateLayeredWindow. Nothing WM_PAINT draws shows on such a
// window, so the text is part of the picture. The PNG's pixels are design units:
// at another scale the picture is resampled once with a high-quality filter
// (alpha included, so the see-through edges and the hit test follow) and kept
// until the scale changes; the text is drawn at the device's resolution on top.
#pragma once

#include "framework/Dpi.h"
#include "framework/Thread.h"
#include "ui/Drawing.h"
#include "ui/PngResource.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// A line of text in a box measured from the picture's bottom-right corner: its
// left edge `fromRight` design units left of the right edge, its top `fromBottom`
// above the bottom edge.
struct CornerText {
    std::wstring text;
    TextStyle style;
    int fromRight;
    int fromBottom;
    int width;
    int height;
};

// `source` (width × height premultiplied ARGB pixels, rows top-down) resampled to
// `size` with a bicubic filter (Catmull-Rom, widened when shrinking so that every
// source pixel counts), alpha included. Every result is premultiplied again: no
// channel above its alpha. Empty when either size is empty or `source` is short.
std::vector<std::uint32_t> ResamplePremultiplied(const std::vector<std::uint32_t>& source, SIZE from, SIZE size);

class LayeredArtwork {
public:
    // Starts decoding PNG resource `id` of this executable at once (here, when no
    // thread can be started, on the first call that needs the picture). With
    // `expectedScale`, the decoder then asks it for the scale the picture will be
    // shown at (given the picture's design size) and resamples it there too, while
    // the window is still being made.
    explicit LayeredArtwork(UINT id, std::function<fw::Scale(SIZE)> expectedScale = {});
    LayeredArtwork(const LayeredArtwork&) = delete;
    LayeredArtwork& operator=(const LayeredArtwork&) = delete;
    ~LayeredArtwork();

    // The picture's size in design units, once decoded (waited for); 0 × 0 when
    // nothing decoded.
    SIZE Size();
    // Makes `window` layered and gives it the picture at the window's place and
    // at the picture's size at `scale`, with `label` drawn in it. False when there
    // is no picture or the system refused a step (the window then shows nothing new).
    bool Present(HWND window, const CornerText& label, fw::Scale scale = fw::Scale());

private:
    // Waits for the decoder, or decodes here when it never started.
    void Finish();
    // Resamples the picture at `scale` into m_scaled (empty when it cannot be).
    void Resample(fw::Scale scale);
    // The picture resampled at `scale` (not the design scale): the kept copy,
    // made first when the scale is new. Null when it cannot be made.
    const std::vector<std::uint32_t>* ScaledAt(fw::Scale scale);

    UINT m_id;
    bool m_decoding = false;
    bool m_finished = false;
    std::function<fw::Scale(SIZE)> m_expectedScale;
    // Written by the decoder, read once it has been joined. The picture is kept
    // (with its stream and memory block) for as long as the window shows it.
    std::unique_ptr<PngImage> m_image;
    // The picture resampled at m_scaledAt (premultiplied ARGB), kept for redraws.
    std::vector<std::uint32_t> m_scaled;
    fw::Scale m_scaledAt;
    // Declared last, so it is joined before the picture goes.
    fw::Thread m_decoder;
};

} // namespace ui
