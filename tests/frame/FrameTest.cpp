// The launcher frame as a real window in the virtual display, driven as the
// player does (see FrameDriver.h) and judged by what it shows. The frame gets a
// fixed game URL; the game host it starts is this program again, which answers
// "-frameWnd=" by ending at once. The frame's outside effects are the test's: a
// new launcher is counted, and the cleaning worker reports through the test.
#include "FrameDriver.h"

#include "client/Settings.h"
#include "frame/CacheClean.h"
#include "frame/FrameHotKeys.h"
#include "frame/GameHostProtocol.h"
#include "frame/LauncherFrame.h"
#include "frame/TrayIcon.h"
#include "framework/Dpi.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"
#include "ui/PngResource.h"
#include "ui/SkinnedWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace testing_support;

namespace {

constexpr wchar_t kGameUrl[] = L"http://127.0.0.1:18690/play_gamecode?sid=1&svname%3D1%E5%8C%BA/x";

RECT WorkArea()
{
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

RECT WindowRectOf(HWND hwnd)
{
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    return rc;
}

// Waits on the driver thread for `done`. The driver's own windows (a stand-in
// game host) keep getting their messages meanwhile.
bool WaitFor(const std::function<bool()>& done, DWORD limitMs = 10000) { return PumpUntil(done, limitMs); }

// Brings `hwnd` to the front.
bool MakeForeground(HWND hwnd)
{
    return WaitFor([&] {
        ::SetForegroundWindow(hwnd);
        return ::GetForegroundWindow() == hwnd;
    });
}

// Whether another program holds the hotkey: this thread cannot register it. A
// registration that succeeds is given back at once.
bool HeldElsewhere(UINT modifiers, UINT key)
{
    constexpr int kProbe = 77;
    if (!::RegisterHotKey(nullptr, kProbe, modifiers, key))
        return true;
    ::UnregisterHotKey(nullptr, kProbe);
    return false;
}

// The launchers a server switch started.
std::atomic<int> g_launchersStarted{0};

// The seams of a test frame: a new launcher is only counted; the cleaning worker
// is the real one, or none that starts; the game host's process never attaches
// (a test attaches a window of its own).
frame::FrameSeams TestSeams(bool workerStarts = true)
{
    return {[] { ++g_launchersStarted; },
            [workerStarts](fw::Thread& worker, HWND frame) {
                return workerStarts && frame::StartCacheCleanThread(worker, frame);
            },
            StartSuspended};
}

// Runs a frame for kGameUrl with the test's seams.
void RunTestFrame(const std::function<void(HWND)>& script, frame::FrameSeams seams = TestSeams())
{
    g_launchersStarted = 0;
    frame::LauncherFrame frame(kGameUrl, std::move(seams));
    RunFrame(frame, script);
}

// The tray icon the frame `hwnd` added, probed without changing it.
bool HasTrayIcon(HWND hwnd)
{
    NOTIFYICONDATAW probe{};
    probe.cbSize = sizeof(probe);
    probe.hWnd = hwnd;
    probe.uID = 0;
    return ::Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
}

// The frame's cover panel: the dialog it owns that asks nothing.
HWND CoverOf(HWND frame)
{
    return FindOwnedWindow(frame, [](HWND hwnd) { return ClassOf(hwnd) == L"#32770" && !::GetDlgItem(hwnd, IDOK); });
}

// A window standing in for the game host's dialog: it records the protocol
// messages it receives.
struct HostMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<HostMessage> g_hostMessages;

LRESULT CALLBACK RecordingHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == frame::WM_GAMEWND_RELAYOUT || message == frame::WM_GAMEWND_RELOAD || message == WM_CLOSE)
        g_hostMessages.push_back({message, wParam, lParam});
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateRecordingHost(HWND parent, DWORD style)
{
    return CreateTestWindow(L"OrvaneTestHost", style, RECT{0, 30, 200, 130}, parent, RecordingHostProc, L"host");
}

bool HostGot(UINT message, WPARAM wParam)
{
    for (const HostMessage& m : g_hostMessages)
        if (m.message == message && m.wParam == wParam)
            return true;
    return false;
}

// The question box the frame opened (a dialog of the UI thread owned by the frame).
HWND FindQuestion(HWND frame)
{
    HWND found = nullptr;
    WaitFor([&] { return (found = FindOwnedQuestionBox(frame)) != nullptr; });
    return found;
}

// The strip's label area, from x 203 on, as the screen shows it.
Capture StripLabel(HWND frame)
{
    const POINT strip = ScreenPoint(frame, 203, 0);
    return CaptureScreen(RECT{strip.x, strip.y, strip.x + 240, strip.y + ui::kTitleStripHeight});
}

void WriteHotKeySettings(const wchar_t* bossKey, const wchar_t* fullScreen)
{
    EnsureClientResFolder();
    client::WriteSystemSetting(L"Setting", L"screentoggle", bossKey);
    client::WriteSystemSetting(L"Setting", L"fullscreen", fullScreen);
}

class Frame : public testing::Test {
protected:
    void SetUp() override { WriteHotKeySettings(L"F10", L"F11"); }
    void TearDown() override { ::DeleteFileW(client::GetSystemSetPath().c_str()); }
};

TEST_F(Frame, StartsOnTheWorkAreaAndMovesThroughItsStates)
{
    RunTestFrame([](HWND hwnd) {
        const RECT work = WorkArea();
        RECT rc = WindowRectOf(hwnd);
        EXPECT_EQ(rc.left, work.left);
        EXPECT_EQ(rc.top, work.top);
        EXPECT_EQ(rc.right - rc.left, work.right - work.left);
        EXPECT_EQ(rc.bottom - rc.top, work.bottom - work.top);
        EXPECT_TRUE(Visible(hwnd, IDC_FRAME_RESTORE));
        EXPECT_FALSE(Visible(hwnd, IDC_FRAME_MAXIMIZE));
        EXPECT_TRUE(InWorkArea(hwnd));
        // The server's name from the game URL, in the strip.
        EXPECT_TRUE(WaitFor([&] { return DifferentPixels(StripLabel(hwnd), ExpectedStripLabel(L"[ 1区 ]")) == 0; }));

        // Restore: 1000 × 700, centred.
        Command(hwnd, IDC_FRAME_RESTORE);
        rc = WindowRectOf(hwnd);
        EXPECT_EQ(rc.right - rc.left, 1000);
        EXPECT_EQ(rc.bottom - rc.top, 700);
        EXPECT_EQ(rc.left, work.left + (work.right - work.left - 1000) / 2);
        EXPECT_EQ(rc.top, work.top + (work.bottom - work.top - 700) / 2);
        EXPECT_FALSE(Visible(hwnd, IDC_FRAME_RESTORE));
        EXPECT_TRUE(Visible(hwnd, IDC_FRAME_MAXIMIZE));
        EXPECT_TRUE(InNormalState(hwnd));

        // A double click toggles back to the work area, and again to normal.
        ::SendMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 10));
        rc = WindowRectOf(hwnd);
        EXPECT_EQ(rc.right - rc.left, work.right - work.left);
        EXPECT_TRUE(InWorkArea(hwnd));
        ::SendMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 10));
        EXPECT_EQ(WindowRectOf(hwnd).right - WindowRectOf(hwnd).left, 1000);

        // Full screen covers the screen and hides the nine buttons.
        Command(hwnd, IDC_FRAME_FULLSCREEN);
        rc = WindowRectOf(hwnd);
        EXPECT_EQ(rc.left, 0);
        EXPECT_EQ(rc.top, 0);
        EXPECT_EQ(rc.right, ::GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(rc.bottom, ::GetSystemMetrics(SM_CYSCREEN));
        for (int id : {IDC_FRAME_CLOSE, IDC_FRAME_MAXIMIZE, IDC_FRAME_RESTORE, IDC_FRAME_MINIMIZE, IDC_FRAME_SERVER,
                       IDC_FRAME_BOSSKEY, IDC_FRAME_FULLSCREEN, IDC_FRAME_REFRESH, IDC_FRAME_CLEANCACHE})
            EXPECT_FALSE(Visible(hwnd, id)) << id;

        // Enter and Escape change nothing.
        PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0);
        ::Sleep(200);
        EXPECT_TRUE(InFullScreen(hwnd));
        EXPECT_TRUE(::IsWindow(hwnd));

        // WM_CLOSE's default handling (IDCANCEL) leaves full screen for the work area.
        // (the dialog manager posts that command, so the driver waits for it).
        ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitFor([&] { return Visible(hwnd, IDC_FRAME_CLOSE); }));
        Settle(hwnd);
        EXPECT_FALSE(InFullScreen(hwnd));
        rc = WindowRectOf(hwnd);
        EXPECT_EQ(rc.right - rc.left, work.right - work.left);
        EXPECT_EQ(rc.bottom - rc.top, work.bottom - work.top);
        EXPECT_TRUE(Visible(hwnd, IDC_FRAME_RESTORE));
        EXPECT_TRUE(Visible(hwnd, IDC_FRAME_CLOSE));

        // The smallest tracking size.
        MINMAXINFO info{};
        ::SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, 400);
        EXPECT_EQ(info.ptMinTrackSize.y, 400);

        // Through every state the frame keeps no caption of the system's, a minimise
        // box for its taskbar button, and the application icon it was given once.
        const LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
        EXPECT_EQ(style & WS_CAPTION, 0);
        EXPECT_NE(style & WS_MINIMIZEBOX, 0);
        EXPECT_NE(::SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
    });
}

