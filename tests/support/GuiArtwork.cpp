// Window-test support that draws the client's own artwork; it needs the ui
// layer, so only the tests of layers that have it link it.
#include "support/GuiSupport.h"

#include "framework/Gdi.h"
#include "framework/GdiPlus.h"
#include "ui/Drawing.h"
#include "ui/PngResource.h"

#include <memory>

namespace testing_support {

// Loads the PNG resource and returns an empty capture (0 × 0, no pixels) when it cannot be loaded.
// Otherwise it draws the image with GDI+ at its own width and height into CaptureDrawing's fresh
// bitmap, so the capture has the image's size pixel for pixel.
Capture CapturePng(UINT id)
{
    const std::unique_ptr<ui::PngImage> image = ui::LoadPngResource(id);
    if (!image)
        return {};
    return CaptureDrawing(static_cast<int>(image->Width()), static_cast<int>(image->Height()), [&](HDC memDc) {
        fw::gdip::Graphics g = fw::gdip::GraphicsFromDC(memDc);
        // If GDI+ cannot make a Graphics on the memory DC, nothing is drawn and the capture keeps
        // the bitmap's untouched pixels.
        if (g)
            fw::gdip::GdipDrawImageRectI(g.get(), image->Get(), 0, 0, static_cast<INT>(image->Width()),
                                         static_cast<INT>(image->Height()));
    });
}

// Paints the strip into a 240 × 30 memory DC compatible with the screen, through an offscreen
// buffer that is presented when its scope closes, then reads the DC's bitmap back as a capture.
Capture ExpectedStripLabel(const std::wstring& label)
{
    Capture capture;
    capture.width = 240;
    capture.height = 30;
    HDC screen = ::GetDC(nullptr);
    {
        fw::MemoryDC target(fw::DcRef(screen), capture.width, capture.height);
        const RECT area{0, 0, capture.width, capture.height};
        {
            ui::OffscreenBuffer buffer(target, area);
            const std::unique_ptr<ui::PngImage> middle = ui::LoadPngResource(172);
            // When the buffer or the image fails, nothing is drawn, but the buffer is still
            // presented, so the capture holds whatever the buffer gives.
            if (buffer.Ok() && middle) {
                ui::TileImage(buffer.Graphics(), middle->Get(),
                              RECT{0, 0, capture.width, static_cast<int>(middle->Height())});
                ui::UseSmoothText(buffer.Graphics());
                ui::DrawStyledTextAt(buffer.Graphics(), ui::TextStyle::TitleLabel, label, 5.0f, 4.0f);
            }
            buffer.Present(target);
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = capture.width;
        // A negative height asks GetDIBits for rows top-down, the order Capture::At expects.
        info.bmiHeader.biHeight = -capture.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        capture.pixels.resize(static_cast<size_t>(capture.width) * capture.height);
        HBITMAP bitmap = static_cast<HBITMAP>(::GetCurrentObject(target.Get(), OBJ_BITMAP));
        ::GetDIBits(target.Get(), bitmap, 0, capture.height, capture.pixels.data(), &info, DIB_RGB_COLORS);
        // The top byte is cleared so these pixels compare as 0x00RRGGBB, like every other capture.
        for (uint32_t& pixel : capture.pixels)
            pixel &= 0xFFFFFF;
    }
    ::ReleaseDC(nullptr, screen);
    return capture;
}

} // namespace testing_support
