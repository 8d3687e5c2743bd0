/*
 * Keeps a decoded PNG and one copy resampled to the last non-default scale asked for. At returns
 * the source itself at the default scale, resamples once for each new DPI, and falls back to the
 * source when resampling fails. Load drops the cached copy so the next request rebuilds it.
 */
#include "ui/ScaledImage.h"

#include <algorithm>

namespace ui {

using namespace fw::gdip;

Image ResampleImage(Gdiplus::GpImage* source, fw::Scale scale)
{
    UINT w = 0, h = 0;
    if (!source || GdipGetImageWidth(source, &w) != Gdiplus::Ok || GdipGetImageHeight(source, &h) != Gdiplus::Ok ||
        w == 0 || h == 0)
        return nullptr;
    // Each side is scaled on its own and kept at least one pixel wide, so a tiny image never
    // becomes an empty bitmap.
    const int width = std::max(1, scale.Px(static_cast<int>(w)));
    const int height = std::max(1, scale.Px(static_cast<int>(h)));
    // Premultiplied alpha: the filter then mixes the colours of transparent
    // pixels into their neighbours' edges not at all.
    Image copy = CreateOrNull<Image, Gdiplus::GpBitmap>(GdipCreateBitmapFromScan0, width, height, 0,
                                                      PixelFormat32bppPARGB, nullptr);
    if (!copy)
        return nullptr;
    const Graphics g = CreateOrNull<Graphics>(GdipGetImageGraphicsContext, copy.get());
    const ImageAttributes mirrored = CreateOrNull<ImageAttributes>(GdipCreateImageAttributes);
    if (!g || !mirrored)
        return nullptr;
    // SourceCopy writes the filtered pixels, alpha included, instead of blending them over the new
    // bitmap's transparent start.
    GdipSetCompositingMode(g.get(), Gdiplus::CompositingModeSourceCopy);
    GdipSetInterpolationMode(g.get(), Gdiplus::InterpolationModeHighQualityBicubic);
    GdipSetPixelOffsetMode(g.get(), Gdiplus::PixelOffsetModeHalf);
    // The filter reads past the edge; mirrored pixels keep the border opaque.
    GdipSetImageAttributesWrapMode(mirrored.get(), Gdiplus::WrapModeTileFlipXY, 0, FALSE);
    const GpStatus drawn = GdipDrawImageRectRectI(g.get(), source, 0, 0, width, height, 0, 0, static_cast<INT>(w),
                                                  static_cast<INT>(h), Gdiplus::UnitPixel, mirrored.get(), nullptr,
                                                  nullptr);
    if (drawn != Gdiplus::Ok)
        return nullptr;
    return copy;
}

bool ScaledImage::Load(UINT id, HMODULE module)
{
    m_scaled.reset();
    m_scaledDpi = 0;
    m_source = LoadPngResource(id, module);
    return static_cast<bool>(*this);
}

Gdiplus::GpImage* ScaledImage::At(fw::Scale scale)
{
    if (!*this)
        return nullptr;
    if (scale.IsDefault())
        return m_source->Get();
    // The DPI is recorded even when resampling fails, so a failure is not retried on every paint
    // at that scale; the source is drawn instead.
    if (m_scaledDpi != scale.Dpi()) {
        m_scaled = ResampleImage(m_source->Get(), scale);
        m_scaledDpi = scale.Dpi();
    }
    return m_scaled ? m_scaled.get() : m_source->Get();
}

SIZE ScaledImage::SizeAt(fw::Scale scale) const
{
    // Scales the source's own size rather than measuring the cached copy, so it needs no
    // resampling and stays const.
    if (!m_source || !*m_source)
        return {0, 0};
    return scale.Px(SIZE{static_cast<LONG>(m_source->Width()), static_cast<LONG>(m_source->Height())});
}

} // namespace ui
