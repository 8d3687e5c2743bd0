/*
 * Shared GDI+ helpers for the skinned windows: images drawn at natural size, tiled or brightened;
 * text drawn from a table of styles; and an off-screen buffer. Each text call builds its font,
 * format and brush from kStyles at the given scale, and draws nothing if any of them could not be
 * made. OffscreenBuffer shifts its memory DC's origin to the area's top-left. Callers therefore
 * draw in target coordinates, and Present copies the result back with one BitBlt.
 */
#include "ui/Drawing.h"

#include <iterator>

namespace ui {

namespace {
using namespace fw::gdip;

// One row of kStyles. pixels is a size in design units, scaled by MakeTextTools before the font is
// made.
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
// The row count is checked against the last enum value. The order of the rows must follow the enum
// by hand.
static_assert(std::size(kStyles) == static_cast<size_t>(TextStyle::LoginVersion) + 1);

Font FontFromFamily(Gdiplus::GpFontFamily* family, float pixels, int style)
{
    // UnitPixel: the size is taken in device pixels, already scaled by the caller.
    return CreateOrNull<Font>(GdipCreateFont, family, pixels, style, Gdiplus::UnitPixel);
}

struct TextTools {
    Font font;
    StringFormat format;
    Brush brush;
};

// Font, format and brush of `style`; fields stay null where GDI+ refused them.
TextTools MakeTextTools(TextStyle style, fw::Scale scale)
{
    const TextLook& look = kStyles[static_cast<size_t>(style)];
    TextTools tools;
    tools.font = MakeFont(look.family, scale.Px(look.pixels), look.fontStyle);
    // Flags 0 leave wrapping on, so text breaks inside the layout rectangle. Alignment and
    // trimming are set only when the format exists.
    tools.format = CreateOrNull<StringFormat>(GdipCreateStringFormat, 0, LANG_NEUTRAL);
    if (tools.format) {
        GdipSetStringFormatAlign(tools.format.get(), look.alignment);
        GdipSetStringFormatTrimming(tools.format.get(), look.trimming);
    }
    tools.brush = CreateOrNull<Brush, Gdiplus::GpSolidFill>(GdipCreateSolidFill, look.colour);
    return tools;
}
} // namespace

void DrawImageNatural(Gdiplus::GpGraphics* g, Gdiplus::GpImage* image, int x, int y)
{
    UINT w = 0, h = 0;
    // Nothing is drawn when either size cannot be read. Otherwise the destination is the image's
    // own size: a 64 × 20 image at (5, 5) fills (5, 5) to (69, 25).
    if (!g || !image || GdipGetImageWidth(image, &w) != Gdiplus::Ok || GdipGetImageHeight(image, &h) != Gdiplus::Ok)
        return;
    GdipDrawImageRectI(g, image, x, y, static_cast<INT>(w), static_cast<INT>(h));
}

void TileImage(Gdiplus::GpGraphics* g, Gdiplus::GpImage* image, const RECT& area)
{
    if (!g || !image)
        return;
    const Brush brush = CreateOrNull<Brush, Gdiplus::GpTexture>(GdipCreateTexture, image, Gdiplus::WrapModeTile);
    if (!brush)
        return;
    auto* texture = static_cast<Gdiplus::GpTexture*>(brush.get());
    // Without this shift the tiles line up with the Graphics origin. Prepending the area's
    // top-left starts a whole tile there, so an area from (10, 20) has a tile corner at (10, 20).
    GdipTranslateTextureTransform(texture, static_cast<Gdiplus::REAL>(area.left),
                                  static_cast<Gdiplus::REAL>(area.top), Gdiplus::MatrixOrderPrepend);
    GdipFillRectangleI(g, texture, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

void DrawImageBrightened(Gdiplus::GpGraphics* g, Gdiplus::GpImage* image)
{
    UINT w = 0, h = 0;
    if (!g || !image || GdipGetImageWidth(image, &w) != Gdiplus::Ok || GdipGetImageHeight(image, &h) != Gdiplus::Ok)
        return;
    const ImageAttributes attributes = CreateOrNull<ImageAttributes>(GdipCreateImageAttributes);
    if (!attributes)
        return;
    Gdiplus::GpImageAttributes* raw = attributes.get();
    // The rows are R, G, B, A and a translation row. GDI+ multiplies row vectors, so each channel
    // c (0 to 1) becomes 1.05 c + 0.05: 0.5 gives 0.575, and 1 gives 1.1, clamped to 1.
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
    // Source and destination are both the full image at (0, 0), so only the colours change.
    GdipDrawImageRectRect(g, image, 0, 0, fw, fh, 0, 0, fw, fh, Gdiplus::UnitPixel, raw, nullptr, nullptr);
}

Font MakeFont(const wchar_t* family, float pixels, int style)
{
    if (const FontFamily named = CreateOrNull<FontFamily>(GdipCreateFontFamilyFromName, family, nullptr)) {
        if (Font font = FontFromFamily(named.get(), pixels, style))
            return font;
    }
    // Not installed, or the font could not be made from it: the generic sans-serif.
    const FontFamily generic = CreateOrNull<FontFamily>(GdipGetGenericFontFamilySansSerif);
    if (!generic)
        return nullptr;
    return FontFromFamily(generic.get(), pixels, style);
}

void DrawStyledText(Gdiplus::GpGraphics* g, TextStyle style, const std::wstring& text, float x, float y,
                    float width, float height, fw::Scale scale)
{
    if (!g || text.empty())
        return;
    // The tools are rebuilt on every call, so nothing cached has to be dropped when the scale
    // changes.
    const TextTools tools = MakeTextTools(style, scale);
    if (!tools.font || !tools.format || !tools.brush)
        return;
    const Gdiplus::RectF layout(x, y, width, height);
    // Length −1: the string is read up to its terminating null.
    GdipDrawString(g, text.c_str(), -1, tools.font.get(), &layout, tools.format.get(), tools.brush.get());
}

void DrawStyledTextAt(Gdiplus::GpGraphics* g, TextStyle style, const std::wstring& text, float x, float y,
                      fw::Scale scale)
{
    // A zero-size layout rectangle is unbounded: the text runs from the point.
    DrawStyledText(g, style, text, x, y, 0, 0, scale);
}

void UseSmoothText(Gdiplus::GpGraphics* g)
{
    if (!g)
        return;
    GdipSetSmoothingMode(g, Gdiplus::SmoothingModeHighQuality);
    GdipSetTextRenderingHint(g, Gdiplus::TextRenderingHintAntiAliasGridFit);
}

OffscreenBuffer::OffscreenBuffer(fw::DcRef target, const RECT& area) : m_area(area)
{
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    // An empty area or a failed DC leaves m_graphics null, so Ok() is false and Present does
    // nothing.
    if (w <= 0 || h <= 0 || !m_dc.Create(target, w, h))
        return;
    ::SetWindowOrgEx(m_dc.Get(), area.left, area.top, nullptr);
    m_graphics = GraphicsFromDC(m_dc.Get());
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
    // The source point is the area's top-left in the shifted coordinates, which is the bitmap's
    // pixel (0, 0).
    target.BitBlt(m_area.left, m_area.top, m_area.right - m_area.left, m_area.bottom - m_area.top, Dc(), m_area.left,
                  m_area.top);
}

} // namespace ui
