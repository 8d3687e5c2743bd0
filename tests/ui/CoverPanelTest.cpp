// The cover panel: spinner steps on its timer only, resuming after hide and show.
#include "support/GuiSupport.h"
#include "ui/CoverPanel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using namespace testing_support;

class CoverPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        MovePointer(POINT{5, 5});
        ASSERT_TRUE(panel.Create(nullptr));
        ::ShowWindow(panel.Handle(), SW_HIDE);
        ::SetWindowPos(panel.Handle(), nullptr, 200, 150, 400, 260, SWP_NOZORDER);
        ::ShowWindow(panel.Handle(), SW_SHOW);
        ::UpdateWindow(panel.Handle());
        PumpMessages(100);
    }
    void TearDown() override { panel.Destroy(); }

    // The spinner's square: 23 × 23, centred, 40 pixels above the middle.
    Capture SpinnerPixels()
    {
        PumpMessages(50);
        const Capture all = CaptureClient(panel.Handle());
        Capture part;
        part.width = part.height = 23;
        const int left = (all.width - 23) / 2;
        const int top = (all.height - 23) / 2 - 40;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 23; ++x)
                part.pixels.push_back(all.At(left + x, top + y));
        return part;
    }
    void Step(UINT_PTR id = ui::TIMER_SPINNER) { ::SendMessageW(panel.Handle(), WM_TIMER, id, 0); }

    ui::CoverPanel panel;
};

TEST_F(CoverPanelTest, FramesAdvanceOnTheSpinnerTimerOnly)
{
    // Frame index 0..3 is PNG 276..279; the panel opens on 276 and its first
    // step shows 276 again.
    EXPECT_EQ(panel.CurrentFrameIndex(), 0);
    const Capture first = SpinnerPixels();
    Step(1234); // other timers change nothing
    EXPECT_EQ(panel.CurrentFrameIndex(), 0);
    Step();
    EXPECT_EQ(panel.CurrentFrameIndex(), 0);
    Capture previous = first;
    for (int expected : {1, 2, 3, 0}) {
        Step();
        EXPECT_EQ(panel.CurrentFrameIndex(), expected);
        Step(1234);
        EXPECT_EQ(panel.CurrentFrameIndex(), expected);
        const Capture now = SpinnerPixels();
        EXPECT_NE(now.pixels, previous.pixels) << "frame " << expected;
        previous = now;
    }
    EXPECT_EQ(previous.pixels, first.pixels);

    // The real timer, as the frame runs it.
    panel.SetTimer(ui::TIMER_SPINNER, 200);
    EXPECT_TRUE(PumpUntil([&] { return panel.CurrentFrameIndex() == 1; }));
    panel.KillTimer(ui::TIMER_SPINNER);
}

TEST_F(CoverPanelTest, ContinuesWhereItStoppedAfterHideAndShow)
{
    Step(); // 276 again: the first step shows frame 1
    Step();
    Step();
    ASSERT_EQ(panel.CurrentFrameIndex(), 2);
    ::ShowWindow(panel.Handle(), SW_HIDE);
    ::ShowWindow(panel.Handle(), SW_SHOW);
    EXPECT_EQ(panel.CurrentFrameIndex(), 2);
    Step();
    EXPECT_EQ(panel.CurrentFrameIndex(), 3);
    Step();
    EXPECT_EQ(panel.CurrentFrameIndex(), 0);
}

TEST_F(CoverPanelTest, Screenshot)
{
    const Capture shot = CaptureClient(panel.Handle());
    ASSERT_EQ(shot.width, 400);
    // Black at alpha 230 over white: dark grey (25, 25, 25) away from spinner and text.
    EXPECT_TRUE(SameColour(shot.At(5, 5), 0x191919, 3)) << std::hex << shot.At(5, 5);
    EXPECT_TRUE(SavePng(shot, OutputFolder() + L"\\cover_panel.png"));
}

// The cover at another scale (sent as Windows sends WM_DPICHANGED; Wine never
// does): it takes the suggested rectangle, and its spinner is the 23-unit frame
// scaled, centred, its lift above the middle scaled; the notice is drawn below.
TEST_F(CoverPanelTest, FollowsADpiChange)
{
    for (UINT dpi : {144u, 192u}) {
        SCOPED_TRACE(dpi);
        const fw::Scale scale(dpi);
        const RECT suggested{100, 80, 100 + scale.Px(400), 80 + scale.Px(260)};
        ::SendMessageW(panel.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(panel.Scale(), scale);
        EXPECT_TRUE(SameRect(ScreenRect(panel.Handle()), suggested));
        ::UpdateWindow(panel.Handle());
        PumpMessages(100);
        const Capture shot = CaptureClient(panel.Handle());
        ASSERT_EQ(shot.width, scale.Px(400));
        SavePng(shot, OutputFolder() + (dpi == 144 ? L"\\cover_panel-150.png" : L"\\cover_panel-200.png"));
        // The spinner's ink lies within its scaled square and reaches near its edges.
        const int side = scale.Px(23);
        const int left = (shot.width - side) / 2;
        const int top = (shot.height - side) / 2 - scale.Px(40);
        int inkLeft = shot.width, inkRight = -1, outside = 0;
        // Half a side around the square: clear of the notice below it.
        for (int y = top - side / 2; y < top + side + side / 2; ++y)
            for (int x = left - side / 2; x < left + side + side / 2; ++x) {
                if (SameColour(shot.At(x, y), 0x191919, 12))
                    continue;
                const bool inside = x >= left && x < left + side && y >= top && y < top + side;
                outside += !inside;
                if (inside) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inkRight - inkLeft, side / 2) << "drawn at the scaled size, not the natural one";
    }
}

} // namespace
