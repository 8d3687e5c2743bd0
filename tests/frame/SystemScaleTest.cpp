// The client on a display at 150 %: this program runs in a prefix of its own whose
// LogPixels is 144 (tests/wine-run --private wine-dpi --dpi 144), as on a player's 150 % monitor.
// Unlike the tests that send WM_DPICHANGED, nothing tells the windows their scale
// here: each must take it from the system when it opens.
#include "FrameDriver.h"

#include "frame/GameHostProtocol.h"
#include "frame/LauncherFrame.h"
#include "framework/Dpi.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "ui/CoverPanel.h"
#include "ui/ProgressPanel.h"
#include "ui/QuestionBox.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

constexpr wchar_t kGameUrl[] = L"http://127.0.0.1:18690/play_gamecode?sid=1&svname%3D1%E5%8C%BA/x";
const fw::Scale k150(144);

// Measured facts this program relies on: Wine gives a per-monitor aware process
// the prefix's DPI for the system, the monitor and a window alike.
TEST(SystemScale, TheDisplayIsAt150Percent)
{
    ASSERT_EQ(fw::SystemDpi(), 144u) << "the prefix of this test gives the display 144 DPI";
    EXPECT_EQ(fw::DpiOfMonitor(fw::PrimaryMonitor().monitor), 144u);
    HWND probe = ::CreateWindowExW(0, L"STATIC", L"probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(probe);
    EXPECT_EQ(fw::ScaleOfWindow(probe), k150);
    ::DestroyWindow(probe);
}

TEST(SystemScale, TheQuestionBoxAndThePanelsOpenAtTheScale)
{
    MovePointer(POINT{5, 5});
    ui::QuestionBox box;
    box.SetText(L"关闭提示", L"是否退出《Orvane》登录器？");
    RunModalWith(box, [&](HWND h) {
        EXPECT_EQ(box.Scale(), k150);
        const RECT rc = ScreenRect(h);
        EXPECT_EQ(rc.right - rc.left, k150.Px(256));
        EXPECT_EQ(rc.bottom - rc.top, k150.Px(109));
        PumpMessages(200);
        SavePng(CaptureClient(h), OutputFolder() + L"\\question_box-system-150.png");
        ::PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
    });

    ui::CoverPanel cover;
    ASSERT_TRUE(cover.Create(nullptr));
    EXPECT_EQ(cover.Scale(), k150);
    cover.Destroy();
    ui::ProgressPanel progress;
    ASSERT_TRUE(progress.Create(nullptr));
    EXPECT_EQ(progress.Scale(), k150);
    progress.Destroy();
}

// A window standing in for the game host: the DPI the frame tells it.
LPARAM g_toldDpi = 0;
LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == frame::WM_GAMEWND_RELAYOUT)
        g_toldDpi = lParam;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(SystemScale, TheFrameAndItsStripOpenAtTheScale)
{
    frame::LauncherFrame frame(kGameUrl, frame::FrameSeams{[] {}, [](fw::Thread&, HWND) { return false; },
                                                           StartSuspended});
    RunFrame(frame, [](HWND hwnd) {
        Command(hwnd, IDC_FRAME_RESTORE);
        RECT client{};
        ::GetClientRect(hwnd, &client);
        // The close button: 28 × 26 units, 3 below the top, at the right edge.
        RECT close = ScreenRect(::GetDlgItem(hwnd, IDC_FRAME_CLOSE));
        ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&close), 2);
        EXPECT_TRUE(SameRect(close, RECT{client.right - k150.Px(28), k150.Px(3), client.right, k150.Px(29)}));

        HWND host = CreateTestWindow(L"OrvaneScaleTestHost", WS_CHILD | WS_VISIBLE, RECT{0, 45, 200, 145}, hwnd,
                                     HostProc, L"host");
        ASSERT_TRUE(host);
        ::SendMessageW(hwnd, frame::WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(host), 0);
        EXPECT_EQ(g_toldDpi, 144) << "the host hears the frame's DPI with its re-fit";

        MINMAXINFO info{};
        ::SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, k150.Px(400));

        ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpUntil([] { return false; }, 300);
        SavePng(CaptureClient(hwnd), OutputFolder() + L"\\frame-system-150.png");
        ::DestroyWindow(host);
    });
}

} // namespace
