// The launcher frame with the real game host: a frame given its game URL starts
// its host as it does for a player (this test program, started as the host,
// hands the same switches on to Orvane.exe). The game page must show inside the
// frame below the strip, cover the strip in full screen, follow the frame's
// states and end with the frame, in either form of the host.
// Winsock must come before windows.h.
#include "LoopbackServer.h"

#include "FrameDriver.h"
#include "frame/FrameHotKeys.h"
#include "frame/GameHostEmbedding.h"
#include "frame/GameHostProtocol.h"
#include "frame/LauncherFrame.h"
#include "frame/TrayIcon.h"
#include "browser/BrowserContainer.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include "GameHostTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include <atomic>
#include <functional>
#include <memory>

using namespace testing_support;

namespace {

bool MakeForeground(HWND hwnd)
{
    return PumpUntil([&] {
        ::SetForegroundWindow(hwnd);
        return ::GetForegroundWindow() == hwnd;
    });
}

// In the popup form the host is Orvane.exe; in the child form it is this test
// program running the host's own code, and only geometry and messages are
// checked (Wine draws no child window of another process).
class LauncherHostInEachForm : public testing::TestWithParam<frame::HostEmbedding> {
protected:
    void SetUp() override
    {
        if (Child())
            m_childForm = std::make_unique<ChildHostForm>();
    }
    void TearDown() override { m_childForm.reset(); }
    bool Child() const { return GetParam() == frame::HostEmbedding::Child; }

    // The host over the frame's page area, in the form this run asked for.
    bool HostInPageArea(HWND host, HWND frame, bool fullScreen) const
    {
        return testing_support::HostInPageArea(host, frame, fullScreen, GetParam());
    }

    std::unique_ptr<ChildHostForm> m_childForm;
};

std::string FormName(const testing::TestParamInfo<frame::HostEmbedding>& info) { return HostFormName(info.param); }

INSTANTIATE_TEST_SUITE_P(Forms, LauncherHostInEachForm,
                         testing::Values(frame::HostEmbedding::OwnedPopup, frame::HostEmbedding::Child), FormName);

TEST_P(LauncherHostInEachForm, FrameShowsTheGamePageBelowItsStripAndEndsItsHostOnExit)
{
    LoopbackServer server;
    ASSERT_TRUE(server.Listening());
    server.SetPage("/play_gamecode", "<html><body><p>Orvane game page, served for the launcher test.</p>"
                                     "<p>The stand-in browser paints this text.</p></body></html>");
    RememberOrvaneForForwarding();
    frame::LauncherFrame frame(server.Url(L"/play_gamecode?sid=7&svname%3D1%E5%8C%BA/x"),
                               frame::FrameSeams{[] {}, [](fw::Thread&, HWND) { return false; }, {}, {}, GetParam()});
    bool finished = false;

    RunFrame(frame, [&](HWND hwnd) {
        const Clock::time_point shown = Clock::now();
        HWND host = nullptr;
        // The host window shows once it has attached itself to the frame.
        ASSERT_TRUE(PumpUntil([&] { return (host = GameHostOver(hwnd)) != nullptr && ::IsWindowVisible(host); }, 30000))
            << "no host attached";
        Settle(hwnd);
        std::printf("launcher: frame shown to host window %.0f ms (through the forwarding copy of the test)\n",
                    MillisecondsSince(shown));
        HostProcess hostProcess;
        ASSERT_TRUE(hostProcess.Open(host));
        EXPECT_EQ(::IsChild(hwnd, host) != FALSE, Child()) << "the form asked for";
        EXPECT_TRUE(PumpUntil([&] { return PageText(host).find(L"Orvane game page") != std::wstring::npos; }, 20000));

        // Maximised to the work area: the page below the strip.
        EXPECT_TRUE(HostInPageArea(host, hwnd, false));
        EXPECT_TRUE(::IsWindowVisible(host));
        // The page is drawn below the strip (a point right of its text lines).
        RECT client{};
        ::GetClientRect(hwnd, &client);
        const int right = static_cast<int>(client.right) - 300;
        if (!Child()) {
            EXPECT_TRUE(ShowsPage(hwnd, right, 200)) << "the page is not drawn inside the frame";
            PumpMessages(300);
            SavePng(CaptureScreen(ScreenRect(hwnd)), OutputFolder() + L"\\launcher-game-page.png");
        }

        // Only the window that really is the frame's host is taken: an ATTACH
        // naming a window of another parent changes nothing, and the real host
        // still follows the frame.
        const RECT strangerRect{10, 10, 110, 60};
        TestWindow stranger(L"STATIC", WS_POPUP, strangerRect);
        EXPECT_EQ(::SendMessageW(hwnd, frame::WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(stranger.get()), 0), 0);

        // F11 while the player is in the game page covers the strip; the page follows.
        // (A child host is part of the frame, which is then the foreground window.)
        ASSERT_TRUE(MakeForeground(Child() ? hwnd : host));
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kFullScreenHotKey, 0);
        EXPECT_TRUE(InFullScreen(hwnd));
        EXPECT_TRUE(HostInPageArea(host, hwnd, true));
        EXPECT_TRUE(SameRect(ScreenRect(stranger.get()), strangerRect)) << "the stranger was not laid out";
        if (!Child()) {
            EXPECT_TRUE(ShowsPage(hwnd, right, 10)) << "the page covers the strip";
            PumpMessages(300);
            SavePng(CaptureScreen(ScreenRect(hwnd)), OutputFolder() + L"\\launcher-game-page-fullscreen.png");
        }

        // F11 again restores the strip.
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kFullScreenHotKey, 0);
        EXPECT_FALSE(InFullScreen(hwnd));
        EXPECT_TRUE(HostInPageArea(host, hwnd, false));
        if (!Child()) {
            EXPECT_TRUE(ShowsPage(hwnd, right, 200));
        }
        // Another window in front: F11 does nothing.
        HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr,
                                       nullptr, nullptr, nullptr);
        EXPECT_TRUE(MakeForeground(other));
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kFullScreenHotKey, 0);
        EXPECT_FALSE(InFullScreen(hwnd));
        ::DestroyWindow(other);

        // The normal state, then a move: the page stays over the client area.
        Command(hwnd, IDC_FRAME_RESTORE);
        EXPECT_TRUE(HostInPageArea(host, hwnd, false));
        const RECT before = ScreenRect(hwnd);
        ::SetWindowPos(hwnd, nullptr, before.left + 37, before.top + 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Settle(hwnd);
        EXPECT_TRUE(HostInPageArea(host, hwnd, false)) << "after a move of the frame";

        // The boss key hides the page with the frame; the tray brings both back.
        Command(hwnd, IDC_FRAME_BOSSKEY);
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(host); }, 5000));
        ::SendMessageW(hwnd, frame::WM_TRAYICON_NOTIFY, 0, WM_LBUTTONDOWN);
        EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(host) != FALSE; }, 5000));
        EXPECT_TRUE(HostInPageArea(host, hwnd, false));

        // Minimised and back.
        Command(hwnd, IDC_FRAME_MINIMIZE);
        if (!Child()) {
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(host); }, 5000)) << "a popup host hides with the frame";
        }
        ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(host) != FALSE; }, 5000));
        EXPECT_TRUE(HostInPageArea(host, hwnd, false));

        // The exit question ends both processes.
        Command(hwnd, IDC_FRAME_CLOSE, false);
        ASSERT_TRUE(Answer(hwnd, IDOK));
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
        EXPECT_EQ(hostProcess.WaitForExit(10000), 0u) << "the host ends with the frame";
        finished = true;
    });
    EXPECT_TRUE(finished);
}