TEST_F(Frame, RestoreAfterTheMinimiseButtonReturnsToTheWorkArea)
{
    RunTestFrame([](HWND hwnd) {
        Command(hwnd, IDC_FRAME_MINIMIZE);
        EXPECT_TRUE(::IsIconic(hwnd));
        ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_TRUE(WaitFor([&] { return SameRect(WindowRectOf(hwnd), WorkArea()); }));
        Settle(hwnd);
        // The frame still counts as minimised by its button: the boss key brings it
        // back in its state instead of hiding it.
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kBossKeyHotKey, 0);
        EXPECT_TRUE(::IsWindowVisible(hwnd));
        EXPECT_TRUE(InWorkArea(hwnd));
    });
}

TEST_F(Frame, BossKeyHidesShowsAndRestoresAfterMinimise)
{
    RunTestFrame([](HWND hwnd) {
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kBossKeyHotKey, 0);
        EXPECT_FALSE(::IsWindowVisible(hwnd));
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kBossKeyHotKey, 0);
        EXPECT_TRUE(::IsWindowVisible(hwnd));

        // After the minimise button the boss key brings back the state it had.
        Command(hwnd, IDC_FRAME_RESTORE);
        Command(hwnd, IDC_FRAME_MINIMIZE);
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kBossKeyHotKey, 0);
        EXPECT_FALSE(::IsIconic(hwnd));
        EXPECT_TRUE(::IsWindowVisible(hwnd));
        EXPECT_EQ(WindowRectOf(hwnd).right - WindowRectOf(hwnd).left, 1000);
        EXPECT_EQ(::GetForegroundWindow(), hwnd);
        // That ended the minimise: the boss key hides and shows again.
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kBossKeyHotKey, 0);
        EXPECT_FALSE(::IsWindowVisible(hwnd));
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kBossKeyHotKey, 0);
        EXPECT_TRUE(::IsWindowVisible(hwnd));
    });
}

