// The image button in a real window: faces over the parent's pixels, the hover
// face, clicks, tooltips, and a button without images.
#include "support/GuiSupport.h"
#include "ui/TestWindows.h"
#include "ui/ImageButton.h"
#include "framework/Dpi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
using namespace testing_support;

// Every test creates its button under this id; the tooltip test reuses it on each pass, so it
// destroys each pass's button window before the next one is added.
constexpr int kButtonId = 1001;
// Frame close button images: 26 × 24 with a transparent ground, in a 28 × 26 button.
constexpr UINT kNormal = 207, kHover = 208, kPressed = 227;

// The defaults x = y = -1 mean "no such pixel", which the tests reject with ASSERT_GE(x, 0) before
// using the colour.
struct ImagePixel {
    int x = -1, y = -1;
    Gdiplus::ARGB argb = 0;
};

// The first pixel of PNG `id` whose alpha is `alpha`.
ImagePixel FindPixelWithAlpha(UINT id, BYTE alpha)
{
    // The scan is row by row, so the result is the first match in reading order; it returns the -1
    // default when the PNG does not load or no pixel has that alpha.
    ui::PngImage image;
    if (!image.Load(id))
        return {};
    for (int y = 0; y < static_cast<int>(image.Height()); ++y)
        for (int x = 0; x < static_cast<int>(image.Width()); ++x) {
            Gdiplus::ARGB argb = 0;
            fw::gdip::GdipBitmapGetPixel(static_cast<Gdiplus::GpBitmap*>(image.Get()), x, y, &argb);
            // The top byte of a GDI+ ARGB value is its alpha.
            if ((argb >> 24) == alpha)
                return {x, y, argb};
        }
    return {};
}

// A COLORREF is laid out 0x00BBGGRR; this reorders it into the 0xRRGGBB form that captures are
// compared in, so RGB(0x10, 0x20, 0x30) becomes 0x102030.
uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

class ImageButtonTest : public testing::Test {
protected:
    // The pointer is parked before the parent exists, so the button has no hover state when it
    // first paints. The parent is placed but stays hidden until ShowAndPaint.
    void SetUp() override
    {
        // Keep the pointer away from where the window opens.
        MovePointer(POINT{5, 5});
        ASSERT_TRUE(parent.Create(nullptr));
        ::SetWindowPos(parent.Handle(), HWND_TOP, 300, 200, 200, 100, SWP_NOACTIVATE);
    }
    void TearDown() override { parent.Destroy(); }

    // Shows the parent and waits for the button's first paint.
    void ShowAndPaint()
    {
        ::ShowWindow(parent.Handle(), SW_SHOW);
        ::UpdateWindow(parent.Handle());
        // This gives the parent's paint and the button's owner-draw time to run before anything is
        // captured.
        PumpMessages(200);
    }
    HWND ButtonWindow() const { return button.Handle(); }

    SolidParent parent;
    ui::ImageButton button;
};

