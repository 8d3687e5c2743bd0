// The layered artwork: a window is given the decoded picture at its size, made
// layered, and keeps its place; without a picture nothing changes.
#include "resource.h"
#include "support/TestSupport.h"
#include "ui/LayeredArtwork.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <vector>

namespace {

constexpr UINT kMissing = 9999;
constexpr UINT kUndecodable = 9001; // tests/ui/TestResources.rc

// Each case makes a fresh 100 × 80 popup at (30, 20) and asks for the artwork by id; an expected
// size of {0, 0} marks the cases where no picture should come out, and the window's style and
// rectangle are then checked against that.
TEST(LayeredArtwork, GivesTheWindowThePictureAtItsSizeOrLeavesItAsItWas)
{
    const struct {
        const char* name;
        UINT id;
        SIZE size;
    } cases[] = {
        {"the login window's artwork", IDB_LOGIN_BACKGROUND, SIZE{1351, 747}},
        {"no such resource", kMissing, SIZE{0, 0}},
        {"bytes that do not decode", kUndecodable, SIZE{0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::TestWindow test(L"STATIC", WS_POPUP, RECT{30, 20, 130, 100});
        const HWND window = test.get();
        ASSERT_TRUE(window);
        ui::LayeredArtwork artwork(c.id);
        const SIZE size = artwork.Size();
        EXPECT_EQ(size.cx, c.size.cx);
        EXPECT_EQ(size.cy, c.size.cy);
        // The login artwork expects 1351 wide, so it counts as a picture: Present must succeed,
        // the window must gain WS_EX_LAYERED and grow to 1351 × 747 while its corner stays at (30,
        // 20); the other two cases expect all of this to fail.
        const bool picture = c.size.cx > 0;
        EXPECT_EQ(artwork.Present(window, ui::CornerText{L"1.0.0.1", ui::TextStyle::LoginVersion, 60, 33, 200, 31}),
                  picture);
        EXPECT_EQ((::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0, picture);
        RECT placed{};
        ::GetWindowRect(window, &placed);
        EXPECT_EQ(placed.left, 30);
        EXPECT_EQ(placed.top, 20);
        EXPECT_EQ(placed.right - placed.left, picture ? c.size.cx : 100);
        EXPECT_EQ(placed.bottom - placed.top, picture ? c.size.cy : 80);
    }
}

// Packs alpha into the top byte, then red, green and blue: Pixel(128, 40, 80, 120) is 0x80285078.
// Each part must be at most 255 or it spills into the next byte.
std::uint32_t Pixel(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A picture whose left half is opaque white and right half see-through: the
// edge the artwork has all around its rounded frame.
std::vector<std::uint32_t> HardEdge(SIZE size)
{
    // Row-major, one entry per pixel: a 16 × 8 picture has 128 entries, and the index is y * width
    // + x.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(size.cx) * size.cy);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            pixels[static_cast<size_t>(y) * size.cx + x] = x < size.cx / 2 ? Pixel(255, 255, 255, 255) : 0;
    return pixels;
}

TEST(ResamplePremultiplied, KeepsFlatAreasAndEdgesAndIsExactAtTheSameSize)
{
    const SIZE from{16, 8};
    // Alpha 128 with every channel below it is valid premultiplied, so a flat field must come back
    // unchanged at every scale.
    const std::vector<std::uint32_t> flat(16 * 8, Pixel(128, 40, 80, 120));
    const std::vector<std::uint32_t> edge = HardEdge(from);
    const struct {
        const char* name;
        const std::vector<std::uint32_t>* source;
        SIZE size;
    } cases[] = {
        {"flat at 150 %", &flat, {24, 12}},
        {"flat at 50 %", &flat, {8, 4}},
        {"flat at 131 %, an odd size", &flat, {21, 10}},
        {"an edge at 200 %", &edge, {32, 16}},
        {"an edge at 54 %", &edge, {9, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> out = ui::ResamplePremultiplied(*c.source, from, c.size);
        ASSERT_EQ(out.size(), static_cast<size_t>(c.size.cx) * c.size.cy);
        for (int y = 0; y < c.size.cy; ++y) {
            for (int x = 0; x < c.size.cx; ++x) {
                const std::uint32_t p = out[static_cast<size_t>(y) * c.size.cx + x];
                const std::uint32_t a = p >> 24;
                // Premultiplied: no channel above the alpha, even where the filter rings.
                ASSERT_LE((p >> 16) & 0xFF, a) << x << "," << y;
                ASSERT_LE((p >> 8) & 0xFF, a) << x << "," << y;
                ASSERT_LE(p & 0xFF, a) << x << "," << y;
                // A flat source must give exactly its own pixel everywhere, odd sizes such as 21 ×
                // 10 included, with no drift from rounding.
                if (c.source == &flat) {
                    ASSERT_EQ(p, flat[0]) << x << "," << y;
                }
            }
            // Even at 9 × 4 the first output column stays near the white side and the last near
            // the clear side, so both must keep the source values exactly.
            if (c.source == &edge) {
                // Far from the edge both sides stay what they were.
                EXPECT_EQ(out[static_cast<size_t>(y) * c.size.cx], Pixel(255, 255, 255, 255));
                EXPECT_EQ(out[static_cast<size_t>(y) * c.size.cx + c.size.cx - 1], 0u);
            }
        }
    }
    // The same size gives the same pixels.
    EXPECT_EQ(ui::ResamplePremultiplied(edge, from, from), edge);
}

TEST(ResamplePremultiplied, GivesNothingForEmptySizesOrTooFewPixels)
{
    // Sixteen pixels cover a 4 × 4 source; the last case claims 8 × 8, which is 64, and so must be
    // refused.
    const std::vector<std::uint32_t> pixels(16, Pixel(255, 1, 2, 3));
    const struct {
        const char* name;
        SIZE from;
        SIZE size;
    } cases[] = {
        {"empty source size", {0, 4}, {8, 8}},
        {"empty target size", {4, 4}, {8, 0}},
        {"negative size", {4, 4}, {-8, 8}},
        {"more pixels claimed than given", {8, 8}, {8, 8}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(ui::ResamplePremultiplied(pixels, c.from, c.size).empty()) << c.name;
}

} // namespace
