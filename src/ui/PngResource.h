// PNG images carried as resources of the custom type "PNG": decoding them into
// GDI+ images, and the image holders the image button keeps.
#pragma once

#include "framework/ComPtr.h"
#include "framework/GdiPlus.h"
#include "framework/Handles.h"

#include <windows.h>

#include <memory>

namespace ui {

// A PNG resource decoded by GDI+ from a stream over a copy of its bytes: GDI+
// may go back to the stream for as long as the image exists, so the three live
// and die together (image first, then stream, then memory block). The one
// holder behind PngImage and CGdiPlusBitmapResource.
class PngStream {
public:
    PngStream() = default;
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // Replaces what was held by PNG resource `id` of `module` (null: this
    // executable). False when there is no such resource or it cannot be copied;
    // true with no image when the bytes do not decode (nothing of them is kept).
    bool Load(UINT id, HMODULE module);
    void Reset() noexcept;

    Gdiplus::GpImage* Image() const { return m_image.get(); }

private:
    // Declared in the order of their lifetimes: destroyed image, stream, block.
    fw::ScopedGlobal m_block;
    fw::ComPtr<IStream> m_stream;
    fw::gdip::Image m_image;
};

// A decoded PNG resource as the windows draw it.
class PngImage {
public:
    PngImage() = default;
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    // The image, or null when the bytes did not decode.
    Gdiplus::GpImage* Get() const { return m_png.Image(); }
    // Size in pixels; 0 × 0 when the bytes did not decode.
    UINT Width() const;
    UINT Height() const;

private:
    friend std::unique_ptr<PngImage> LoadPngResource(UINT id, HMODULE module);
    PngStream m_png;
};

// The PNG resource `id` of `module` (null: this executable). Null when there is no
// such resource or it cannot be copied; an image of 0 × 0 that draws nothing when
// the bytes are not a decodable image.
std::unique_ptr<PngImage> LoadPngResource(UINT id, HMODULE module = nullptr);

// Base image holder: owns one GDI+ bitmap, may be empty.
class CGdiPlusBitmap {
public:
    CGdiPlusBitmap() = default;
    CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
    CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = delete;
    virtual ~CGdiPlusBitmap() = default;

    Gdiplus::GpImage* Get() const { return m_png.Image(); }
    explicit operator bool() const { return Get() != nullptr; }
    UINT Width() const;
    UINT Height() const;

protected:
    PngStream m_png;
};

// A bitmap decoded from a PNG resource.
class CGdiPlusBitmapResource : public CGdiPlusBitmap {
public:
    // Replaces what the holder held by PNG resource `id` of `module` (null: this
    // executable). False, with the holder empty, when the resource is missing or
    // does not decode.
    bool Load(UINT id, HMODULE module = nullptr);
    // Releases bitmap, stream and memory block.
    void Empty() { m_png.Reset(); }
};

} // namespace ui
