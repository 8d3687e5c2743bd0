// Fonts of the text styles: the named family when installed, else the generic
// sans-serif; text and artwork at a window's scale.
#include "resource.h"
#include "ui/Drawing.h"
#include "ui/ScaledImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
using namespace fw::gdip;

std::wstring FamilyName(Gdiplus::GpFont* font)
{
    Gdiplus::GpFontFamily* family = nullptr;
    if (!font || GdipGetFamily(font, &family) != Gdiplus::Ok || !family)
        return L"";
    FontFamily owned(family);
    WCHAR name[LF_FACESIZE] = {};
    GdipGetFamilyName(family, name, LANG_NEUTRAL);
    return name;
}

std::wstring GenericSansSerifName()
{
    Gdiplus::GpFontFamily* family = nullptr;
    if (GdipGetGenericFontFamilySansSerif(&family) != Gdiplus::Ok || !family)
        return L"";
    FontFamily owned(family);
    WCHAR name[LF_FACESIZE] = {};
    GdipGetFamilyName(family, name, LANG_NEUTRAL);
    return name;
}

TEST(MakeFont, NamedFamilyOrGenericSansSerif)
{
    const std::wstring generic = GenericSansSerifName();
    ASSERT_FALSE(generic.empty());

    const Font missing = ui::MakeFont(L"No Such Family Orvane", 14, Gdiplus::FontStyleRegular);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(FamilyName(missing.get()), generic);

    const Font bold = ui::MakeFont(L"微软雅黑", 15, Gdiplus::FontStyleBold);
    ASSERT_NE(bold, nullptr);
    Gdiplus::REAL size = 0;
    GdipGetFontSize(bold.get(), &size);
    EXPECT_EQ(size, 15);
    Gdiplus::Unit unit{};
    GdipGetFontUnit(bold.get(), &unit);
    EXPECT_EQ(unit, Gdiplus::UnitPixel);
}

TEST(UseSmoothText, SetsSmoothingAndTextRendering)
{
    Gdiplus::GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(8, 8, 0, PixelFormat32bppARGB, nullptr, &bitmap), Gdiplus::Ok);
    Gdiplus::GpGraphics* g = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &g), Gdiplus::Ok);
    ui::UseSmoothText(g);
    Gdiplus::SmoothingMode smoothing{};
    Gdiplus::TextRenderingHint hint{};
    GdipGetSmoothingMode(g, &smoothing);
    GdipGetTextRenderingHint(g, &hint);
    // Some GDI+ builds read high quality back as the anti-alias it stands for.
    EXPECT_TRUE(smoothing == Gdiplus::SmoothingModeHighQuality || smoothing == Gdiplus::SmoothingModeAntiAlias)
        << smoothing;
    EXPECT_EQ(hint, Gdiplus::TextRenderingHintAntiAliasGridFit);
    ui::UseSmoothText(nullptr);
    GdipDeleteGraphics(g);
    GdipDisposeImage(bitmap);
}

// The colour of pixel (x, y) of a GDI+ bitmap, 0xAARRGGBB; 0 when it cannot be read.
Gdiplus::ARGB PixelOf(Gdiplus::GpImage* image, int x, int y)
{
    Gdiplus::ARGB colour = 0;
    GdipBitmapGetPixel(static_cast<Gdiplus::GpBitmap*>(image), x, y, &colour);
    return colour;
}

