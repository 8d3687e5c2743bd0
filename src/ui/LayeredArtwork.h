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
#include "framework/GdiPlus.h"
#include "framework/Thread.h"
#include "ui/Drawing.h"
#include "ui/PngResource.h"

#include <windows.h>

#include <memory>
#include <string>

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

class LayeredArtwork {
public:
    // Starts decoding PNG resource `id` of this executable at once (here, when no
    // thread can be started, on the first call that needs the picture).
    explicit LayeredArtwork(UINT id);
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
    // The picture at `scale`: the decoded one at the design scale, otherwise the
    // kept resampled copy, made first when the scale is new. Null when it cannot be.
    Gdiplus::GpImage* PictureAt(fw::Scale scale);

    UINT m_id;
    bool m_decoding = false;
    bool m_finished = false;
    // Written by the decoder, read once it has been joined. The picture is kept
    // (with its stream and memory block) for as long as the window shows it.
    std::unique_ptr<PngImage> m_image;
    // The picture resampled at m_scaledAt (premultiplied ARGB), kept for redraws.
    fw::gdip::Image m_scaled;
    fw::Scale m_scaledAt;
    // Declared last, so it is joined before the picture goes.
    fw::Thread m_decoder;
};

} // namespace ui
