// PNG resources into images, failures included, and the off-screen buffer.
#include "framework/Gdi.h"
#include "ui/Drawing.h"
#include "ui/PngResource.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Ids shared with the layered artwork test: one under which no resource is expected, one whose
// bytes are expected not to decode.
constexpr UINT kMissing = 9999;
constexpr UINT kUndecodable = 9001; // tests/ui/TestResources.rc

// Two ways to fail: a missing resource gives nullptr, while undecodable bytes give an object whose
// image is null and whose size is 0 × 0, so callers must check both the pointer and Get().
TEST(LoadPngResource, DecodesMissesAndRejects)
{
    const auto background = ui::LoadPngResource(304);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->Width(), 256u);
    EXPECT_EQ(background->Height(), 112u);

    EXPECT_EQ(ui::LoadPngResource(kMissing), nullptr);

    const auto broken = ui::LoadPngResource(kUndecodable);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->Get(), nullptr);
    EXPECT_EQ(broken->Width(), 0u);
    EXPECT_EQ(broken->Height(), 0u);
}

// Here the size comes from the header alone, without decoding; it is compared with the decoded
// size for three pictures of different shapes.
TEST(PngResourceSize, ReadsTheHeaderAsTheDecoderSeesIt)
{
    // The header's size is what decoding gives, for pictures of every shape.
    for (const UINT id : {304u, 316u, 276u}) {
        SCOPED_TRACE(id);
        const auto decoded = ui::LoadPngResource(id);
        ASSERT_NE(decoded, nullptr);
        const SIZE size = ui::PngResourceSize(id);
        EXPECT_EQ(static_cast<UINT>(size.cx), decoded->Width());
        EXPECT_EQ(static_cast<UINT>(size.cy), decoded->Height());
    }
    // Nothing to read, or no PNG header: no size.
    for (const UINT id : {kMissing, kUndecodable}) {
        SCOPED_TRACE(id);
        const SIZE size = ui::PngResourceSize(id);
        EXPECT_EQ(size.cx, 0);
        EXPECT_EQ(size.cy, 0);
    }
}

// A holder that starts empty tests false; each Load replaces the picture, and a failed Load leaves
// it empty rather than keeping the earlier one.
TEST(PngImage, LoadReplacesAndFailureLeavesEmpty)
{
    ui::PngImage holder;
    EXPECT_FALSE(holder);

    ASSERT_TRUE(holder.Load(304));
    EXPECT_EQ(holder.Width(), 256u);
    ASSERT_TRUE(holder.Load(316));
    EXPECT_EQ(holder.Width(), 9u);
    EXPECT_EQ(holder.Height(), 9u);

    struct Case {
        const char* name;
        UINT id;
    };
    for (const Case& c : {Case{"missing", kMissing}, Case{"undecodable", kUndecodable}}) {
        SCOPED_TRACE(c.name);
        // Loading 304 first shows that the failure clears a picture that was already there.
        ASSERT_TRUE(holder.Load(304));
        EXPECT_FALSE(holder.Load(c.id));
        EXPECT_FALSE(holder);
        EXPECT_EQ(holder.Width(), 0u);
    }
    // Empty after a failure, and loadable again.
    EXPECT_TRUE(holder.Load(276));
    EXPECT_EQ(holder.Width(), 23u);
}

// The target is a 60 × 40 memory DC made to match the screen and filled blue, so any pixel that is
// not blue was drawn.
class OffscreenBufferTest : public testing::Test {
protected:
    void SetUp() override
    {
        fw::ClientDC screen(nullptr);
        ASSERT_TRUE(m_target.Create(screen, 60, 40));
        m_target.FillSolidRect(RECT{0, 0, 60, 40}, kBlue);
    }
    COLORREF Pixel(int x, int y) const { return ::GetPixel(m_target.Get(), x, y); }

    static constexpr COLORREF kBlue = RGB(0, 0, 255);
    static constexpr COLORREF kRed = RGB(255, 0, 0);
    fw::MemoryDC m_target;
};

// The buffer covers (20, 10) to (40, 30) of the target, but it is drawn on in target coordinates,
// and the target changes only when Present is called.
TEST_F(OffscreenBufferTest, BufferUsesTargetCoordinatesAndReachesTheTargetOnlyOnPresent)
{
    ui::OffscreenBuffer buffer(m_target, RECT{20, 10, 40, 30});
    ASSERT_TRUE(buffer.Ok());
    // Target coordinates: (20, 10) is the buffer's first pixel.
    buffer.Dc().FillSolidRect(RECT{20, 10, 25, 15}, kRed);
    buffer.Dc().FillSolidRect(RECT{25, 10, 40, 30}, RGB(0, 255, 0));
    buffer.Dc().FillSolidRect(RECT{20, 15, 25, 30}, RGB(0, 255, 0));
    EXPECT_EQ(Pixel(20, 10), kBlue);
    buffer.Present(m_target);
    EXPECT_EQ(Pixel(20, 10), kRed);
    EXPECT_EQ(Pixel(24, 14), kRed);
    // (19, 10) lies just left of the area and (40, 30) is its exclusive corner, so both must stay
    // blue.
    EXPECT_EQ(Pixel(19, 10), kBlue);
    EXPECT_EQ(Pixel(40, 30), kBlue);
}

TEST_F(OffscreenBufferTest, AnEmptyAreaGivesNoBufferAndDrawsNothing)
{
    // Zero size, a left edge past the right, and a top equal to the bottom: each is empty.
    for (const RECT area : {RECT{0, 0, 0, 0}, RECT{30, 10, 20, 30}, RECT{10, 30, 40, 30}}) {
        ui::OffscreenBuffer buffer(m_target, area);
        EXPECT_FALSE(buffer.Ok());
        EXPECT_EQ(buffer.Graphics(), nullptr);
        // Present is called even on a buffer that failed, and the corner pixels checked afterwards
        // must show that nothing was drawn.
        buffer.Present(m_target);
    }
    EXPECT_EQ(Pixel(0, 0), kBlue);
    EXPECT_EQ(Pixel(59, 39), kBlue);
}

} // namespace
