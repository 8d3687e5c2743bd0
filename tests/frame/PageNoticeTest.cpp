// The page notice of the launcher frame: when no game host can be started, the
// page's area says so in the client's own look instead of staying empty, follows
// the frame's states, and the refresh (the strip's button, the tray menu's item,
// the notice's own button) starts the host again.
#include "FrameDriver.h"

#include "frame/GameHostEmbedding.h"
#include "frame/GameHostProtocol.h"
#include "frame/LauncherFrame.h"
#include "framework/Strings.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

using namespace testing_support;

namespace {

constexpr wchar_t kGameUrl[] = L"http://127.0.0.1:18690/play_gamecode?sid=1&svname%3D1%E5%8C%BA/x";

bool NoticeShown(HWND frame)
{
    const HWND notice = PageNoticeOf(frame);
    return notice && ::IsWindowVisible(notice);
}

// The notice lies over the frame's page area (below the strip, whose height
// follows `scale`, unless `fullScreen`).
bool NoticeOverPageArea(HWND frame, bool fullScreen, fw::Scale scale = {})
{
    const HWND notice = PageNoticeOf(frame);
    return notice && ::IsWindowVisible(notice) &&
           SameRect(ScreenRect(notice), frame::GameHostArea(frame, fullScreen, frame::HostEmbedding::OwnedPopup, scale));
}

// Starts of the host the frame asked for, each answered by `answer` (the start
// number from 1 on; true: a process started, one that never attaches).
struct CountedStarts {
    std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);
    frame::ProcessStart Seam(std::function<bool(int)> answer) const
    {
        return [count = count, answer = std::move(answer)](const std::wstring& line) {
            return answer(++*count) ? StartSuspended(line) : fw::ScopedHandle();
        };
    }
};

// A window in the game host's place, counting the reloads it is told.
std::atomic<int> g_reloads{0};
LRESULT CALLBACK CountingHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == frame::WM_GAMEWND_RELOAD)
        ++g_reloads;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

frame::FrameSeams SeamsWith(frame::ProcessStart startGameHost)
{
    return frame::FrameSeams{[] {}, [](fw::Thread&, HWND) { return false; }, std::move(startGameHost)};
}

TEST(PageNotice, AHostThatCannotStartIsToldInThePageArea)
{
    const std::wstring overTheLimit = std::wstring(L"http://127.0.0.1/play?k=") + std::wstring(32766, L'a');
    const struct {
        const char* name;
        std::wstring url;
        bool systemRefuses;
        int processStarts;  // how often the system was asked
    } cases[] = {
        {"a command line over the system's limit", overTheLimit, false, 0},
        {"an address that is not a web address", L"file:///C:/windows/win.ini", false, 0},
        {"the system refuses the process", kGameUrl, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountedStarts starts;
        frame::LauncherFrame frame(c.url, SeamsWith(starts.Seam([&c](int) { return !c.systemRefuses; })));
        RunFrame(frame, [&](HWND hwnd) {
            ASSERT_TRUE(PumpUntil([&] { return NoticeShown(hwnd); }, 10000)) << "no notice";
            EXPECT_EQ(TextOf(PageNoticeOf(hwnd)), fw::LoadResString(IDS_PAGE_NOT_STARTED));
            EXPECT_TRUE(NoticeOverPageArea(hwnd, false));
            EXPECT_EQ(*starts.count, c.processStarts);
        });
    }
}

TEST(PageNotice, FollowsTheFrameAndTheRefreshStartsTheHostAgain)
{
    // The first two starts fail; the third starts a process that never attaches
    // (the test attaches a window of its own as the host). The first answer waits
    // until the frame has shown and taken the activation: Wine can put a frame
    // whose window it is still bringing up on the screen over a popup raised
    // before, though the system's order of windows says otherwise.
    const fw::ScopedHandle frameSettled(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    CountedStarts starts;
    frame::LauncherFrame frame(kGameUrl, SeamsWith(starts.Seam([&](int start) {
                                   if (start == 1)
                                       ::WaitForSingleObject(frameSettled.get(), 10000);
                                   return start >= 3;
                               })));
    RunFrame(frame, [&](HWND hwnd) {
        Settle(hwnd);
        PumpUntil([&] { return ::GetForegroundWindow() == hwnd; }, 5000);
        PumpMessages(300);
        ::SetEvent(frameSettled.get());
        ASSERT_TRUE(PumpUntil([&] { return NoticeOverPageArea(hwnd, false); }, 10000)) << "no notice";
        const HWND notice = PageNoticeOf(hwnd);
        ASSERT_TRUE(WaitUntilDrawn(notice));
        // The strip stays as it was, the page's area is the notice's dark tint.
        RECT client{};
        ::GetClientRect(hwnd, &client);
        EXPECT_TRUE(PumpUntil([&] { return SameColour(ScreenColourAt(hwnd, 40, client.bottom - 40), 0x191919, 24); },
                              3000));
        PumpMessages(300);
        SavePng(CaptureScreen(ScreenRect(hwnd)), OutputFolder() + L"\\frame-page-not-started.png");

        // It covers the strip in full screen, goes with the frame and comes back with it.
        Command(hwnd, IDC_FRAME_FULLSCREEN);
        EXPECT_TRUE(PumpUntil([&] { return NoticeOverPageArea(hwnd, true); }));
        Command(hwnd, IDC_FRAME_RESTORE);
        EXPECT_TRUE(PumpUntil([&] { return NoticeOverPageArea(hwnd, false); }));
        const RECT before = ScreenRect(hwnd);
        ::SetWindowPos(hwnd, nullptr, before.left + 37, before.top + 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_TRUE(PumpUntil([&] { return NoticeOverPageArea(hwnd, false); })) << "after a move";
        Command(hwnd, IDC_FRAME_BOSSKEY);
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(notice); }));
        Command(hwnd, ID_MENU_TOGGLE);
        EXPECT_TRUE(PumpUntil([&] { return NoticeOverPageArea(hwnd, false); }));
        Command(hwnd, IDC_FRAME_MAXIMIZE);
        EXPECT_TRUE(PumpUntil([&] { return NoticeOverPageArea(hwnd, false); }));

        // The strip's refresh tries again; the second start fails too.
        ASSERT_EQ(*starts.count, 1);
        Command(hwnd, IDC_FRAME_REFRESH);
        EXPECT_TRUE(PumpUntil([&] { return *starts.count == 2 && NoticeShown(hwnd); }));

        // The notice's own button, clicked: the third start succeeds, the notice goes.
        // The click goes to the button itself: under load, Wine can leave the frame
        // it has just maximised over its popup on the screen, though the system's
        // order of windows says otherwise, and a click on the screen then meets the frame.
        const HWND reload = ::GetDlgItem(notice, IDC_PAGE_RELOAD);
        ASSERT_TRUE(reload && ::IsWindowVisible(reload));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(notice, IDC_PAGE_WAIT))) << "nothing to wait for";
        ::PostMessageW(reload, BM_CLICK, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return *starts.count == 3; }));
        PumpMessages(500);
        EXPECT_FALSE(NoticeShown(hwnd)) << "a started host takes the notice away";

        // A host that attaches shows the page; the tray's refresh reloads it then.
        g_reloads = 0;
        const HWND host = CreateTestWindow(L"OrvaneNoticeTestHost", WS_CHILD | WS_VISIBLE, RECT{0, 30, 200, 130}, hwnd,
                                           CountingHostProc, L"host");
        ASSERT_TRUE(host);
        EXPECT_EQ(::SendMessageW(hwnd, frame::WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(host), 0), 0);
        Command(hwnd, ID_MENU_REFRESH);
        EXPECT_TRUE(PumpUntil([] { return g_reloads == 1; }));
        EXPECT_EQ(*starts.count, 3) << "a shown page is reloaded, not started again";
        EXPECT_FALSE(NoticeShown(hwnd));
    });
}