TEST_F(Frame, FullScreenHotKeyActsOnlyWhileTheFrameIsActive)
{
    RunTestFrame([](HWND hwnd) {
        ASSERT_TRUE(WaitFor([&] {
            ::SetForegroundWindow(hwnd);
            return ::GetForegroundWindow() == hwnd;
        }));
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kFullScreenHotKey, 0);
        EXPECT_TRUE(InFullScreen(hwnd));
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kFullScreenHotKey, 0);
        EXPECT_FALSE(InFullScreen(hwnd));
        EXPECT_TRUE(InWorkArea(hwnd));

        // Another window in front: the hotkey does nothing.
        HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr,
                                       nullptr, nullptr, nullptr);
        ASSERT_TRUE(WaitFor([&] {
            ::SetForegroundWindow(other);
            return ::GetForegroundWindow() == other;
        }));
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kFullScreenHotKey, 0);
        EXPECT_FALSE(InFullScreen(hwnd));
        ::DestroyWindow(other);
    });
}

TEST_F(Frame, HotKeysComeFromTheSettings)
{
    // The frame holds F10 and, while it is active, F11: another registration of them fails.
    RunTestFrame([](HWND hwnd) {
        ASSERT_TRUE(MakeForeground(hwnd));
        EXPECT_TRUE(WaitFor([] { return HeldElsewhere(0, VK_F10); }));
        EXPECT_TRUE(WaitFor([] { return HeldElsewhere(0, VK_F11); }));
    });
    // An empty boss-key text registers no boss key.
    WriteHotKeySettings(L"", L"Ctrl+Shift+F12");
    RunTestFrame([](HWND hwnd) {
        ASSERT_TRUE(MakeForeground(hwnd));
        EXPECT_FALSE(HeldElsewhere(0, VK_F10));
        EXPECT_TRUE(WaitFor([] { return HeldElsewhere(MOD_CONTROL | MOD_SHIFT, VK_F12); }));
    });
}

