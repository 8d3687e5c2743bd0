#include "ui/LayeredArtwork.h"

#include "framework/Gdi.h"
#include "framework/GdiPlus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

// The filter's weights are fixed-point numbers with 14 fraction bits: a pixel's
// sums of 8-bit channels stay well inside 32 bits, and integer sums take half the
// time of float ones.
constexpr int kWeightBits = 14;
constexpr std::int32_t kWeightOne = 1 << kWeightBits;

// For each of `out` pixels along one axis of `in` pixels: the source pixels it
// reads (past an edge, the edge pixel again) and their weights, which sum to
// exactly kWeightOne, so that a flat area stays exactly what it was.
struct BandedResample::Taps {
    int count = 0;
    std::vector<int> at;               // out × count source positions
    std::vector<std::int32_t> weights; // out × count
};

namespace {

// Converts `image` (width × height) into `bits`, a top-down 32-bit buffer, in
// `format`: premultiplied ARGB, or straight ARGB (which a decoded PNG holds, so
// reading it takes only a copy). False when the image cannot be read that way.
bool CopyPixels(Gdiplus::GpImage* image, int width, int height, void* bits,
                Gdiplus::PixelFormat format = PixelFormat32bppPARGB)
{
    Gdiplus::BitmapData into{};
    into.Width = static_cast<UINT>(width);
    into.Height = static_cast<UINT>(height);
    into.Stride = width * 4;
    into.PixelFormat = format;
    into.Scan0 = bits;
    const Gdiplus::GpRect all{0, 0, width, height};
    using namespace fw::gdip;
    auto* bitmap = static_cast<Gdiplus::GpBitmap*>(image);
    if (GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, format,
                           &into) != Gdiplus::Ok)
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

using Taps = BandedResample::Taps;

Taps TapsFor(int in, int out)
{
    Taps taps;
    const float scale = static_cast<float>(out) / static_cast<float>(in);
    // Shrinking widens the filter, so that it averages every source pixel.
    const float stretch = scale < 1.0f ? 1.0f / scale : 1.0f;
    taps.count = static_cast<int>(std::ceil(2.0f * stretch)) * 2 + 1;
    const size_t all = static_cast<size_t>(out) * static_cast<size_t>(taps.count);
    taps.at.resize(all);
    taps.weights.resize(all);
    std::vector<float> w(static_cast<size_t>(taps.count));
    for (int i = 0; i < out; ++i) {
        const float centre = (static_cast<float>(i) + 0.5f) / scale - 0.5f;
        const int first = static_cast<int>(std::floor(centre)) - taps.count / 2;
        float sum = 0.0f;
        for (int k = 0; k < taps.count; ++k) {
            w[k] = Cubic((static_cast<float>(first + k) - centre) / stretch);
            sum += w[k];
        }
        int* at = &taps.at[static_cast<size_t>(i) * taps.count];
        std::int32_t* weight = &taps.weights[static_cast<size_t>(i) * taps.count];
        std::int32_t total = 0;
        int largest = 0;
        for (int k = 0; k < taps.count; ++k) {
            at[k] = std::clamp(first + k, 0, in - 1);
            weight[k] = sum != 0.0f ? static_cast<std::int32_t>(std::lround(w[k] / sum * kWeightOne)) : 0;
            total += weight[k];
            if (weight[k] > weight[largest])
                largest = k;
        }
        // What rounding lost or added goes to the heaviest weight.
        weight[largest] += kWeightOne - total;
    }
    // The cubic reaches two pixels each way, so when enlarging the first tap always
    // weighs nothing: taps that weigh nothing for every pixel are left out.
    int used = taps.count;
    int skip = 0;
    const auto unused = [&](int k) {
        for (int i = 0; i < out; ++i)
            if (taps.weights[static_cast<size_t>(i) * taps.count + k] != 0)
                return false;
        return true;
    };
    while (used > 1 && unused(skip))
        ++skip, --used;
    while (used > 1 && unused(skip + used - 1))
        --used;
    if (used < taps.count) {
        Taps trimmed;
        trimmed.count = used;
        for (int i = 0; i < out; ++i) {
            const size_t from = static_cast<size_t>(i) * taps.count + skip;
            trimmed.at.insert(trimmed.at.end(), taps.at.begin() + from, taps.at.begin() + from + used);
            trimmed.weights.insert(trimmed.weights.end(), taps.weights.begin() + from,
                                   taps.weights.begin() + from + used);
        }
        return trimmed;
    }
    return taps;
}

// A pixel from the weighted sums of its channels (blue, green, red, alpha). The
// cubic's negative lobes can overshoot: back into range, and no colour above its
// alpha, as premultiplied pixels must be.
std::uint32_t Premultiplied(const std::int32_t* sums)
{
    const auto channel = [](std::int32_t sum, std::int32_t limit) {
        const std::int32_t v = (sum + kWeightOne / 2) >> kWeightBits;
        return static_cast<std::uint32_t>(std::clamp(v, std::int32_t{0}, limit));
    };
    const std::uint32_t alpha = channel(sums[3], 255);
    const auto top = static_cast<std::int32_t>(alpha);
    return (alpha << 24) | (channel(sums[2], top) << 16) | (channel(sums[1], top) << 8) | channel(sums[0], top);
}

// A straight-alpha ARGB pixel premultiplied, rounded to the nearest.
std::uint32_t Premultiply(std::uint32_t pixel)
{
    const std::uint32_t alpha = pixel >> 24;
    const auto times = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
    return (alpha << 24) | (times((pixel >> 16) & 0xFF) << 16) | (times((pixel >> 8) & 0xFF) << 8) |
           times(pixel & 0xFF);
}

// The channels of pixel `at` of a line, as bytes in memory order (blue, green,
// red, alpha on this little-endian machine).
const std::uint8_t* ChannelsOf(const std::uint32_t* line, int at)
{
    return reinterpret_cast<const std::uint8_t*>(line + at);
}

// How many output rows a band has: small enough that two threads share the work
// evenly, large enough that the source rows both neighbours read stay few.
constexpr int kBandRows = 64;

} // namespace

