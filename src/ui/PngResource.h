// PNG images carried as resources of the custom type "PNG", decoded into GDI+
// images: the one holder of a decoded image that every window draws from.
#pragma once

#include "framework/ComPtr.h"
#include "framework/GdiPlus.h"
#include "framework/Handles.h"

#include <windows.h>

#include <memory>

namespace ui {

// A PNG resource decoded by GDI+ from a stream over a copy of its bytes: GDI+
// may go back to the stream for as long as the image exists, so the three live
// and die together (image first, then stream, then memory block).
class PngImage {
public:
    PngImage() = default;
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    // Replaces what was held by PNG resource `id` of `module` (null: this
    // executable). False, with the holder empty, when there is no such resource,
    // it cannot be copied or its bytes do not decode.
    bool Load(UINT id, HMODULE module = nullptr);
    void Reset() noexcept;

    // The image, or null when nothing decoded.
    Gdiplus::GpImage* Get() const { return m_image.get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Size in pixels; 0 × 0 when nothing decoded.
    UINT Width() const;
    UINT Height() const;

private:
    enum class Outcome { Missing, Undecodable, Decoded };
    Outcome LoadResource(UINT id, HMODULE module);
    friend std::unique_ptr<PngImage> LoadPngResource(UINT id, HMODULE module);

    // Declared in the order of their lifetimes: destroyed image, stream, block.
    fw::ScopedGlobal m_block;
    fw::ComPtr<IStream> m_stream;
    fw::gdip::Image m_image;
};

// The PNG resource `id` of `module` (null: this executable). Null when there is no
// such resource or it cannot be copied; an image of 0 × 0 that draws nothing when
// the bytes are not a decodable image.
std::unique_ptr<PngImage> LoadPngResource(UINT id, HMODULE module = nullptr);

// The size PNG resource `id` of `module` declares in its header, read without
// decoding it; 0 × 0 when there is no such resource or it does not begin as a PNG.
SIZE PngResourceSize(UINT id, HMODULE module = nullptr);

} // namespace ui