// A settings file without the two keys (an older client's) reads as "0" for both:
// neither takes the 0 key from other programs.
TEST_F(Frame, MissingHotKeySettingsTakeNoKey)
{
    ::DeleteFileW(client::GetSystemSetPath().c_str());
    client::WriteSystemSetting(L"Setting", L"other", L"1");
    RunTestFrame([](HWND hwnd) {
        ASSERT_TRUE(MakeForeground(hwnd));
        Settle(hwnd);
        EXPECT_FALSE(HeldElsewhere(0, '0'));
        EXPECT_FALSE(HeldElsewhere(0, VK_F10));
        EXPECT_FALSE(HeldElsewhere(0, VK_F11));
    });
}

// The full-screen key is the frame's only while the player is in the frame: other
// programs get it otherwise, and it works again once the frame is back in front.
TEST_F(Frame, FullScreenKeyIsHeldOnlyWhileTheFrameIsActive)
{
    RunTestFrame([](HWND hwnd) {
        ASSERT_TRUE(MakeForeground(hwnd));
        EXPECT_TRUE(WaitFor([] { return HeldElsewhere(0, VK_F11); }));

        HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr,
                                       nullptr, nullptr, nullptr);
        ASSERT_TRUE(MakeForeground(other));
        EXPECT_TRUE(WaitFor([] { return !HeldElsewhere(0, VK_F11); })) << "F11 is free for other programs";
        // The boss key stays the frame's.
        EXPECT_TRUE(HeldElsewhere(0, VK_F10));

        ASSERT_TRUE(MakeForeground(hwnd));
        EXPECT_TRUE(WaitFor([] { return HeldElsewhere(0, VK_F11); })) << "F11 is the frame's again";
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kFullScreenHotKey, 0);
        EXPECT_TRUE(InFullScreen(hwnd));
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kFullScreenHotKey, 0);
        EXPECT_TRUE(InWorkArea(hwnd));
        ::DestroyWindow(other);
    });
}

TEST_F(Frame, CloseQuestionCancelKeepsEverythingAndOkEndsTheFrame)
{
    RunTestFrame([](HWND hwnd) {
        Command(hwnd, IDC_FRAME_CLOSE, false);
        ASSERT_TRUE(Answer(hwnd, IDCANCEL));
        EXPECT_TRUE(WaitFor([&] { return !FindOwnedQuestionBox(hwnd); }));
        Settle(hwnd);
        EXPECT_TRUE(::IsWindowVisible(hwnd));
        EXPECT_TRUE(HasTrayIcon(hwnd)) << "the tray icon is still there";

        Command(hwnd, IDC_FRAME_CLOSE, false);
        ASSERT_TRUE(Answer(hwnd, IDOK));
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hwnd); }));
        EXPECT_FALSE(HasTrayIcon(hwnd)) << "the tray icon is gone";
    });
}

TEST_F(Frame, TalksToTheGameHostThatAttachedItself)
{
    RunTestFrame([](HWND hwnd) {
        // A window that is not inside the frame cannot claim to be the host.
        HWND stranger = CreateRecordingHost(nullptr, WS_POPUP);
        ::SendMessageW(hwnd, frame::WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(stranger), 0);
        g_hostMessages.clear();
        Command(hwnd, IDC_FRAME_REFRESH);
        Command(hwnd, IDC_FRAME_RESTORE);
        WaitFor([] { return false; }, 200);
        EXPECT_TRUE(g_hostMessages.empty());
        ::DestroyWindow(stranger);

        HWND host = CreateRecordingHost(hwnd, WS_CHILD | WS_VISIBLE);
        ASSERT_TRUE(host);
        EXPECT_EQ(::SendMessageW(hwnd, frame::WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(host), 0), 0);
        g_hostMessages.clear();
        Command(hwnd, IDC_FRAME_MAXIMIZE);
        EXPECT_TRUE(HostGot(frame::WM_GAMEWND_RELAYOUT, 0));
        Command(hwnd, IDC_FRAME_FULLSCREEN);
        EXPECT_TRUE(HostGot(frame::WM_GAMEWND_RELAYOUT, 1));
        EXPECT_EQ(g_hostMessages.back().wParam, 1u) << "the last layout covers the whole client area";
        Command(hwnd, IDC_FRAME_REFRESH);
        EXPECT_TRUE(WaitFor([] { return HostGot(frame::WM_GAMEWND_RELOAD, 0); }));

        // Exit closes the host before the frame ends.
        Command(hwnd, IDC_FRAME_CLOSE, false);
        ASSERT_TRUE(Answer(hwnd, IDOK));
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hwnd); }));
        EXPECT_TRUE(HostGot(WM_CLOSE, 0));
    });
}

