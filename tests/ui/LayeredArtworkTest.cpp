// The layered artwork: a window is given the decoded picture at its size, made
// layered, and keeps its place; without a picture nothing changes.
#include "resource.h"
#include "support/TestSupport.h"
#include "ui/LayeredArtwork.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

constexpr UINT kMissing = 9999;
constexpr UINT kUndecodable = 9001; // tests/ui/TestResources.rc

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

} // namespace
