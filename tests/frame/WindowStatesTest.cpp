// Where the frame's normal placement goes when its monitor no longer shows it
// whole.
#include "frame/WindowStates.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameNormalPlace, StaysWhereItIsWholeAndComesBackWholeOtherwise)
{
    const RECT primary{0, 0, 1280, 760};
    const RECT second{1280, 0, 2304, 768};
    const struct {
        const char* name;
        RECT normal;
        bool shown;
        RECT ownWork;
        RECT expected;
    } cases[] = {
        {"whole on the second monitor", {1300, 30, 2300, 730}, true, second, {1300, 30, 2300, 730}},
        {"its monitor gone", {1300, 30, 2300, 730}, false, second, {140, 30, 1140, 730}},
        {"larger than the primary's work area", {1300, 0, 2700, 900}, false, second, {0, 0, 1280, 760}},
        // The resolution went down: the same monitor keeps it, centred and whole.
        {"partly off its smaller monitor", {1800, 100, 2800, 800}, true, second, {1292, 34, 2292, 734}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT place = frame::NormalPlaceOnMonitors(c.normal, c.shown, c.ownWork, primary);
        EXPECT_EQ(place.left, c.expected.left);
        EXPECT_EQ(place.top, c.expected.top);
        EXPECT_EQ(place.right, c.expected.right);
        EXPECT_EQ(place.bottom, c.expected.bottom);
    }
}

} // namespace
