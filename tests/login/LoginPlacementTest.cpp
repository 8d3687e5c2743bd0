// Where the login window opens and at which scale, from the monitor's work area
// and DPI: the artwork of 1351 × 747 design units, which holds the popup.
#include "login/LoginPlacement.h"

#include <gtest/gtest.h>

namespace {

constexpr SIZE kArtwork{1351, 747};

TEST(LoginPlacement, TheMonitorsScaleWhereTheWindowFitsAndASmallerOneWhereItWouldNot)
{
    const struct {
        const char* name;
        RECT work;
        UINT dpi;
        UINT expectedDpi;
        RECT expected;
    } cases[] = {
        // 1351 + 2 × 16 is more than 1280: the window shrinks to 88 DPI (92 %).
        {"1280 x 720 at 100 %", {0, 0, 1280, 720}, 96, 88, {21, 17, 1259, 702}},
        // The height decides: 728 - 32 leaves 696 pixels for 747 units.
        {"1366 x 768 at 100 % with a 40-pixel taskbar", {0, 0, 1366, 728}, 96, 89, {57, 17, 1309, 710}},
        {"1920 x 1080 at 100 %", {0, 0, 1920, 1080}, 96, 96, {284, 166, 1635, 913}},
        // 1280 × 720 design units less the taskbar: 131 % instead of 150 %.
        {"1920 x 1080 at 150 % with a 48-unit taskbar", {0, 0, 1920, 1032}, 144, 126, {73, 26, 1846, 1006}},
        {"2560 x 1440 at 150 % with its taskbar", {0, 0, 2560, 1368}, 144, 144, {266, 123, 2293, 1244}},
        {"2560 x 1440 at 200 % with its taskbar", {0, 0, 2560, 1344}, 192, 164, {126, 34, 2434, 1310}},
        {"a second monitor left of the primary at 150 %", {-2560, 0, 0, 1440}, 144, 144, {-2294, 159, -267, 1280}},
        {"800 x 600 at 100 %", {0, 0, 800, 600}, 96, 54, {20, 90, 780, 510}},
        // Never below half size: the window's top-left corner stays on the screen.
        {"640 x 480: the smallest scale", {0, 0, 640, 480}, 96, 48, {0, 53, 676, 427}},
        {"an empty work area", {0, 0, 0, 0}, 96, 48, {0, 0, 676, 374}},
        // A failed DPI query (0) reads as 96.
        {"an unknown DPI", {0, 0, 1920, 1080}, 0, 96, {284, 166, 1635, 913}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const login::LoginPlacement placement = login::FitLoginWindow(c.work, c.dpi, kArtwork);
        EXPECT_EQ(placement.scale.Dpi(), c.expectedDpi);
        EXPECT_EQ(placement.window.left, c.expected.left);
        EXPECT_EQ(placement.window.top, c.expected.top);
        EXPECT_EQ(placement.window.right, c.expected.right);
        EXPECT_EQ(placement.window.bottom, c.expected.bottom);
        // Above the smallest scale the whole window keeps the margin on every side.
        if (placement.scale.Dpi() > login::kLoginMinimumDpi) {
            const int margin = fw::Scale(c.dpi).Px(login::kLoginFitMargin);
            EXPECT_GE(placement.window.left - c.work.left, margin);
            EXPECT_GE(placement.window.top - c.work.top, margin);
            EXPECT_GE(c.work.right - placement.window.right, margin);
            EXPECT_GE(c.work.bottom - placement.window.bottom, margin);
        }
    }
}

} // namespace
