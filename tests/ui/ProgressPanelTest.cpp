// The progress panel: what it says for a download's figures, and its bar, which
// fills from the left as the percentage rises.
#include "support/GuiSupport.h"
#include "ui/ProgressPanel.h"

#include <gtest/gtest.h>

namespace {
using namespace testing_support;

TEST(ProgressTexts, PercentAndMegabytesWithALengthBytesAloneWithout)
{
    const struct {
        unsigned long long received;
        long long total;
        int percent;
        const wchar_t* percentText;
        const wchar_t* bytesText;
    } cases[] = {
        {0, 3370000, 0, L"0%", L"0.0 MB / 3.3 MB"},
        {1234567, 3370000, 36, L"36%", L"1.2 MB / 3.3 MB"},
        // Cut, never rounded up: 99.99 % is not yet all.
        {3369999, 3370000, 99, L"99%", L"3.3 MB / 3.3 MB"},
        {3370000, 3370000, 100, L"100%", L"3.3 MB / 3.3 MB"},
        // More than announced reads as all of it.
        {5000000, 3370000, 100, L"100%", L"3.3 MB / 3.3 MB"},
        // No length, or a length of nothing: the bytes alone.
        {1234567, -1, -1, L"", L"1.2 MB"},
        {99999, 0, -1, L"", L"0.0 MB"},
        // Sizes far beyond any update neither overflow nor go wrong.
        {(1ULL << 62), (1LL << 62), 100, L"100%", L"4611686018427.3 MB / 4611686018427.3 MB"},
        {(1ULL << 61), (1LL << 62), 50, L"50%", L"2305843009213.6 MB / 4611686018427.3 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.received << " of " << c.total);
        const ui::ProgressTexts texts = ui::DescribeProgress(c.received, c.total);
        EXPECT_EQ(texts.percent, c.percent);
        EXPECT_EQ(texts.percentText, c.percentText);
        EXPECT_EQ(texts.bytesText, c.bytesText);
    }
}

// The bar's filled pixels on its middle row: the launcher's gold.
int FilledBarPixels(HWND panel)
{
    PumpMessages(100);
    const Capture all = CaptureClient(panel);
    const int row = all.height / 2;
    int filled = 0;
    for (int x = 0; x < all.width; ++x) {
        const uint32_t pixel = all.At(x, row);
        // Gold: red well above blue; the grey edge and groove are not.
        const int r = (pixel >> 16) & 0xFF, b = pixel & 0xFF;
        if (r - b > 80)
            ++filled;
    }
    return filled;
}

std::wstring TextOf(HWND hwnd)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
    return text;
}

TEST(ProgressPanel, TheBarFillsAsThePercentageRisesAndTheWindowTextSaysIt)
{
    MovePointer(POINT{5, 5});
    ui::ProgressPanel panel;
    ASSERT_TRUE(panel.Create(nullptr));
    const HWND hwnd = panel.Handle();
    ::SetWindowPos(hwnd, nullptr, 200, 150, 888, 534, SWP_NOZORDER);
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(hwnd);
    EXPECT_EQ(TextOf(hwnd), L"正在下载更新");
    EXPECT_EQ(FilledBarPixels(hwnd), 0);

    int previous = -1;
    const struct {
        unsigned long long received;
        const wchar_t* text;
    } steps[] = {
        {0, L"正在下载更新 0% 0.0 MB / 2.0 MB"},
        {500000, L"正在下载更新 25% 0.5 MB / 2.0 MB"},
        {1500000, L"正在下载更新 75% 1.5 MB / 2.0 MB"},
        {2000000, L"正在下载更新 100% 2.0 MB / 2.0 MB"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.received);
        panel.SetProgress(step.received, 2000000);
        ::UpdateWindow(hwnd);
        EXPECT_EQ(TextOf(hwnd), step.text);
        const int filled = FilledBarPixels(hwnd);
        EXPECT_GT(filled, previous);
        previous = filled;
    }
    // The whole bar at 100 %: 400 pixels.
    EXPECT_EQ(previous, 400);

    // Without a length the bar stays empty and the bytes are all it says.
    panel.SetProgress(1200000, -1);
    ::UpdateWindow(hwnd);
    EXPECT_EQ(TextOf(hwnd), L"正在下载更新 1.2 MB");
    EXPECT_EQ(FilledBarPixels(hwnd), 0);

    // On a monitor of another scale (sent as Windows sends WM_DPICHANGED; Wine
    // never does) the whole bar is 400 units: 600 pixels at 150 %.
    const RECT suggested{100, 80, 100 + 888 * 3 / 2, 80 + 534 * 3 / 2};
    ::SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_TRUE(SameRect(ScreenRect(hwnd), suggested));
    panel.SetProgress(2000000, 2000000);
    ::UpdateWindow(hwnd);
    EXPECT_EQ(FilledBarPixels(hwnd), 600);
    panel.Destroy();
}

} // namespace