TEST_F(ImageButtonTest, FacesCarryTheParentsPixelsAndHoverBrightens)
{
    ASSERT_TRUE(button.AttachControl(parent.AddButton(kButtonId, 20, 20, 28, 26)));
    EXPECT_EQ(::GetWindowLongPtrW(ButtonWindow(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    ASSERT_TRUE(button.SetImages(kNormal, kHover, kPressed));
    ShowAndPaint();
    ASSERT_TRUE(button.IsPrepared());

    // The faces are composed over the parent's pixels. So a fully transparent pixel of the normal
    // image must show the parent's colour, and a fully opaque one must show the image's own
    // colour.
    const ImagePixel clear = FindPixelWithAlpha(kNormal, 0);
    const ImagePixel solid = FindPixelWithAlpha(kNormal, 255);
    ASSERT_GE(clear.x, 0);
    ASSERT_GE(solid.x, 0);
    Capture normal = CaptureClient(ButtonWindow());
    EXPECT_EQ(normal.width, 28);
    EXPECT_TRUE(SameColour(normal.At(clear.x, clear.y), Rgb(SolidParent::kColour))) << std::hex << normal.At(clear.x, clear.y);
    // The band outside the 26 × 24 image shows the parent.
    EXPECT_TRUE(SameColour(normal.At(27, 25), Rgb(SolidParent::kColour)));
    EXPECT_TRUE(SameColour(normal.At(solid.x, solid.y), solid.argb & 0xFFFFFF));

    const ImagePixel hoverSolid = FindPixelWithAlpha(kHover, 255);
    ASSERT_GE(hoverSolid.x, 0);
    MovePointer(ScreenPoint(ButtonWindow(), 14, 13));
    ASSERT_TRUE(PumpUntil([&] { return button.IsHover(); }));
    PumpMessages(100);
    const Capture hover = CaptureClient(ButtonWindow());
    // The hover face brightens each channel c (0 to 1) to min(1, 1.05c + 0.05). For example, a
    // channel of 128 becomes round(255 × 0.577) = 147, and 255 stays 255. A tolerance of 3 absorbs
    // rounding.
    uint32_t expected = 0;
    for (int shift : {0, 8, 16}) {
        const double c = ((hoverSolid.argb >> shift) & 0xFF) / 255.0;
        const double bright = std::min(1.0, 1.05 * c + 0.05);
        expected |= static_cast<uint32_t>(std::lround(bright * 255)) << shift;
    }
    EXPECT_TRUE(SameColour(hover.At(hoverSolid.x, hoverSolid.y), expected, 3))
        << std::hex << hover.At(hoverSolid.x, hoverSolid.y) << " vs " << expected;
    EXPECT_TRUE(SameColour(hover.At(27, 25), Rgb(SolidParent::kColour)));

    // Moving the pointer off must clear the hover state, so that the next test starts without it.
    MovePointer(POINT{5, 5});
    EXPECT_TRUE(PumpUntil([&] { return !button.IsHover(); }));
}

TEST_F(ImageButtonTest, TwoQuickClicksAreTwoClicks)
{
    ASSERT_TRUE(button.AttachControl(parent.AddButton(kButtonId, 20, 20, 28, 26)));
    button.SetImages(kNormal, kHover, kPressed);
    ShowAndPaint();
    // The two clicks come fast enough to count as a double click. The wait ends once the two
    // counts sum to 2 or after 3 s; the extra pump lets a late third notification show up in the
    // counts.
    Click(ScreenPoint(ButtonWindow(), 14, 13), 2);
    PumpUntil([&] { return parent.clicks + parent.doubleClicks >= 2; }, 3000);
    PumpMessages(100);
    EXPECT_EQ(parent.clicks, 2);
    EXPECT_EQ(parent.doubleClicks, 0);
    MovePointer(POINT{5, 5});
}

TEST_F(ImageButtonTest, TooltipOnlyForNonEmptyText)
{
    struct Case {
        const wchar_t* text;
        bool tooltip;
    };
    // Empty text must give no tooltip window and non-empty text must give one, both right after
    // SetToolTipText and again after hovering.
    for (const Case& c : {Case{L"", false}, Case{L"刷新", true}}) {
        SCOPED_TRACE(c.tooltip ? "with text" : "empty text");
        ui::ImageButton tipped;
        ASSERT_TRUE(tipped.AttachControl(parent.AddButton(kButtonId, 60, 20, 28, 26)));
        tipped.SetImages(kNormal, kHover, kPressed);
        tipped.SetToolTipText(c.text, true);
        EXPECT_EQ(tipped.ToolTipWindow() != nullptr, c.tooltip);
        ShowAndPaint();
        // Hovering re-creates the tooltip from the stored text.
        MovePointer(ScreenPoint(tipped.Handle(), 14, 13));
        ASSERT_TRUE(PumpUntil([&] { return tipped.IsHover(); }));
        EXPECT_EQ(tipped.ToolTipWindow() != nullptr, c.tooltip);
        MovePointer(POINT{5, 5});
        // The wait lets the button leave its hover state before its window is destroyed.
        PumpUntil([&] { return !tipped.IsHover(); });
        ::DestroyWindow(tipped.Handle());
    }
}

// The tooltip control's font height in pixels.
int ToolTipFontHeight(HWND tip)
{
    // WM_GETFONT returns null when the control uses the system font; this then yields 0, which the
    // caller rejects.
    LOGFONTW look{};
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(tip, WM_GETFONT, 0, 0));
    if (!font || !::GetObjectW(font, sizeof look, &look))
        return 0;
    // lfHeight may be negative (character height) or positive (cell height); only its size is
    // compared.
    return std::abs(static_cast<int>(look.lfHeight));
}

// At another scale (the parent sizes and places the button), the faces are
// composed again from the artwork at that scale, and the tooltip takes the
// system's tooltip font at that scale.
TEST_F(ImageButtonTest, FacesAndTooltipFollowTheScale)
{
    ASSERT_TRUE(button.AttachControl(parent.AddButton(kButtonId, 60, 20, 28, 26)));
    button.SetImages(kNormal, kHover, kPressed);
    button.SetToolTipText(L"刷新", true);
    ShowAndPaint();
    const int fontAt100 = ToolTipFontHeight(button.ToolTipWindow());
    ASSERT_GT(fontAt100, 0);
    const ImagePixel opaque = FindPixelWithAlpha(kNormal, 255);
    ASSERT_GE(opaque.x, 0);

    // 192 DPI is twice 96. The button is resized to 56 × 52 by hand, as its parent would do. The
    // parent is repainted first so that the button composes its faces over fresh parent pixels.
    button.SetScale(fw::Scale(192));
    ::MoveWindow(ButtonWindow(), 60, 20, 56, 52, FALSE);
    ::RedrawWindow(parent.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN);
    ::RedrawWindow(ButtonWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages(200);
    // Source pixel (x, y) covers the 2 × 2 block starting at (2x, 2y); sampling at +1 avoids its
    // edges. The wide tolerance allows for the resampling filter.
    EXPECT_TRUE(SameColour(ScreenColourAt(ButtonWindow(), 2 * opaque.x + 1, 2 * opaque.y + 1), opaque.argb & 0xFFFFFF, 48))
        << "the image drawn at twice its size";
    ASSERT_NE(button.ToolTipWindow(), nullptr);
    EXPECT_NEAR(ToolTipFontHeight(button.ToolTipWindow()), 2 * fontAt100, 2);
}

TEST_F(ImageButtonTest, WithoutImagesDrawsNothing)
{
    // SetImages is never called, so nothing is prepared. The corners and the centre must all show
    // the parent's colour.
    ASSERT_TRUE(button.AttachControl(parent.AddButton(kButtonId, 20, 20, 28, 26)));
    ShowAndPaint();
    EXPECT_FALSE(button.IsPrepared());
    const Capture shot = CaptureClient(ButtonWindow());
    ASSERT_EQ(shot.width, 28);
    // What shows is the parent's own painting under the button.
    for (POINT p : {POINT{0, 0}, POINT{14, 13}, POINT{27, 25}})
        EXPECT_TRUE(SameColour(shot.At(p.x, p.y), Rgb(SolidParent::kColour))) << p.x << "," << p.y;
}

} // namespace
