// PNG images carried as resources of the custom type "PNG": decoding them into
// GDI+ images, and the image holders the image button keeps.
#pragma once

#include "framework/GdiPlus.h"

#include <windows.h>

#include <memory>

namespace ui {

// A decoded PNG resource together with the stream and memory block GDI+ reads
// it from: GDI+ may go back to the stream for as long as the image exists, so the
// three live and die together (image first, then stream, then block).
class PngImage {
public:
    PngImage() = default;
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    ~PngImage();

    // The image, or null when the bytes did not decode.
    Gdiplus::GpImage* Get() const { return m_image.get(); }
    // Size in pixels; 0 × 0 when the bytes did not decode.
    UINT Width() const;
    UINT Height() const;

private:
    friend std::unique_ptr<PngImage> LoadPngResource(UINT id, HMODULE module);
    HGLOBAL m_block = nullptr;
    IStream* m_stream = nullptr;
    fw::gdip::Image m_image;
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

    Gdiplus::GpImage* Get() const { return m_pBitmap.get(); }
    explicit operator bool() const { return m_pBitmap != nullptr; }
    UINT Width() const;
    UINT Height() const;

protected:
    fw::gdip::Image m_pBitmap;
};

// A bitmap decoded from a PNG resource, with the movable memory block holding a
// copy of the bytes, kept allocated and locked while the bitmap exists.
class CGdiPlusBitmapResource : public CGdiPlusBitmap {
public:
    CGdiPlusBitmapResource() = default;
    ~CGdiPlusBitmapResource() override;

    // Replaces what the holder held by PNG resource `id` of `module` (null: this
    // executable). False, with the holder empty, when the resource is missing or
    // does not decode.
    bool Load(UINT id, HMODULE module = nullptr);
    // Releases bitmap and memory block.
    void Empty();

private:
    HGLOBAL m_hBuffer = nullptr;
};

} // namespace ui
