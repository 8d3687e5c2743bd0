#include "ui/LayeredArtwork.h"

#include "framework/Gdi.h"
#include "framework/GdiPlus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

namespace {

// Converts `image` (width × height) into `bits`, a top-down 32-bit buffer, as
// premultiplied ARGB. False when the image cannot be read that way.
bool CopyPremultiplied(Gdiplus::GpImage* image, int width, int height, void* bits)
{
    Gdiplus::BitmapData into{};
    into.Width = static_cast<UINT>(width);
    into.Height = static_cast<UINT>(height);
    into.Stride = width * 4;
    into.PixelFormat = PixelFormat32bppPARGB;
    into.Scan0 = bits;
    const Gdiplus::GpRect all{0, 0, width, height};
    using namespace fw::gdip;
    auto* bitmap = static_cast<Gdiplus::GpBitmap*>(image);
    if (GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                           PixelFormat32bppPARGB, &into) != Gdiplus::Ok)
        return false;
    GdipBitmapUnlockBits(bitmap, &into);
    return true;
}

// Catmull-Rom's cubic: sharp, and exact on the source pixels at the same size.
float Cubic(float x)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (1.5f * x - 2.5f) * x * x + 1.0f;
    if (x < 2.0f)
        return ((-0.5f * x + 2.5f) * x - 4.0f) * x + 2.0f;
    return 0.0f;
}

// For each of `out` pixels along one axis of `in` pixels: the first source pixel
// it reads, and its weights (normalised), in `weights` from offset i × taps.
struct Taps {
    int count = 0;
    std::vector<int> first;
    std::vector<float> weights;
};

Taps TapsFor(int in, int out)
{
    Taps taps;
    const float scale = static_cast<float>(out) / static_cast<float>(in);
    // Shrinking widens the filter, so that it averages every source pixel.
    const float stretch = scale < 1.0f ? 1.0f / scale : 1.0f;
    taps.count = static_cast<int>(std::ceil(2.0f * stretch)) * 2 + 1;
    taps.first.resize(static_cast<size_t>(out));
    taps.weights.assign(static_cast<size_t>(out) * taps.count, 0.0f);
    for (int i = 0; i < out; ++i) {
        const float centre = (static_cast<float>(i) + 0.5f) / scale - 0.5f;
        const int first = static_cast<int>(std::floor(centre)) - taps.count / 2;
        taps.first[i] = first;
        float* w = &taps.weights[static_cast<size_t>(i) * taps.count];
        float sum = 0.0f;
        for (int k = 0; k < taps.count; ++k) {
            w[k] = Cubic((static_cast<float>(first + k) - centre) / stretch);
            sum += w[k];
        }
        if (sum != 0.0f)
            for (int k = 0; k < taps.count; ++k)
                w[k] /= sum;
    }
    return taps;
}

// A pixel from filtered channels. The cubic's negative lobes can overshoot: back
// into range, and no colour above its alpha, as premultiplied pixels must be.
std::uint32_t Premultiplied(float r, float g, float b, float a)
{
    const auto channel = [](float v, float limit) {
        return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, limit));
    };
    const std::uint32_t alpha = channel(a, 255.0f);
    const float top = static_cast<float>(alpha);
    return (alpha << 24) | (channel(r, top) << 16) | (channel(g, top) << 8) | channel(b, top);
}

// One pass along one axis: `count` lines of `in` pixels (`step` apart within a
// line, `lineStep` between lines) into lines of `taps.first.size()` pixels.
// Pixels past an edge repeat the edge pixel.
void ResampleLines(const std::uint32_t* source, int in, std::ptrdiff_t step, std::ptrdiff_t lineStep, int count,
                   const Taps& taps, std::uint32_t* target, std::ptrdiff_t outStep, std::ptrdiff_t outLineStep)
{
    const int out = static_cast<int>(taps.first.size());
    for (int line = 0; line < count; ++line) {
        const std::uint32_t* from = source + line * lineStep;
        std::uint32_t* to = target + line * outLineStep;
        for (int i = 0; i < out; ++i) {
            const float* w = &taps.weights[static_cast<size_t>(i) * taps.count];
            float b = 0, g = 0, r = 0, a = 0;
            for (int k = 0; k < taps.count; ++k) {
                const int at = std::clamp(taps.first[i] + k, 0, in - 1);
                const std::uint32_t p = from[at * step];
                b += w[k] * static_cast<float>(p & 0xFF);
                g += w[k] * static_cast<float>((p >> 8) & 0xFF);
                r += w[k] * static_cast<float>((p >> 16) & 0xFF);
                a += w[k] * static_cast<float>(p >> 24);
            }
            to[i * outStep] = Premultiplied(r, g, b, a);
        }
    }
}

} // namespace