TEST_F(Frame, TrayIconShowsTheFrameAndComesBackAfterExplorerRestarts)
{
    RunTestFrame([](HWND hwnd) {
        Command(hwnd, IDC_FRAME_BOSSKEY);
        EXPECT_FALSE(::IsWindowVisible(hwnd));
        // The dialog's own messages are no tray events.
        ::SendMessageW(hwnd, DM_SETDEFID, 0, WM_LBUTTONDOWN);
        EXPECT_FALSE(::IsWindowVisible(hwnd));
        ::SendMessageW(hwnd, frame::WM_TRAYICON_NOTIFY, 0, WM_LBUTTONDOWN);
        EXPECT_TRUE(::IsWindowVisible(hwnd));
        Command(hwnd, ID_MENU_TOGGLE);
        EXPECT_FALSE(::IsWindowVisible(hwnd));
        Command(hwnd, ID_MENU_TOGGLE);
        EXPECT_TRUE(::IsWindowVisible(hwnd));

        NOTIFYICONDATAW probe{};
        probe.cbSize = sizeof(probe);
        probe.hWnd = hwnd;
        ASSERT_TRUE(::Shell_NotifyIconW(NIM_DELETE, &probe));
        EXPECT_FALSE(HasTrayIcon(hwnd));
        ::SendMessageW(hwnd, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
        EXPECT_TRUE(HasTrayIcon(hwnd)) << "the icon is added again";
    });
}

// The title strip of a 1000-pixel-wide client: left piece over 0–202, the middle
// tiled, the right piece over 909–999, the server name from x 208.
TEST_F(Frame, TitleStripIsDrawnFromItsThreePieces)
{
    RunTestFrame([](HWND hwnd) {
        Command(hwnd, IDC_FRAME_RESTORE);
        ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ::Sleep(200);
        const Capture shot = CaptureClient(hwnd);
        SavePng(shot, OutputFolder() + L"\\frame-normal.png");
        ASSERT_EQ(shot.width, 1000);

        const Capture left = CapturePng(IDB_FRAME_TITLE_LEFT), middle = CapturePng(IDB_FRAME_TITLE_MIDDLE),
                      right = CapturePng(IDB_FRAME_TITLE_RIGHT);
        ASSERT_EQ(left.width, 203);
        ASSERT_EQ(right.width, 91);
        // Row 1 lies above every button.
        for (int x : {0, 100, 202})
            EXPECT_TRUE(SameColour(shot.At(x, 1), left.At(x, 1))) << x;
        for (int x : {203, 400, 908})
            EXPECT_TRUE(SameColour(shot.At(x, 1), middle.At(0, 1))) << x;
        for (int x : {909, 950, 999})
            EXPECT_TRUE(SameColour(shot.At(x, 1), right.At(x - 909, 1))) << x;

        // The server name is written from x 208: pixels there differ from the bare strip,
        // and nothing before it does.
        int firstText = -1;
        for (int x = 203; x < 400 && firstText < 0; ++x)
            for (int y = 4; y < 26; ++y)
                if (!SameColour(shot.At(x, y), middle.At(0, y), 24)) {
                    firstText = x;
                    break;
                }
        EXPECT_GE(firstText, 208);
        EXPECT_LE(firstText, 214);
        EXPECT_EQ(DifferentPixels(StripLabel(hwnd), ExpectedStripLabel(L"[ 1区 ]")), 0);

        // In full screen the strip is not drawn: a sentinel colour put where it was
        // stays through a repaint.
        Command(hwnd, IDC_FRAME_FULLSCREEN);
        {
            HDC dc = ::GetDC(hwnd);
            const RECT strip{0, 0, 1000, ui::kTitleStripHeight};
            HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
            ::FillRect(dc, &strip, magenta);
            ::DeleteObject(magenta);
            ::ReleaseDC(hwnd, dc);
        }
        ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        ::Sleep(200);
        const Capture full = CaptureClient(hwnd);
        for (int x : {100, 500, 950})
            EXPECT_EQ(full.At(x, 1), 0xFF00FFu) << x;
        Command(hwnd, IDC_FRAME_FULLSCREEN);
        ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitFor([&] { return Visible(hwnd, IDC_FRAME_CLOSE); }));
        Settle(hwnd);
        ::Sleep(200);
        SavePng(CaptureClient(hwnd), OutputFolder() + L"\\frame-maximised.png");
    });
}