// The notice over a frame that moved to a monitor of another scale (sent as
// Windows sends WM_DPICHANGED; Wine never does): it stays over the page's area
// below the strip's new height, and its button takes the scaled size.
TEST(PageNotice, FollowsTheFramesScale)
{
    CountedStarts starts;
    frame::LauncherFrame frame(kGameUrl, SeamsWith(starts.Seam([](int) { return false; })));
    RunFrame(frame, [&](HWND hwnd) {
        ASSERT_TRUE(PumpUntil([&] { return NoticeShown(hwnd); }, 10000)) << "no notice";
        Command(hwnd, IDC_FRAME_RESTORE);
        const HWND notice = PageNoticeOf(hwnd);
        struct Case {
            UINT dpi;
            const wchar_t* screenshot;
        };
        for (const Case& c : {Case{144, L"frame-page-not-started-150.png"}, Case{192, L"frame-page-not-started-200.png"},
                              Case{96, nullptr}}) {
            SCOPED_TRACE(c.dpi);
            const fw::Scale scale(c.dpi);
            const RECT suggested{10, 10, 10 + std::min(scale.Px(1000), 1580), 10 + std::min(scale.Px(700), 880)};
            ::SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
            EXPECT_TRUE(PumpUntil([&] { return NoticeOverPageArea(hwnd, false, scale); }));
            const RECT reload = ScreenRect(::GetDlgItem(notice, IDC_PAGE_RELOAD));
            EXPECT_EQ(reload.right - reload.left, scale.Px(110));
            EXPECT_EQ(reload.bottom - reload.top, scale.Px(30));
            // What the player sees in the page's area is the notice's tint.
            RECT client{};
            ::GetClientRect(hwnd, &client);
            EXPECT_TRUE(PumpUntil(
                [&] { return SameColour(ScreenColourAt(hwnd, scale.Px(40), client.bottom - scale.Px(40)), 0x191919, 24); },
                3000));
            if (c.screenshot) {
                ASSERT_TRUE(WaitUntilDrawn(notice));
                PumpMessages(400);
                SavePng(CaptureScreen(ScreenRect(hwnd)), OutputFolder() + L"\\" + c.screenshot);
            }
        }
    });
}

} // namespace
