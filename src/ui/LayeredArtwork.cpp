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

// Fills `bits` (a top-down 32-bit buffer of `size`) with `image` as premultiplied
// alpha and draws `label` over it. False when GDI+ could not draw on the buffer.
bool ComposeInto(void* bits, SIZE size, Gdiplus::GpImage* image, const CornerText& label)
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
    DrawStyledText(g, label.style, label.text, static_cast<float>(width - label.fromRight),
                   static_cast<float>(height - label.fromBottom), static_cast<float>(label.width),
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

bool LayeredArtwork::Present(HWND window, const CornerText& label)
{
    SIZE size = Size();
    if (size.cx <= 0 || size.cy <= 0)
        return false;

    const fw::ClientDC screen(window);
    const fw::DcRef reference(screen.Get());
    void* bits = nullptr;
    fw::Bitmap picture = fw::CreateAlphaBitmap(reference, size.cx, size.cy, &bits);
    if (!picture || !ComposeInto(bits, size, m_image->Get(), label))
        return false;
    fw::MemoryDC memory;
    if (!memory.Create(reference, std::move(picture)))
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
