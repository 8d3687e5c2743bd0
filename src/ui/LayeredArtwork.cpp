#include "ui/LayeredArtwork.h"

#include "framework/Gdi.h"
#include "framework/GdiPlus.h"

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

// `image` resampled to `size` with the high-quality bicubic filter, as a
// premultiplied bitmap; null when GDI+ refuses a step.
fw::gdip::Image Resample(Gdiplus::GpImage* image, SIZE design, SIZE size)
{
    using namespace fw::gdip;
    Image scaled = CreateOrNull<Image, Gdiplus::GpBitmap>(GdipCreateBitmapFromScan0, static_cast<INT>(size.cx),
                                                          static_cast<INT>(size.cy), 0, PixelFormat32bppPARGB,
                                                          static_cast<BYTE*>(nullptr));
    if (!scaled)
        return nullptr;
    const Graphics graphics = CreateOrNull<Graphics>(GdipGetImageGraphicsContext, scaled.get());
    if (!graphics)
        return nullptr;
    Gdiplus::GpGraphics* g = graphics.get();
    // The pixels replace the empty bitmap's, alpha included, rather than being
    // blended onto it.
    GdipSetCompositingMode(g, Gdiplus::CompositingModeSourceCopy);
    GdipSetInterpolationMode(g, Gdiplus::InterpolationModeHighQualityBicubic);
    GdipSetPixelOffsetMode(g, Gdiplus::PixelOffsetModeHighQuality);
    // The filter reads past the picture's edges; mirrored pixels there keep the
    // outermost row from fading into a half-transparent seam.
    const ImageAttributes attributes = CreateOrNull<ImageAttributes>(GdipCreateImageAttributes);
    if (attributes)
        GdipSetImageAttributesWrapMode(attributes.get(), Gdiplus::WrapModeTileFlipXY, 0, FALSE);
    if (GdipDrawImageRectRectI(g, image, 0, 0, size.cx, size.cy, 0, 0, design.cx, design.cy, Gdiplus::UnitPixel,
                               attributes.get(), nullptr, nullptr) != Gdiplus::Ok)
        return nullptr;
    return scaled;
}

// Fills `bits` (a top-down 32-bit buffer of `size`) with `image` as premultiplied
// alpha and draws `label` over it at `scale`. False when GDI+ could not draw on
// the buffer.
bool ComposeInto(void* bits, SIZE size, Gdiplus::GpImage* image, const CornerText& label, SIZE design,
                 fw::Scale scale)
{
    const int width = size.cx;
    const int height = size.cy;
    // The pixels go straight into the buffer, converted as UpdateLayeredWindow
    // wants them; drawing them would cost a resampling pass over the whole picture.
    const bool copied = CopyPremultiplied(image, width, height, bits);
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
        DrawImageNatural(g, image, 0, 0);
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

LayeredArtwork::LayeredArtwork(UINT id) : m_id(id)
{
    // Decoding is the longest step before the window can show; it runs while the
    // system makes the window, the process's first.
    m_decoding =
        m_decoder.Start([this](const fw::StopSignal&) { m_image = LoadPngResource(m_id); }, L"the artwork decoder");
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

Gdiplus::GpImage* LayeredArtwork::PictureAt(fw::Scale scale)
{
    if (!m_image)
        return nullptr;
    if (scale.IsDefault())
        return m_image->Get();
    if (!m_scaled || !(m_scaledAt == scale)) {
        m_scaled = Resample(m_image->Get(), Size(), scale.Px(Size()));
        m_scaledAt = scale;
    }
    return m_scaled.get();
}

bool LayeredArtwork::Present(HWND window, const CornerText& label, fw::Scale scale)
{
    const SIZE design = Size();
    if (design.cx <= 0 || design.cy <= 0)
        return false;
    SIZE size = scale.Px(design);
    Gdiplus::GpImage* picture = PictureAt(scale);
    if (!picture || size.cx <= 0 || size.cy <= 0)
        return false;

    const fw::ClientDC screen(window);
    const fw::DcRef reference(screen.Get());
    void* bits = nullptr;
    fw::Bitmap canvas = fw::CreateAlphaBitmap(reference, size.cx, size.cy, &bits);
    if (!canvas || !ComposeInto(bits, size, picture, label, design, scale))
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
