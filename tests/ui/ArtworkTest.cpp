// Every artwork resource carried by the executable: id, pixel size and format.
#include "framework/GdiPlus.h"
#include "ui/PngResource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <set>
#include <string>

namespace {
using namespace fw::gdip;

enum class Format { Alpha, Rgb, Palette };

struct PngEntry {
    UINT ids[4];
    int width;
    int height;
    Format format;
};

// The artwork table: identifiers (0 where a set has fewer), size, PNG colour type.
constexpr PngEntry kPngTable[] = {
    {{203}, 203, 30, Format::Rgb},
    {{172}, 1, 30, Format::Rgb},
    {{206}, 91, 30, Format::Rgb},
    {{207, 208, 227}, 26, 24, Format::Alpha},
    {{220, 213, 228}, 26, 24, Format::Alpha},
    {{221, 217, 229}, 26, 24, Format::Alpha},
    {{209, 210, 230}, 26, 24, Format::Alpha},
    {{211, 212, 231}, 59, 24, Format::Alpha},
    {{223, 215, 233}, 97, 24, Format::Alpha},
    {{224, 214, 234}, 86, 24, Format::Alpha},
    {{226, 219, 236}, 78, 24, Format::Alpha},
    {{252, 253, 261}, 78, 24, Format::Alpha},
    {{275}, 1, 1, Format::Alpha},
    {{276, 277, 278, 279}, 23, 23, Format::Alpha},
    {{304}, 256, 112, Format::Alpha},
    {{314, 313}, 74, 26, Format::Rgb},
    {{312, 311}, 74, 26, Format::Rgb},
    {{316}, 9, 9, Format::Alpha},
    {{319}, 1351, 747, Format::Alpha},
    {{320, 321, 322}, 34, 35, Format::Palette},
    {{323, 324, 325}, 42, 44, Format::Palette},
    {{341, 342, 343}, 59, 24, Format::Alpha},
    {{344, 345, 346}, 59, 24, Format::Alpha},
};
constexpr size_t kPngCount = 54;

// The colour type byte of the PNG's IHDR chunk: 6 RGBA, 2 RGB, 3 palette.
BYTE ExpectedColourType(Format format)
{
    switch (format) {
    case Format::Alpha:
        return 6;
    case Format::Rgb:
        return 2;
    case Format::Palette:
        return 3;
    }
    return 0;
}

bool DecodedFormatMatches(Format format, Gdiplus::PixelFormat decoded)
{
    switch (format) {
    case Format::Alpha:
        return decoded == PixelFormat32bppARGB;
    case Format::Rgb:
        return decoded == PixelFormat24bppRGB;
    case Format::Palette:
        // Windows keeps the palette; Wine's GDI+ expands a palette with
        // transparency to 32-bit ARGB.
        return decoded == PixelFormat8bppIndexed || decoded == PixelFormat32bppARGB;
    }
    return false;
}

// The IHDR colour type of PNG resource `id`, or -1.
int ColourTypeOf(UINT id)
{
    HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), L"PNG");
    const DWORD size = found ? ::SizeofResource(nullptr, found) : 0;
    const auto* bytes = size > 25 ? static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, found))) : nullptr;
    // Signature (8), IHDR length and type (8), width, height (8), bit depth (1), colour type.
    if (!bytes || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return -1;
    return bytes[25];
}

TEST(Artwork, EveryPngResourceHasItsSizeAndFormat)
{
    std::set<UINT> seen;
    for (const PngEntry& entry : kPngTable) {
        for (UINT id : entry.ids) {
            if (id == 0)
                continue;
            SCOPED_TRACE(testing::Message() << "PNG " << id);
            seen.insert(id);
            const auto image = ui::LoadPngResource(id);
            ASSERT_NE(image, nullptr);
            ASSERT_NE(image->Get(), nullptr);
            EXPECT_EQ(static_cast<int>(image->Width()), entry.width);
            EXPECT_EQ(static_cast<int>(image->Height()), entry.height);
            EXPECT_EQ(ColourTypeOf(id), ExpectedColourType(entry.format));
            Gdiplus::PixelFormat format = 0;
            ASSERT_EQ(GdipGetImagePixelFormat(image->Get(), &format), Gdiplus::Ok);
            EXPECT_TRUE(DecodedFormatMatches(entry.format, format)) << "pixel format " << std::hex << format;
        }
    }
    EXPECT_EQ(seen.size(), kPngCount);
}

TEST(Artwork, NoPngResourceOutsideTheTable)
{
    std::set<UINT> table;
    for (const PngEntry& entry : kPngTable)
        for (UINT id : entry.ids)
            if (id)
                table.insert(id);
    std::set<UINT> found;
    ::EnumResourceNamesW(
        nullptr, L"PNG",
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
            if ((reinterpret_cast<ULONG_PTR>(name) >> 16) == 0)
                reinterpret_cast<std::set<UINT>*>(param)->insert(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&found));
    found.erase(9001); // the tests' own undecodable resource
    EXPECT_EQ(found, table);
}

// The icons are there, and no bitmap: the login popup's colour key is painted
// with a brush, not carried as a picture.
TEST(Artwork, IconsAndNoBitmap)
{
    for (UINT id : {180u, 273u}) {
        SCOPED_TRACE(testing::Message() << "icon " << id);
        EXPECT_NE(::FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_GROUP_ICON), nullptr);
    }
    int bitmaps = 0;
    ::EnumResourceNamesW(
        nullptr, RT_BITMAP, [](HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) -> BOOL {
            ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&bitmaps));
    EXPECT_EQ(bitmaps, 0);
}

// The client draws every window at its monitor's scale itself: the manifest asks
// for per-monitor awareness (v2, then v1) where the system reads dpiAwareness, and
// its older form for the systems before.
TEST(Artwork, ManifestDeclaresPerMonitorAwarenessWithItsFallback)
{
    HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(nullptr, found)));
    const std::string manifest(bytes, ::SizeofResource(nullptr, found));
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
    EXPECT_EQ(manifest.find(">false</dpiAware>"), std::string::npos);
}

} // namespace