bool CloseColours(Gdiplus::ARGB a, Gdiplus::ARGB b, int tolerance)
{
    for (int shift : {0, 8, 16, 24})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// The title strip's left piece at each scale: its size is each side scaled, the
// copy is made once per scale and kept, the source itself serves at 100 %, and
// the copy's corners keep the source's colour and full opacity (a filter that
// reads past the edge as transparent black would darken and fade them).
TEST(ScaledImage, OneCopyPerScaleWithTheSidesScaledAndTheEdgesKept)
{
    ui::ScaledImage image;
    ASSERT_TRUE(image.Load(IDB_FRAME_TITLE_LEFT));
    Gdiplus::GpImage* source = image.At(fw::Scale());
    const SIZE natural = image.SizeAt(fw::Scale());
    ASSERT_GT(natural.cx, 1);
    ASSERT_GT(natural.cy, 1);
    const POINT corners[] = {{0, 0}, {natural.cx - 1, 0}, {0, natural.cy - 1}, {natural.cx - 1, natural.cy - 1}};
    for (const POINT& p : corners)
        ASSERT_EQ(PixelOf(source, p.x, p.y) >> 24, 0xFFu) << "the piece is opaque at its corners";

    for (UINT dpi : {96u, 120u, 144u, 192u, 288u}) {
        SCOPED_TRACE(dpi);
        const fw::Scale scale(dpi);
        Gdiplus::GpImage* copy = image.At(scale);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(image.At(scale), copy) << "kept, not made again";
        if (dpi == 96) {
            EXPECT_EQ(copy, source);
            continue;
        }
        EXPECT_NE(copy, source);
        UINT w = 0, h = 0;
        GdipGetImageWidth(copy, &w);
        GdipGetImageHeight(copy, &h);
        EXPECT_EQ(static_cast<int>(w), scale.Px(static_cast<int>(natural.cx)));
        EXPECT_EQ(static_cast<int>(h), scale.Px(static_cast<int>(natural.cy)));
        EXPECT_EQ(image.SizeAt(scale).cx, static_cast<LONG>(w));
        for (const POINT& p : corners) {
            const int x = p.x == 0 ? 0 : static_cast<int>(w) - 1;
            const int y = p.y == 0 ? 0 : static_cast<int>(h) - 1;
            EXPECT_TRUE(CloseColours(PixelOf(copy, x, y), PixelOf(source, p.x, p.y), 40))
                << std::hex << PixelOf(copy, x, y) << " for " << PixelOf(source, p.x, p.y);
        }
    }
    // Back to a scale seen before: a fresh copy of the right size.
    UINT w = 0;
    GdipGetImageWidth(image.At(fw::Scale(144)), &w);
    EXPECT_EQ(static_cast<int>(w), fw::Scale(144).Px(static_cast<int>(natural.cx)));
}

TEST(ScaledImage, NothingToScaleGivesNothing)
{
    ui::ScaledImage empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.At(fw::Scale(144)), nullptr);
    EXPECT_EQ(empty.SizeAt(fw::Scale(144)).cx, 0);
    ui::ScaledImage missing;
    EXPECT_FALSE(missing.Load(65000));
    EXPECT_EQ(missing.At(fw::Scale(192)), nullptr);
    EXPECT_EQ(ui::ResampleImage(nullptr, fw::Scale(192)), nullptr);
}

// The rows of `shot` (a white bitmap) that carry ink.
int InkRows(Gdiplus::GpImage* shot, int width, int height)
{
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((PixelOf(shot, x, y) & 0xFFFFFF) != 0xFFFFFF) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// Text at a scale is set in a font of that many more pixels, drawn at the
// device's resolution: the ink of a line is taller by the scale.
TEST(DrawStyledText, TheFontFollowsTheScale)
{
    constexpr int kWidth = 400, kHeight = 160;
    const auto inkAt = [&](UINT dpi) {
        Image bitmap = CreateOrNull<Image, Gdiplus::GpBitmap>(GdipCreateBitmapFromScan0, kWidth, kHeight, 0,
                                                              PixelFormat32bppARGB, nullptr);
        Graphics g = CreateOrNull<Graphics>(GdipGetImageGraphicsContext, bitmap.get());
        if (!bitmap || !g)
            return 0;
        GdipGraphicsClear(g.get(), 0xFFFFFFFF);
        ui::DrawStyledTextAt(g.get(), ui::TextStyle::CoverNotice, L"Hgy|", 4, 4, fw::Scale(dpi));
        GdipFlush(g.get(), Gdiplus::FlushIntentionSync);
        return InkRows(bitmap.get(), kWidth, kHeight);
    };
    const int at100 = inkAt(96);
    ASSERT_GT(at100, 8);
    struct Case {
        UINT dpi;
        double scale;
    };
    for (const Case& c : {Case{144, 1.5}, Case{192, 2.0}, Case{288, 3.0}}) {
        SCOPED_TRACE(c.dpi);
        const double ratio = static_cast<double>(inkAt(c.dpi)) / at100;
        EXPECT_GT(ratio, c.scale * 0.85);
        EXPECT_LT(ratio, c.scale * 1.15);
    }
}

} // namespace
