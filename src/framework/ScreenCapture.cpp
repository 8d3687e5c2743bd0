#include "framework/ScreenCapture.h"

#include "framework/ComPtr.h"
#include "framework/Gdi.h"
#include "framework/GdiPlus.h"

namespace fw {

namespace {

// GDI+'s built-in PNG encoder.
constexpr CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// The whole content of `stream`, from its start.
std::vector<BYTE> ReadAll(IStream* stream)
{
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.HighPart != 0)
        return {};
    std::vector<BYTE> bytes(stat.cbSize.LowPart);
    LARGE_INTEGER start{};
    ULONG read = 0;
    if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) ||
        FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) || read != bytes.size())
        return {};
    return bytes;
}

} // namespace

std::vector<BYTE> ScreenAreaAsPng(const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return {};
    // A DIB section whose pixels GDI+ reads in place: GDI+ must not be handed a
    // bitmap that is selected into a DC.
    const ClientDC screen(nullptr);
    void* bits = nullptr;
    MemoryDC copy;
    if (!copy.Create(screen, CreateAlphaBitmap(screen, width, height, &bits)))
        return {};
    // CAPTUREBLT takes layered windows as they are shown, not only the ones below.
    if (!copy.BitBlt(0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT))
        return {};
    ::GdiFlush();
    // 32 bits per pixel without alpha: the screen's fourth byte means nothing.
    const gdip::Image image = gdip::CreateOrNull<gdip::Image, Gdiplus::GpBitmap>(
        gdip::GdipCreateBitmapFromScan0, width, height, width * 4, PixelFormat32bppRGB, static_cast<BYTE*>(bits));
    if (!image)
        return {};
    ComPtr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())))
        return {};
    if (gdip::GdipSaveImageToStream(image.get(), stream.get(), &kPngEncoder, nullptr) != Gdiplus::Ok)
        return {};
    return ReadAll(stream.get());
}

} // namespace fw