// The nine buttons of the strip, in the order of the frame's template.
constexpr int kStripButtons[] = {IDC_FRAME_CLOSE,      IDC_FRAME_MAXIMIZE, IDC_FRAME_RESTORE,
                                 IDC_FRAME_MINIMIZE,   IDC_FRAME_SERVER,   IDC_FRAME_BOSSKEY,
                                 IDC_FRAME_FULLSCREEN, IDC_FRAME_REFRESH,  IDC_FRAME_CLEANCACHE};

// A button's rectangle in the frame's client area.
RECT ButtonRect(HWND frame, int id)
{
    RECT rc = WindowRectOf(::GetDlgItem(frame, id));
    ::MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A move to a monitor of another scale. Wine gives every monitor one DPI and never
// sends WM_DPICHANGED, so the test sends it as Windows does (the new DPI, the
// rectangle the system suggests); the frame must take the DPI from the message.
// Each button keeps its place from the right edge and its size, scaled; the host
// hears the new DPI with its re-fit; the strip is drawn at the new scale.
TEST_F(Frame, FollowsADpiChange)
{
    RunTestFrame([](HWND hwnd) {
        Command(hwnd, IDC_FRAME_RESTORE);
        HWND host = CreateRecordingHost(hwnd, WS_CHILD | WS_VISIBLE);
        ASSERT_TRUE(host);
        ASSERT_EQ(::SendMessageW(hwnd, frame::WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(host), 0), 0);

        // The buttons at 100 %, from the client area's right edge.
        const RECT client96 = [&] { RECT rc{}; ::GetClientRect(hwnd, &rc); return rc; }();
        RECT at96[std::size(kStripButtons)];
        for (size_t i = 0; i < std::size(kStripButtons); ++i)
            at96[i] = ButtonRect(hwnd, kStripButtons[i]);

        struct Case {
            UINT dpi;
            const wchar_t* screenshot;
        };
        const Case cases[] = {{144, L"frame-150.png"}, {192, L"frame-200.png"}, {96, nullptr}};
        const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.dpi);
            const fw::Scale scale(c.dpi);
            // The virtual screen is small: the suggested frame is cut to it.
            const RECT suggested{20, 10, std::min<LONG>(20 + scale.Px(1000), screen.right),
                                 std::min<LONG>(10 + scale.Px(700), screen.bottom)};
            g_hostMessages.clear();
            ::SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
            EXPECT_TRUE(SameRect(WindowRectOf(hwnd), suggested));

            RECT client{};
            ::GetClientRect(hwnd, &client);
            for (size_t i = 0; i < std::size(kStripButtons); ++i) {
                SCOPED_TRACE(kStripButtons[i]);
                const RECT& was = at96[i];
                const RECT now = ButtonRect(hwnd, kStripButtons[i]);
                EXPECT_EQ(client.right - now.left, scale.Px(static_cast<int>(client96.right - was.left)));
                EXPECT_EQ(client.right - now.right, scale.Px(static_cast<int>(client96.right - was.right)));
                EXPECT_EQ(now.top, scale.Px(static_cast<int>(was.top)));
                EXPECT_EQ(now.bottom, scale.Px(static_cast<int>(was.bottom)));
                // No button comes over another that it was not over at 100 %.
                for (size_t j = 0; j < i; ++j) {
                    if (!Overlap(at96[i], at96[j])) {
                        EXPECT_FALSE(Overlap(now, ButtonRect(hwnd, kStripButtons[j]))) << kStripButtons[j];
                    }
                }
            }
            ASSERT_FALSE(g_hostMessages.empty());
            EXPECT_EQ(g_hostMessages.back().message, frame::WM_GAMEWND_RELAYOUT);
            EXPECT_EQ(g_hostMessages.back().lParam, static_cast<LPARAM>(c.dpi)) << "the host hears the frame's DPI";

            MINMAXINFO info{};
            ::SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
            EXPECT_EQ(info.ptMinTrackSize.x, scale.Px(400));

            // The server's name is drawn at the new scale: its label's ink starts
            // after the left piece (203 units) and the gap (5 units), scaled.
            WaitFor([] { return false; }, 300);
            const Capture shot = CaptureClient(hwnd);
            if (c.screenshot)
                SavePng(shot, OutputFolder() + L"\\" + c.screenshot);
            const Capture middle = CapturePng(IDB_FRAME_TITLE_MIDDLE);
            int firstText = -1;
            const int labelFrom = scale.Px(203);
            for (int x = labelFrom; x < labelFrom + scale.Px(200) && firstText < 0; ++x)
                for (int y = scale.Px(4); y < scale.Px(26); ++y)
                    if (!SameColour(shot.At(x, y), middle.At(0, std::min(scale.Units(y), middle.height - 1)), 40)) {
                        firstText = x;
                        break;
                    }
            EXPECT_GE(firstText, labelFrom + scale.Px(5));
            EXPECT_LE(firstText, labelFrom + scale.Px(11));
        }
        ::DestroyWindow(host);
    });
}