std::vector<std::uint32_t> ResamplePremultiplied(const std::vector<std::uint32_t>& source, SIZE from, SIZE size)
{
    if (from.cx <= 0 || from.cy <= 0 || size.cx <= 0 || size.cy <= 0 ||
        source.size() < static_cast<size_t>(from.cx) * static_cast<size_t>(from.cy))
        return {};
    // Across first, into a buffer of the new width and the old height, then down.
    std::vector<std::uint32_t> across(static_cast<size_t>(size.cx) * static_cast<size_t>(from.cy));
    ResampleLines(source.data(), from.cx, 1, from.cx, from.cy, TapsFor(from.cx, size.cx), across.data(), 1, size.cx);
    // Down row by row (whole rows are read in order, which the cache prefers to
    // walking columns).
    const Taps down = TapsFor(from.cy, size.cy);
    std::vector<std::uint32_t> result(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
    std::vector<float> sums(static_cast<size_t>(size.cx) * 4);
    for (int y = 0; y < size.cy; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        const float* w = &down.weights[static_cast<size_t>(y) * down.count];
        for (int k = 0; k < down.count; ++k) {
            if (w[k] == 0.0f)
                continue;
            const int row = std::clamp(down.first[y] + k, 0, static_cast<int>(from.cy) - 1);
            const std::uint32_t* line = &across[static_cast<size_t>(row) * size.cx];
            for (int x = 0; x < size.cx; ++x) {
                const std::uint32_t p = line[x];
                float* sum = &sums[static_cast<size_t>(x) * 4];
                sum[0] += w[k] * static_cast<float>(p & 0xFF);
                sum[1] += w[k] * static_cast<float>((p >> 8) & 0xFF);
                sum[2] += w[k] * static_cast<float>((p >> 16) & 0xFF);
                sum[3] += w[k] * static_cast<float>(p >> 24);
            }
        }
        std::uint32_t* to = &result[static_cast<size_t>(y) * size.cx];
        for (int x = 0; x < size.cx; ++x) {
            const float* sum = &sums[static_cast<size_t>(x) * 4];
            to[x] = Premultiplied(sum[2], sum[1], sum[0], sum[3]);
        }
    }
    return result;
}

namespace {

// Fills `bits` (a top-down 32-bit buffer of `size`) with `image` as premultiplied
// alpha and draws `label` over it at `scale`. False when GDI+ could not draw on
// the buffer.
bool ComposeInto(void* bits, SIZE size, Gdiplus::GpImage* image, const std::vector<std::uint32_t>* scaled,
                 const CornerText& label, SIZE design, fw::Scale scale)
{
    const int width = size.cx;
    const int height = size.cy;
    // The pixels go straight into the buffer, converted as UpdateLayeredWindow
    // wants them; drawing them would cost a resampling pass over the whole picture.
    bool copied = false;
    if (scaled) {
        std::memcpy(bits, scaled->data(), scaled->size() * sizeof(std::uint32_t));
        copied = true;
    } else {
        copied = CopyPremultiplied(image, width, height, bits);
    }
    using namespace fw::gdip;
    // A GDI+ bitmap over the buffer's own pixels, to draw on them; it goes before
    // the buffer is used by GDI.
    const Image canvas = CreateOrNull<Image, Gdiplus::GpBitmap>(GdipCreateBitmapFromScan0, width, height, width * 4,
                                                                PixelFormat32bppPARGB, static_cast<BYTE*>(bits));
    if (!canvas)
        return false;
    const Graphics graphics = CreateOrNull<Graphics>(GdipGetImageGraphicsContext, canvas.get());
    if (!graphics)
        return false;
    Gdiplus::GpGraphics* g = graphics.get();
    if (!copied)
        DrawImageNatural(g, image, 0, 0);  // at the design scale only: scaled pixels are always copied
    // Grey-scale smoothing, since ClearType colour fringes look wrong over
    // see-through pixels.
    UseSmoothText(g);
    // The text is laid out in design units and drawn through the scale, so its
    // glyphs are rasterised at the device's size rather than stretched.
    const float factor = scale.Px(1.0f);
    GdipScaleWorldTransform(g, factor, factor, Gdiplus::MatrixOrderPrepend);
    DrawStyledText(g, label.style, label.text, static_cast<float>(design.cx - label.fromRight),
                   static_cast<float>(design.cy - label.fromBottom), static_cast<float>(label.width),
                   static_cast<float>(label.height));
    return true;
}

} // namespace

LayeredArtwork::LayeredArtwork(UINT id, std::function<fw::Scale(SIZE)> expectedScale)
    : m_id(id), m_expectedScale(std::move(expectedScale))
{
    // Decoding, and resampling at another scale, are the longest steps before the
    // window can show; they run while the system makes the window, the process's first.
    m_decoding = m_decoder.Start(
        [this](const fw::StopSignal&) {
            m_image = LoadPngResource(m_id);
            if (!m_image || !m_expectedScale)
                return;
            const fw::Scale scale = m_expectedScale(SIZE{static_cast<LONG>(m_image->Width()),
                                                         static_cast<LONG>(m_image->Height())});
            if (!scale.IsDefault())
                Resample(scale);
        },
        L"the artwork decoder");
}

LayeredArtwork::~LayeredArtwork() = default;

void LayeredArtwork::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_decoding)
        m_decoder.Join();
    else
        m_image = LoadPngResource(m_id);
}

