// Artwork at a window's scale. The PNG resources are drawn for 96 DPI; at another
// scale each image is resampled once with a high-quality filter and the copy kept
// until the scale changes, so painting stays a plain copy and the executable
// carries one set of artwork only.
#pragma once

#include "framework/Dpi.h"
#include "framework/GdiPlus.h"
#include "ui/PngResource.h"

#include <windows.h>

#include <memory>

namespace ui {

// `source` resampled to its size at `scale` (each side through Scale::Px) with
// bicubic filtering, pixel centres on half pixels and mirrored edges, so the
// copy's border does not fade into transparent black. Null for a null or empty
// source, or when GDI+ refused the copy.
fw::gdip::Image ResampleImage(Gdiplus::GpImage* source, fw::Scale scale);

class ScaledImage {
public:
    ScaledImage() = default;
    explicit ScaledImage(std::unique_ptr<PngImage> source) : m_source(std::move(source)) {}
    ScaledImage(const ScaledImage&) = delete;
    ScaledImage& operator=(const ScaledImage&) = delete;

    // Replaces the source by PNG resource `id` of `module` (null: this
    // executable); false when it is missing or does not decode.
    bool Load(UINT id, HMODULE module = nullptr);

    // Whether a decoded source is held.
    explicit operator bool() const { return m_source && *m_source; }
    // The image at `scale`: the source itself at 100 %, else its resampled copy,
    // made on the first call for that scale. Null without a source; the source
    // when the copy could not be made (drawn at natural size, never lost).
    Gdiplus::GpImage* At(fw::Scale scale);
    // Its size at `scale` in pixels; 0 × 0 without a source.
    SIZE SizeAt(fw::Scale scale) const;

private:
    std::unique_ptr<PngImage> m_source;
    fw::gdip::Image m_scaled;
    UINT m_scaledDpi = 0;
};

} // namespace ui