// The cover panel around the worker's report, seen by a window of the driver
// thread that the worker reports to and that hands the report on to the frame.
struct CleaningReports {
    HWND frame = nullptr;
    std::atomic<int> done{0};
    std::atomic<bool> coverShownAtDone{false};
    std::atomic<bool> coverHiddenAfterDone{false};
};
CleaningReports g_cleaning;

LRESULT CALLBACK CleaningRelayProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == frame::ID_CACHE_CLEAN_DONE) {
        const HWND cover = CoverOf(g_cleaning.frame);
        g_cleaning.coverShownAtDone = ::IsWindowVisible(cover) != FALSE;
        ::SendMessageW(g_cleaning.frame, WM_COMMAND, wParam, lParam);
        g_cleaning.coverHiddenAfterDone = !::IsWindowVisible(cover);
        ++g_cleaning.done;
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(Frame, CacheCleaningShowsTheCoverUntilTheWorkerIsDone)
{
    // The relay lives on the driver thread, which pumps while it waits.
    HWND relay = nullptr;
    frame::FrameSeams seams = TestSeams();
    seams.startCacheCleaner = [&relay](fw::Thread& worker, HWND) {
        return frame::StartCacheCleanThread(worker, relay);
    };
    RunTestFrame(
        [&](HWND hwnd) {
            g_cleaning.frame = hwnd;
            relay = CreateTestWindow(L"OrvaneCleaningRelay", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, CleaningRelayProc,
                                     L"relay");
            ASSERT_TRUE(relay);
            HWND cover = CoverOf(hwnd);
            ASSERT_TRUE(cover);
            EXPECT_FALSE(::IsWindowVisible(cover));
            Command(hwnd, IDC_FRAME_CLEANCACHE, false);
            ASSERT_TRUE(WaitFor([&] { return g_cleaning.done == 1; }, 30000));
            EXPECT_TRUE(g_cleaning.coverShownAtDone);
            EXPECT_TRUE(g_cleaning.coverHiddenAfterDone);
            EXPECT_EQ(WindowRectOf(cover).right - WindowRectOf(cover).left,
                      WindowRectOf(hwnd).right - WindowRectOf(hwnd).left);

            // The tray menu's item does the same.
            Command(hwnd, ID_MENU_CLEAN_CACHE, false);
            EXPECT_TRUE(WaitFor([&] { return g_cleaning.done == 2; }, 30000));
            EXPECT_FALSE(::IsWindowVisible(cover));

            // A screenshot of the cover over the frame, shown by hand (a cleaning run is too short to catch).
            const RECT rc = WindowRectOf(hwnd);
            ::SetWindowPos(cover, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER);
            ::ShowWindow(cover, SW_SHOW);
            ::Sleep(400);
            SavePng(CaptureScreen(rc), OutputFolder() + L"\\frame-cover.png");
            ::ShowWindow(cover, SW_HIDE);
        },
        std::move(seams));
    ::DestroyWindow(relay);
}

TEST_F(Frame, ACleaningWorkerThatCannotStartLeavesNoCover)
{
    RunTestFrame(
        [](HWND hwnd) {
            Command(hwnd, IDC_FRAME_CLEANCACHE);
            EXPECT_FALSE(::IsWindowVisible(CoverOf(hwnd)));
            EXPECT_TRUE(::IsWindowEnabled(hwnd));
        },
        TestSeams(false));
}

// The close ways and the server choice: each asks first, and only OK acts.
// The key data of F4 pressed with Alt down: one press, F4's scan code, the Alt context bit.
constexpr LPARAM kAltF4KeyData = 0x203E0001;

TEST_F(Frame, CloseWaysAndTheServerChoiceAskFirst)
{
    struct Case {
        const char* name;
        std::function<void(HWND)> ask;
        bool newLauncher;
    };
    const Case cases[] = {
        {"system close command", [](HWND h) { ::PostMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
        // The key takes the usual route: the dialog manager hands it to the
        // default procedure, whose system close asks.
        {"Alt+F4", [](HWND h) { ::PostMessageW(h, WM_SYSKEYDOWN, VK_F4, kAltF4KeyData); }, false},
        {"tray menu exit", [](HWND h) { Command(h, ID_MENU_EXIT, false); }, false},
        {"server choice", [](HWND h) { Command(h, IDC_FRAME_SERVER, false); }, true},
    };
    for (const Case& c : cases) {
        RunTestFrame([&](HWND hwnd) {
            HWND host = CreateRecordingHost(hwnd, WS_CHILD | WS_VISIBLE);
            ASSERT_TRUE(host);
            ::SendMessageW(hwnd, frame::WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(host), 0);
            g_hostMessages.clear();

            c.ask(hwnd);
            const HWND box = FindQuestion(hwnd);
            ASSERT_TRUE(box) << c.name;
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            EXPECT_TRUE(WaitFor([&] { return !::IsWindow(box); })) << c.name;
            Settle(hwnd);
            EXPECT_TRUE(::IsWindowVisible(hwnd)) << c.name;
            EXPECT_FALSE(HostGot(WM_CLOSE, 0)) << c.name;
            EXPECT_EQ(g_launchersStarted, 0) << c.name;

            c.ask(hwnd);
            ASSERT_TRUE(Answer(hwnd, IDOK));
            EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hwnd); })) << c.name;
            EXPECT_TRUE(HostGot(WM_CLOSE, 0)) << c.name << ": the game host is closed first";
            EXPECT_EQ(g_launchersStarted, c.newLauncher ? 1 : 0) << c.name;
        });
    }
}