BandedResample::BandedResample(std::vector<std::uint32_t> source, SIZE from, SIZE size, Alpha alpha)
    : m_source(std::move(source)), m_from(from), m_size(size), m_alpha(alpha)
{
    if (from.cx <= 0 || from.cy <= 0 || size.cx <= 0 || size.cy <= 0 ||
        m_source.size() < static_cast<size_t>(from.cx) * static_cast<size_t>(from.cy)) {
        m_size = SIZE{0, 0};
        return;
    }
    m_bands = (static_cast<int>(size.cy) + kBandRows - 1) / kBandRows;
    m_result.resize(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
    m_across = std::make_unique<Taps>(TapsFor(from.cx, size.cx));
    m_down = std::make_unique<Taps>(TapsFor(from.cy, size.cy));
}

BandedResample::~BandedResample() = default;

void BandedResample::Work()
{
    for (int band = m_next.fetch_add(1); band < m_bands; band = m_next.fetch_add(1))
        ResampleBand(band);
}

void BandedResample::Abandon()
{
    m_next.store(m_bands);
}

std::vector<std::uint32_t> BandedResample::TakeResult()
{
    m_bands = 0;
    return std::move(m_result);
}

void BandedResample::ResampleBand(int band)
{
    const Taps& across = *m_across;
    const Taps& down = *m_down;
    const int width = static_cast<int>(m_size.cx);
    const int top = band * kBandRows;
    const int bottom = std::min(top + kBandRows, static_cast<int>(m_size.cy));
    // The source rows this band's output rows read, each filtered across first
    // into a row of the new width.
    const auto rows = std::minmax_element(down.at.begin() + static_cast<std::ptrdiff_t>(top) * down.count,
                                          down.at.begin() + static_cast<std::ptrdiff_t>(bottom) * down.count);
    const int firstRow = *rows.first;
    const int lastRow = *rows.second;
    std::vector<std::uint32_t> wide(static_cast<size_t>(lastRow - firstRow + 1) * static_cast<size_t>(width));
    std::vector<std::uint32_t> premultiplied(m_alpha == Alpha::Straight ? static_cast<size_t>(m_from.cx) : 0);
    for (int row = firstRow; row <= lastRow; ++row) {
        const std::uint32_t* line = &m_source[static_cast<size_t>(row) * static_cast<size_t>(m_from.cx)];
        if (m_alpha == Alpha::Straight) {
            // Each band premultiplies the rows it reads; the rows its neighbours
            // also read are done twice, which costs less than a pass of its own.
            std::transform(line, line + m_from.cx, premultiplied.begin(), Premultiply);
            line = premultiplied.data();
        }
        std::uint32_t* to = &wide[static_cast<size_t>(row - firstRow) * static_cast<size_t>(width)];
        for (int x = 0; x < width; ++x) {
            const int* at = &across.at[static_cast<size_t>(x) * across.count];
            const std::int32_t* weight = &across.weights[static_cast<size_t>(x) * across.count];
            std::int32_t sums[4] = {0, 0, 0, 0};
            for (int k = 0; k < across.count; ++k) {
                const std::uint8_t* p = ChannelsOf(line, at[k]);
                for (int c = 0; c < 4; ++c)
                    sums[c] += weight[k] * p[c];
            }
            to[x] = Premultiplied(sums);
        }
    }
    // Then down, a whole row at a time (rows are read in order, which the cache
    // prefers to walking columns).
    std::vector<std::int32_t> sums(static_cast<size_t>(width) * 4);
    for (int y = top; y < bottom; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const int* at = &down.at[static_cast<size_t>(y) * down.count];
        const std::int32_t* weight = &down.weights[static_cast<size_t>(y) * down.count];
        for (int k = 0; k < down.count; ++k) {
            if (weight[k] == 0)
                continue;
            const std::uint8_t* line = ChannelsOf(&wide[static_cast<size_t>(at[k] - firstRow) * width], 0);
            const std::int32_t w = weight[k];
            for (size_t i = 0; i < sums.size(); ++i)
                sums[i] += w * line[i];
        }
        std::uint32_t* to = &m_result[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (int x = 0; x < width; ++x)
            to[x] = Premultiplied(&sums[static_cast<size_t>(x) * 4]);
    }
}

std::vector<std::uint32_t> ResamplePremultiplied(const std::vector<std::uint32_t>& source, SIZE from, SIZE size)
{
    BandedResample resample(source, from, size, BandedResample::Alpha::Premultiplied);
    resample.Work();
    return resample.TakeResult();
}

namespace {

// Sets an event when it goes.
struct SetOnLeaving {
    HANDLE event;
    ~SetOnLeaving() { ::SetEvent(event); }
};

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
        copied = CopyPixels(image, width, height, bits);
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

LayeredArtwork::LayeredArtwork(UINT id, const std::function<fw::Scale(SIZE)>& expectedScale)
    : m_id(id), m_decoded(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    // The scale is asked here, of the picture's size in its header: a thread's
    // first call on windows and monitors costs tens of milliseconds under some
    // systems, which this thread has paid already and the decoder's has not.
    fw::Scale scale;
    if (expectedScale) {
        const SIZE design = PngResourceSize(id);
        if (design.cx > 0 && design.cy > 0)
            scale = expectedScale(design);
    }
    // Decoding, and resampling at another scale, are the longest steps before the
    // window can show; they run while the system makes the window, the process's
    // first. The window's thread waits only for the decoded picture; the bands of
    // the resampling still left when it needs the resampled one, it does itself.
    if (m_decoded)
        m_decoding = m_decoder.Start(
            [this, scale](const fw::StopSignal&) {
                {
                    // Set however this block is left, so the window's thread never
                    // waits for a picture that will not come.
                    const SetOnLeaving decoded{m_decoded.get()};
                    m_image = LoadPngResource(m_id);
                    if (!m_image || scale.IsDefault())
                        return;
                    m_pending = StartResample(scale);
                }
                if (m_pending)
                    m_pending->resample.Work();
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
        ::WaitForSingleObject(m_decoded.get(), INFINITE);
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

std::unique_ptr<LayeredArtwork::PendingResample> LayeredArtwork::StartResample(fw::Scale scale)
{
    const SIZE design{static_cast<LONG>(m_image->Width()), static_cast<LONG>(m_image->Height())};
    std::vector<std::uint32_t> source(static_cast<size_t>(design.cx) * static_cast<size_t>(design.cy));
    if (!CopyPixels(m_image->Get(), design.cx, design.cy, source.data(), PixelFormat32bppARGB))
        return nullptr;
    return std::make_unique<PendingResample>(scale, std::move(source), design, scale.Px(design));
}

const std::vector<std::uint32_t>* LayeredArtwork::ScaledAt(fw::Scale scale)
{
    if (!m_image)
        return nullptr;
    if (m_pending) {
        // The decoder's resampling: shared when it is the one wanted, else left.
        if (m_pending->scale == scale)
            m_pending->resample.Work();
        else
            m_pending->resample.Abandon();
        m_decoder.Join();
        if (m_pending->scale == scale) {
            m_scaled = m_pending->resample.TakeResult();
            m_scaledAt = scale;
        }
        m_pending.reset();
    }
    if (m_scaled.empty() || !(m_scaledAt == scale)) {
        m_scaled.clear();
        if (const std::unique_ptr<PendingResample> resample = StartResample(scale)) {
            resample->resample.Work();
            m_scaled = resample->resample.TakeResult();
        }
        m_scaledAt = scale;
    }
    return m_scaled.empty() ? nullptr : &m_scaled;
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
