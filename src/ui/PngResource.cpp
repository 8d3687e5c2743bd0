#include "ui/PngResource.h"

#include <cstring>

namespace ui {

namespace {
using namespace fw::gdip;

// The bytes of PNG resource `id`, or empty when it is missing or empty.
struct ResourceBytes {
    const void* data = nullptr;
    DWORD size = 0;
};

ResourceBytes FindPng(UINT id, HMODULE module)
{
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
    if (!found)
        return {};
    const DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = size ? ::LoadResource(module, found) : nullptr;
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data)
        return {};
    return {data, size};
}

UINT ImageWidth(Gdiplus::GpImage* image)
{
    UINT w = 0;
    if (image && GdipGetImageWidth(image, &w) != Gdiplus::Ok)
        w = 0;
    return w;
}

UINT ImageHeight(Gdiplus::GpImage* image)
{
    UINT h = 0;
    if (image && GdipGetImageHeight(image, &h) != Gdiplus::Ok)
        h = 0;
    return h;
}
} // namespace

bool PngStream::Load(UINT id, HMODULE module)
{
    Reset();
    const ResourceBytes bytes = FindPng(id, module);
    if (!bytes.data)
        return false;
    m_block.reset(::GlobalAlloc(GMEM_MOVEABLE, bytes.size));
    void* copy = m_block ? ::GlobalLock(m_block.get()) : nullptr;
    if (!copy) {
        Reset();
        return false;
    }
    std::memcpy(copy, bytes.data, bytes.size);
    ::GlobalUnlock(m_block.get());
    // The stream does not free the block: the holder does, after the stream.
    if (FAILED(::CreateStreamOnHGlobal(m_block.get(), FALSE, m_stream.put())) || !m_stream) {
        Reset();
        return false;
    }
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromStream(m_stream.get(), &bitmap) == Gdiplus::Ok && bitmap) {
        m_image.reset(bitmap);
    } else {
        // Undecodable bytes: keep nothing of them.
        if (bitmap)
            GdipDisposeImage(bitmap);
        Reset();
    }
    return true;
}

void PngStream::Reset() noexcept
{
    m_image.reset();
    m_stream.reset();
    m_block.reset();
}

UINT PngImage::Width() const { return ImageWidth(Get()); }
UINT PngImage::Height() const { return ImageHeight(Get()); }

std::unique_ptr<PngImage> LoadPngResource(UINT id, HMODULE module)
{
    auto png = std::make_unique<PngImage>();
    if (!png->m_png.Load(id, module))
        return nullptr;
    return png;
}

UINT CGdiPlusBitmap::Width() const { return ImageWidth(Get()); }
UINT CGdiPlusBitmap::Height() const { return ImageHeight(Get()); }

bool CGdiPlusBitmapResource::Load(UINT id, HMODULE module)
{
    if (m_png.Load(id, module) && m_png.Image())
        return true;
    Empty();
    return false;
}

} // namespace ui