// The frames this thread creates, seen as they are created.
std::vector<HWND> g_createdDialogs;

LRESULT CALLBACK RecordCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND)
        g_createdDialogs.push_back(reinterpret_cast<HWND>(wParam));
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Without a game URL the frame ends from its initialisation, never shown, with no
// tray icon and without a loop of its own.
TEST_F(Frame, AFrameWithoutAGameEndsBeforeItShows)
{
    frame::LauncherFrame frame(L"", TestSeams());
    g_createdDialogs.clear();
    const HHOOK hook = ::SetWindowsHookExW(WH_CBT, RecordCreation, nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(hook);
    std::atomic<bool> shown{false};
    const HANDLE returned = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread watcher([&] {
        // A frame that stays is closed here, so a failure ends the test.
        if (::WaitForSingleObject(returned, 20000) == WAIT_OBJECT_0)
            return;
        shown = true;
        if (HWND hwnd = frame.Handle()) {
            Command(hwnd, IDC_FRAME_CLOSE, false);
            Answer(hwnd, IDOK);
        }
    });
    EXPECT_EQ(frame.DoModal(nullptr), 0);
    ::SetEvent(returned);
    watcher.join();
    ::UnhookWindowsHookEx(hook);
    ::CloseHandle(returned);
    EXPECT_FALSE(shown);
    ASSERT_FALSE(g_createdDialogs.empty()) << "the frame's window was created";
    for (HWND created : g_createdDialogs)
        EXPECT_FALSE(HasTrayIcon(created));
}

} // namespace