SIZE LayeredArtwork::Size()
{
    Finish();
    if (!m_image)
        return SIZE{0, 0};
    return SIZE{static_cast<LONG>(m_image->Width()), static_cast<LONG>(m_image->Height())};
}

const std::vector<std::uint32_t>* LayeredArtwork::ScaledAt(fw::Scale scale)
{
    if (!m_image)
        return nullptr;
    if (m_scaled.empty() || !(m_scaledAt == scale))
        Resample(scale);
    return m_scaled.empty() ? nullptr : &m_scaled;
}

void LayeredArtwork::Resample(fw::Scale scale)
{
    const SIZE design{static_cast<LONG>(m_image->Width()), static_cast<LONG>(m_image->Height())};
    std::vector<std::uint32_t> source(static_cast<size_t>(design.cx) * static_cast<size_t>(design.cy));
    m_scaled.clear();
    if (CopyPremultiplied(m_image->Get(), design.cx, design.cy, source.data()))
        m_scaled = ResamplePremultiplied(source, design, scale.Px(design));
    m_scaledAt = scale;
}

bool LayeredArtwork::Present(HWND window, const CornerText& label, fw::Scale scale)
{
    const SIZE design = Size();
    if (design.cx <= 0 || design.cy <= 0)
        return false;
    SIZE size = scale.Px(design);
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    // At another scale the picture is resampled once and kept; the text is drawn
    // on each time at the device's resolution.
    const std::vector<std::uint32_t>* scaled = nullptr;
    if (!scale.IsDefault() && !(scaled = ScaledAt(scale)))
        return false;

    const fw::ClientDC screen(window);
    const fw::DcRef reference(screen.Get());
    void* bits = nullptr;
    fw::Bitmap canvas = fw::CreateAlphaBitmap(reference, size.cx, size.cy, &bits);
    if (!canvas || !ComposeInto(bits, size, m_image->Get(), scaled, label, design, scale))
        return false;
    fw::MemoryDC memory;
    if (!memory.Create(reference, std::move(canvas)))
        return false;

    const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_LAYERED))
        ::SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    RECT placed{};
    ::GetWindowRect(window, &placed);
    POINT destination{placed.left, placed.top};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return ::UpdateLayeredWindow(window, screen.Get(), &destination, &size, memory.Get(), &source, 0xFFFFFFFF,
                                 &blend, ULW_ALPHA) != FALSE;
}

} // namespace ui
