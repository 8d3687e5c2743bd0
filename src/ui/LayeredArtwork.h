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

#include <atomic>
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

// The same resampling in bands of output rows that more than one thread can
// take: each thread that calls Work takes bands until none is left, so a thread
// that would otherwise wait for the picture does its share instead.
class BandedResample {
public:
    // The filter's source positions and weights along one axis.
    struct Taps;
    // What the source's pixels are: premultiplied already, or straight ARGB
    // (premultiplied as they are read).
    enum class Alpha { Premultiplied, Straight };

    BandedResample(std::vector<std::uint32_t> source, SIZE from, SIZE size, Alpha alpha);
    BandedResample(const BandedResample&) = delete;
    BandedResample& operator=(const BandedResample&) = delete;
    ~BandedResample();

    // The size resampled to; 0 × 0 when the sizes or the source cannot be resampled.
    SIZE Size() const { return m_size; }
    // Resamples bands until none is left to take; the bands other threads took
    // may still be under way when it returns.
    void Work();
    // No band is taken from now on (those under way are finished).
    void Abandon();
    // The picture, once every thread that worked on it has returned from Work.
    std::vector<std::uint32_t> TakeResult();

private:
    void ResampleBand(int band);

    std::vector<std::uint32_t> m_source;
    SIZE m_from;
    SIZE m_size;
    Alpha m_alpha;
    int m_bands = 0;
    std::atomic<int> m_next{0};
    std::unique_ptr<Taps> m_across;
    std::unique_ptr<Taps> m_down;
    std::vector<std::uint32_t> m_result;
};

class LayeredArtwork {
public:
    // Starts decoding PNG resource `id` of this executable at once (here, when no
    // thread can be started, on the first call that needs the picture). With
    // `expectedScale`, asked here for the scale the picture will be shown at
    // (given the design size its header declares), the decoder resamples it at
    // that scale too, while the window is still being made.
    explicit LayeredArtwork(UINT id, const std::function<fw::Scale(SIZE)>& expectedScale = {});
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
    // A resampling started on the decoder's thread, and the scale it is for.
    struct PendingResample {
        PendingResample(fw::Scale scale, std::vector<std::uint32_t> source, SIZE from, SIZE size)
            : scale(scale), resample(std::move(source), from, size, BandedResample::Alpha::Straight)
        {
        }
        fw::Scale scale;
        BandedResample resample;
    };

    // Waits for the decoded picture, or decodes here when no decoder started.
    void Finish();
    // The picture's pixels (straight ARGB, a copy without conversion) ready to be
    // resampled at `scale`; null when they cannot be read.
    std::unique_ptr<PendingResample> StartResample(fw::Scale scale);
    // The picture resampled at `scale` (not the design scale): the kept copy,
    // made first when the scale is new. Null when it cannot be made.
    const std::vector<std::uint32_t>* ScaledAt(fw::Scale scale);

    UINT m_id;
    bool m_decoding = false;
    bool m_finished = false;
    // Written by the decoder before it sets m_decoded, read after. The picture is
    // kept (with its stream and memory block) for as long as the window shows it.
    std::unique_ptr<PngImage> m_image;
    // The resampling the decoder started at the expected scale: the decoder works
    // on it after m_decoded, until the window's thread takes it over in ScaledAt.
    std::unique_ptr<PendingResample> m_pending;
    // The picture resampled at m_scaledAt (premultiplied ARGB), kept for redraws.
    std::vector<std::uint32_t> m_scaled;
    fw::Scale m_scaledAt;
    fw::ScopedHandle m_decoded;
    // Declared last, so it is joined before the picture and the resampling go.
    fw::Thread m_decoder;
};

} // namespace ui
