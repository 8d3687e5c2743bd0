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

PngImage::~PngImage()
{
    m_image.reset();
    if (m_stream)
        m_stream->Release();
    if (m_block)
        ::GlobalFree(m_block);
}

UINT PngImage::Width() const { return ImageWidth(m_image.get()); }
UINT PngImage::Height() const { return ImageHeight(m_image.get()); }

std::unique_ptr<PngImage> LoadPngResource(UINT id, HMODULE module)
{
    const ResourceBytes bytes = FindPng(id, module);
    if (!bytes.data)
        return nullptr;
    auto png = std::make_unique<PngImage>();
    png->m_block = ::GlobalAlloc(GMEM_FIXED, bytes.size);
    if (!png->m_block)
        return nullptr;
    // A fixed block's handle is its address.
    std::memcpy(reinterpret_cast<void*>(png->m_block), bytes.data, bytes.size);
    if (FAILED(::CreateStreamOnHGlobal(png->m_block, FALSE, &png->m_stream)) || !png->m_stream) {
        png->m_stream = nullptr;
        return nullptr;
    }
    Gdiplus::GpImage* image = nullptr;
    if (GdipLoadImageFromStream(png->m_stream, &image) == Gdiplus::Ok && image) {
        png->m_image.reset(image);
    } else {
        // Undecodable bytes: keep nothing of them, the holder reads as 0 × 0.
        if (image)
            GdipDisposeImage(image);
        png->m_stream->Release();
        png->m_stream = nullptr;
        ::GlobalFree(png->m_block);
        png->m_block = nullptr;
    }
    return png;
}

UINT CGdiPlusBitmap::Width() const { return ImageWidth(m_pBitmap.get()); }
UINT CGdiPlusBitmap::Height() const { return ImageHeight(m_pBitmap.get()); }

CGdiPlusBitmapResource::~CGdiPlusBitmapResource() { Empty(); }

void CGdiPlusBitmapResource::Empty()
{
    // The bitmap may read the block until it is gone, so it goes first.
    m_pBitmap.reset();
    if (m_hBuffer) {
        ::GlobalUnlock(m_hBuffer);
        ::GlobalFree(m_hBuffer);
        m_hBuffer = nullptr;
    }
}

bool CGdiPlusBitmapResource::Load(UINT id, HMODULE module)
{
    Empty();
    const ResourceBytes bytes = FindPng(id, module);
    if (!bytes.data)
        return false;
    m_hBuffer = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size);
    if (!m_hBuffer)
        return false;
    void* copy = ::GlobalLock(m_hBuffer);
    if (!copy) {
        ::GlobalFree(m_hBuffer);
        m_hBuffer = nullptr;
        return false;
    }
    std::memcpy(copy, bytes.data, bytes.size);
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(m_hBuffer, FALSE, &stream)) || !stream) {
        Empty();
        return false;
    }
    Gdiplus::GpBitmap* bitmap = nullptr;
    const GpStatus status = GdipCreateBitmapFromStream(stream, &bitmap);
    // The bitmap holds its own reference to the stream.
    stream->Release();
    if (bitmap)
        m_pBitmap.reset(bitmap);
    if (status != Gdiplus::Ok || !bitmap) {
        Empty();
        return false;
    }
    return true;
}

} // namespace ui
