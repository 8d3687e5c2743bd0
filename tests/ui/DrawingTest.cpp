// Fonts of the text styles: the named family when installed, else the generic sans-serif.
#include "ui/Drawing.h"

#include <gtest/gtest.h>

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

} // namespace
