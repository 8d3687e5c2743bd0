#include "ui/PngResource.h"

#include <cstdint>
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

PngImage::Outcome PngImage::LoadResource(UINT id, HMODULE module)
{
    Reset();
    const ResourceBytes bytes = FindPng(id, module);
    if (!bytes.data)
        return Outcome::Missing;
    m_block.reset(::GlobalAlloc(GMEM_MOVEABLE, bytes.size));
    void* copy = m_block ? ::GlobalLock(m_block.get()) : nullptr;
    if (!copy) {
        Reset();
        return Outcome::Missing;
    }
    std::memcpy(copy, bytes.data, bytes.size);
    ::GlobalUnlock(m_block.get());
    // The stream does not free the block: the holder does, after the stream.
    if (FAILED(::CreateStreamOnHGlobal(m_block.get(), FALSE, m_stream.put())) || !m_stream) {
        Reset();
        return Outcome::Missing;
    }
    m_image = CreateOrNull<Image, Gdiplus::GpBitmap>(GdipCreateBitmapFromStream, m_stream.get());
    if (m_image)
        return Outcome::Decoded;
    // Undecodable bytes: keep nothing of them.
    Reset();
    return Outcome::Undecodable;
}

bool PngImage::Load(UINT id, HMODULE module) { return LoadResource(id, module) == Outcome::Decoded; }

void PngImage::Reset() noexcept
{
    m_image.reset();
    m_stream.reset();
    m_block.reset();
}

UINT PngImage::Width() const { return ImageWidth(Get()); }
UINT PngImage::Height() const { return ImageHeight(Get()); }

std::unique_ptr<PngImage> LoadPngResource(UINT id, HMODULE module)
{
    using Outcome = PngImage::Outcome;
    auto png = std::make_unique<PngImage>();
    if (png->LoadResource(id, module) == Outcome::Missing)
        return nullptr;
    return png;
}

SIZE PngResourceSize(UINT id, HMODULE module)
{
    // The signature, then the IHDR chunk first: its length, its type, and the
    // width and height as big-endian 32-bit numbers.
    static constexpr unsigned char kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                               0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    const ResourceBytes bytes = FindPng(id, module);
    if (!bytes.data || bytes.size < sizeof kStart + 8 || std::memcmp(bytes.data, kStart, sizeof kStart) != 0)
        return SIZE{0, 0};
    const auto* at = static_cast<const unsigned char*>(bytes.data) + sizeof kStart;
    const auto number = [](const unsigned char* b) {
        return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
    };
    const std::uint32_t width = number(at);
    const std::uint32_t height = number(at + 4);
    // PNG allows up to 2^31 - 1; a picture of a window is far smaller.
    constexpr std::uint32_t kLargest = 1u << 16;
    if (width == 0 || height == 0 || width > kLargest || height > kLargest)
        return SIZE{0, 0};
    return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

} // namespace ui