// A game page whose script hangs the host's window thread: a re-layout still comes
// back, and the exit and the server switch still finish and end the host's
// process. (The frame's changes of window state are left out: under Wine the host
// is a popup owned by the frame, and Wine itself keeps owned popups of another
// thread in step with their owner through a message it waits for.)
TEST(LauncherHost, AHungHostCannotHoldTheFrame)
{
    const struct {
        const char* name;
        int button;
        int launchers;
    } cases[] = {
        {"exit", IDC_FRAME_CLOSE, 0},
        {"server switch", IDC_FRAME_SERVER, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> launchers{0};
        frame::LauncherFrame frame(std::wstring(L"http://127.0.0.1/game") + kHungHostPage,
                                   frame::FrameSeams{[&launchers] { ++launchers; }, [](fw::Thread&, HWND) { return false; }, {}});
        bool ended = false;
        RunFrame(frame, [&](HWND hwnd) {
            HWND host = nullptr;
            ASSERT_TRUE(PumpUntil([&] { return (host = GameHostOver(hwnd)) != nullptr; }, 30000)) << "no host";
            HostProcess hostProcess;
            ASSERT_TRUE(hostProcess.Open(host));
            Settle(hwnd);

            // A re-layout the host never takes comes back.
            ::SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, 0);

            Command(hwnd, c.button, false);
            ASSERT_TRUE(Answer(hwnd, IDOK));
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }, 15000)) << "the frame ended";
            EXPECT_NE(hostProcess.WaitForExit(15000), HostProcess::kStillRunning) << "the host was ended";
            ended = true;
        });
        EXPECT_TRUE(ended);
        EXPECT_EQ(launchers, c.launchers);
    }
}

} // namespace
