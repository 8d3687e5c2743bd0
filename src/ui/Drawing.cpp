#include "ui/Drawing.h"

#include <iterator>

namespace ui {

namespace {
using namespace fw::gdip;

struct TextLook {
    const wchar_t* family;
    float pixels;
    int fontStyle;
    Gdiplus::ARGB colour;
    Gdiplus::StringAlignment alignment;
    Gdiplus::StringTrimming trimming;
};

// Indexed by TextStyle.
constexpr TextLook kStyles[] = {
    {L"微软雅黑", 15, Gdiplus::FontStyleBold, 0xFFDAC29D, Gdiplus::StringAlignmentCenter,
     Gdiplus::StringTrimmingEllipsisCharacter},
    {L"arial", 11, Gdiplus::FontStyleRegular, 0xFFDAC29D, Gdiplus::StringAlignmentCenter,
     Gdiplus::StringTrimmingEllipsisCharacter},
    {L"arial", 14, Gdiplus::FontStyleRegular, 0xFFFFF5D3, Gdiplus::StringAlignmentCenter,
     Gdiplus::StringTrimmingEllipsisWord},
    {L"微软雅黑", 14, Gdiplus::FontStyleRegular, 0xFFFFF3CD, Gdiplus::StringAlignmentNear,
     Gdiplus::StringTrimmingNone},
    {L"arial", 10, Gdiplus::FontStyleRegular, 0xFFCBAE5B, Gdiplus::StringAlignmentNear,
     Gdiplus::StringTrimmingEllipsisCharacter},
};
static_assert(std::size(kStyles) == static_cast<size_t>(TextStyle::LoginVersion) + 1);

Font FontFromFamily(Gdiplus::GpFontFamily* family, float pixels, int style)
{
    Gdiplus::GpFont* font = nullptr;
    if (GdipCreateFont(family, pixels, style, Gdiplus::UnitPixel, &font) != Gdiplus::Ok) {
        if (font)
            GdipDeleteFont(font);
        return nullptr;
    }
    return Font(font);
}

struct TextTools {
    Font font;
    StringFormat format;
    Brush brush;
};

// Font, format and brush of `style`; fields stay null where GDI+ refused them.
TextTools MakeTextTools(TextStyle style)
{
    const TextLook& look = kStyles[static_cast<size_t>(style)];
    TextTools tools;
    tools.font = MakeFont(look.family, look.pixels, look.fontStyle);
    Gdiplus::GpStringFormat* format = nullptr;
    if (GdipCreateStringFormat(0, LANG_NEUTRAL, &format) == Gdiplus::Ok && format) {
        tools.format.reset(format);
        GdipSetStringFormatAlign(format, look.alignment);
        GdipSetStringFormatTrimming(format, look.trimming);
    } else if (format) {
        GdipDeleteStringFormat(format);
    }
    Gdiplus::GpSolidFill* fill = nullptr;
    if (GdipCreateSolidFill(look.colour, &fill) == Gdiplus::Ok && fill)
        tools.brush.reset(fill);
    else if (fill)
        GdipDeleteBrush(fill);
    return tools;
}
} // namespace

void DrawImageNatural(Gdiplus::GpGraphics* g, Gdiplus::GpImage* image, int x, int y)
{
    UINT w = 0, h = 0;
    if (!g || !image || GdipGetImageWidth(image, &w) != Gdiplus::Ok || GdipGetImageHeight(image, &h) != Gdiplus::Ok)
        return;
    GdipDrawImageRectI(g, image, x, y, static_cast<INT>(w), static_cast<INT>(h));
}

void TileImage(Gdiplus::GpGraphics* g, Gdiplus::GpImage* image, const RECT& area)
{
    if (!g || !image)
        return;
    Gdiplus::GpTexture* texture = nullptr;
    if (GdipCreateTexture(image, Gdiplus::WrapModeTile, &texture) != Gdiplus::Ok || !texture) {
        if (texture)
            GdipDeleteBrush(texture);
        return;
    }
    Brush brush(texture);
    GdipTranslateTextureTransform(texture, static_cast<Gdiplus::REAL>(area.left),
                                  static_cast<Gdiplus::REAL>(area.top), Gdiplus::MatrixOrderPrepend);
    GdipFillRectangleI(g, texture, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

void DrawImageBrightened(Gdiplus::GpGraphics* g, Gdiplus::GpImage* image)
{
    UINT w = 0, h = 0;
    if (!g || !image || GdipGetImageWidth(image, &w) != Gdiplus::Ok || GdipGetImageHeight(image, &h) != Gdiplus::Ok)
        return;
    Gdiplus::GpImageAttributes* raw = nullptr;
    if (GdipCreateImageAttributes(&raw) != Gdiplus::Ok || !raw) {
        if (raw)
            GdipDisposeImageAttributes(raw);
        return;
    }
    ImageAttributes attributes(raw);
    const Gdiplus::ColorMatrix matrix = {{
        {1.05f, 0, 0, 0, 0},
        {0, 1.05f, 0, 0, 0},
        {0, 0, 1.05f, 0, 0},
        {0, 0, 0, 1, 0},
        {0.05f, 0.05f, 0.05f, 0, 1},
    }};
    GdipSetImageAttributesColorMatrix(raw, Gdiplus::ColorAdjustTypeDefault, TRUE, &matrix, nullptr,
                                      Gdiplus::ColorMatrixFlagsDefault);
    const auto fw = static_cast<Gdiplus::REAL>(w);
    const auto fh = static_cast<Gdiplus::REAL>(h);
    GdipDrawImageRectRect(g, image, 0, 0, fw, fh, 0, 0, fw, fh, Gdiplus::UnitPixel, raw, nullptr, nullptr);
}

Font MakeFont(const wchar_t* family, float pixels, int style)
{
    Gdiplus::GpFontFamily* named = nullptr;
    if (GdipCreateFontFamilyFromName(family, nullptr, &named) == Gdiplus::Ok && named) {
        FontFamily owned(named);
        if (Font font = FontFromFamily(named, pixels, style))
            return font;
    } else if (named) {
        GdipDeleteFontFamily(named);
    }
    // Not installed, or the font could not be made from it: the generic sans-serif.
    Gdiplus::GpFontFamily* generic = nullptr;
    if (GdipGetGenericFontFamilySansSerif(&generic) != Gdiplus::Ok || !generic)
        return nullptr;
    FontFamily owned(generic);
    return FontFromFamily(generic, pixels, style);
}

void DrawStyledText(Gdiplus::GpGraphics* g, TextStyle style, const std::wstring& text, float x, float y,
                    float width, float height)
{
    if (!g || text.empty())
        return;
    const TextTools tools = MakeTextTools(style);
    if (!tools.font || !tools.format || !tools.brush)
        return;
    const Gdiplus::RectF layout(x, y, width, height);
    GdipDrawString(g, text.c_str(), -1, tools.font.get(), &layout, tools.format.get(), tools.brush.get());
}

void DrawStyledTextAt(Gdiplus::GpGraphics* g, TextStyle style, const std::wstring& text, float x, float y)
{
    // A zero-size layout rectangle is unbounded: the text runs from the point.
    DrawStyledText(g, style, text, x, y, 0, 0);
}

void UseSmoothText(Gdiplus::GpGraphics* g)
{
    if (!g)
        return;
    GdipSetSmoothingMode(g, Gdiplus::SmoothingModeHighQuality);
    GdipSetTextRenderingHint(g, Gdiplus::TextRenderingHintAntiAliasGridFit);
}

OffscreenBuffer::OffscreenBuffer(fw::DcRef target, const RECT& area)
{
    if (m_buffer.Create(target, area))
        m_graphics = GraphicsFromDC(m_buffer.Dc().Get());
}

OffscreenBuffer::~OffscreenBuffer()
{
    // The Graphics must go before the DC it draws into.
    m_graphics.reset();
}

void OffscreenBuffer::Present(fw::DcRef target)
{
    if (!Ok())
        return;
    // GDI+ may batch; everything must be in the bitmap before the copy.
    GdipFlush(m_graphics.get(), Gdiplus::FlushIntentionSync);
    m_buffer.Present(target);
}

} // namespace ui
