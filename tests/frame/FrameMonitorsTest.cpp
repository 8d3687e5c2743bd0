// The launcher frame on two monitors: a real frame in a display of two screens
// side by side (see tests/wine-run --monitors), driven as the player does. The
// frame belongs to the monitor it stands on in every state; a frame whose
// monitor has gone comes back whole on the primary. The monitors' rectangles are
// asked of the system, so the checks hold for any layout with a second monitor.
#include "FrameDriver.h"

#include "client/Settings.h"
#include "frame/CacheClean.h"
#include "frame/FrameHotKeys.h"
#include "frame/LauncherFrame.h"
#include "frame/WindowStates.h"
#include "framework/Dpi.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

constexpr wchar_t kGameUrl[] = L"http://127.0.0.1:18690/play_gamecode?sid=1&svname%3D1%E5%8C%BA/x";

RECT WindowRectOf(HWND hwnd)
{
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    return rc;
}

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
    return TRUE;
}

// The first monitor that is not the primary; empty when the display has one.
fw::MonitorArea SecondMonitor()
{
    std::vector<HMONITOR> monitors;
    ::EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    const HMONITOR primary = fw::PrimaryMonitor().monitor;
    for (HMONITOR monitor : monitors)
        if (monitor != primary) {
            fw::MonitorArea area;
            area.monitor = monitor;
            MONITORINFO info{};
            info.cbSize = sizeof info;
            ::GetMonitorInfoW(monitor, &info);
            area.whole = info.rcMonitor;
            area.work = info.rcWork;
            return area;
        }
    return {};
}

std::string Text(const RECT& rc)
{
    char text[64];
    std::snprintf(text, std::size(text), "(%ld,%ld)-(%ld,%ld)", rc.left, rc.top, rc.right, rc.bottom);
    return text;
}

// The normal placement a player gives the restored frame on the monitor of
// `work`: dragged there at its normal size.
RECT NormalPlaceOn(const RECT& work, HWND frame)
{
    const RECT now = WindowRectOf(frame);
    const LONG width = now.right - now.left;
    const LONG height = now.bottom - now.top;
    const LONG x = work.left + (work.right - work.left - width) / 3;
    const LONG y = work.top + (work.bottom - work.top - height) / 3;
    return RECT{x, y, x + width, y + height};
}

void RunTestFrame(const std::function<void(HWND)>& script)
{
    EnsureClientResFolder();
    client::WriteSystemSetting(L"Setting", L"screentoggle", L"F10");
    client::WriteSystemSetting(L"Setting", L"fullscreen", L"F11");
    frame::LauncherFrame frame(
        kGameUrl, frame::FrameSeams{[] {}, [](fw::Thread&, HWND) { return false; }, StartSuspended});
    RunFrame(frame, script);
    ::DeleteFileW(client::GetSystemSetPath().c_str());
}

// The frame restored and dragged to the normal place `normal`.
void PlaceNormal(HWND hwnd, const RECT& normal)
{
    Command(hwnd, IDC_FRAME_RESTORE);
    ::SetWindowPos(hwnd, nullptr, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    Settle(hwnd);
}

void BossKey(HWND hwnd) { ::SendMessageW(hwnd, WM_HOTKEY, frame::kBossKeyHotKey, 0); }

TEST(FrameOnTwoMonitors, EveryStateStaysOnTheMonitorTheFrameStandsOn)
{
    const fw::MonitorArea second = SecondMonitor();
    ASSERT_NE(second.monitor, nullptr) << "this test needs a display with two monitors";
    RunTestFrame([&](HWND hwnd) {
        Command(hwnd, IDC_FRAME_RESTORE);
        const RECT normal = NormalPlaceOn(second.work, hwnd);
        PlaceNormal(hwnd, normal);
        ASSERT_TRUE(SameRect(WindowRectOf(hwnd), normal)) << Text(WindowRectOf(hwnd));

        // Each row acts on the frame as it stands after the row before; every
        // place is the second monitor's.
        const struct {
            const char* name;
            std::function<void()> act;
            RECT expected;
            bool restoreShown;  // the strip's restore button (work area) rather than maximise
        } rows[] = {
            {"maximise fills its work area", [&] { Command(hwnd, IDC_FRAME_MAXIMIZE); }, second.work, true},
            {"full screen fills the whole monitor", [&] { Command(hwnd, IDC_FRAME_FULLSCREEN); }, second.whole,
             false},
            {"the boss key hides and shows it where it was",
             [&] {
                 BossKey(hwnd);
                 EXPECT_FALSE(::IsWindowVisible(hwnd));
                 BossKey(hwnd);
             },
             second.whole, false},
            {"leaving full screen goes back to the work area",
             [&] {
                 ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
                 PumpUntil([&] { return Visible(hwnd, IDC_FRAME_RESTORE); }, 5000);
             },
             second.work, true},
            {"the tray's toggle keeps it there",
             [&] {
                 Command(hwnd, ID_MENU_TOGGLE);
                 EXPECT_FALSE(::IsWindowVisible(hwnd));
                 Command(hwnd, ID_MENU_TOGGLE);
             },
             second.work, true},
            {"restore brings back the normal placement", [&] { Command(hwnd, IDC_FRAME_RESTORE); }, normal, false},
            {"the boss key keeps the normal placement",
             [&] {
                 BossKey(hwnd);
                 BossKey(hwnd);
             },
             normal, false},
            {"the boss key after the minimise button brings it back there",
             [&] {
                 Command(hwnd, IDC_FRAME_MINIMIZE);
                 BossKey(hwnd);
             },
             normal, false},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            row.act();
            Settle(hwnd);
            EXPECT_TRUE(::IsWindowVisible(hwnd));
            EXPECT_TRUE(SameRect(WindowRectOf(hwnd), row.expected))
                << Text(WindowRectOf(hwnd)) << " instead of " << Text(row.expected);
            EXPECT_EQ(Visible(hwnd, IDC_FRAME_RESTORE), row.restoreShown);
        }
    });
}

// The displays changed under a frame whose monitor has gone: its place is moved
// off every monitor (what a monitor unplugged leaves), then the frame hears of it.
TEST(FrameOnTwoMonitors, AFrameWhoseMonitorHasGoneComesBackWholeOnThePrimary)
{
    const RECT primaryWork = fw::PrimaryMonitor().work;
    const RECT primaryWhole = fw::PrimaryMonitor().whole;
    RunTestFrame([&](HWND hwnd) {
        const RECT gone{5000, 3000, 5000 + 640, 3000 + 480};
        // The frame's normal size at most, centred on the primary's work area.
        const LONG x = primaryWork.left + (primaryWork.right - primaryWork.left - 640) / 2;
        const LONG y = primaryWork.top + (primaryWork.bottom - primaryWork.top - 480) / 2;
        const RECT backNormal{x, y, x + 640, y + 480};
        const struct {
            const char* name;
            int enterState;  // the button pressed once the place is gone, or 0
            std::function<void()> tell;
            RECT expected;
        } rows[] = {
            {"normal, told by WM_DISPLAYCHANGE", 0,
             [&] { ::SendMessageW(hwnd, WM_DISPLAYCHANGE, 24, MAKELPARAM(1280, 800)); }, backNormal},
            {"normal, shown again by the boss key", 0,
             [&] {
                 BossKey(hwnd);
                 BossKey(hwnd);
             },
             backNormal},
            {"maximised, told by WM_DISPLAYCHANGE", IDC_FRAME_MAXIMIZE,
             [&] { ::SendMessageW(hwnd, WM_DISPLAYCHANGE, 24, MAKELPARAM(1280, 800)); }, primaryWork},
            {"full screen, shown again by the tray", IDC_FRAME_FULLSCREEN,
             [&] {
                 Command(hwnd, ID_MENU_TOGGLE);
                 Command(hwnd, ID_MENU_TOGGLE);
             },
             primaryWhole},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            PlaceNormal(hwnd, gone);
            if (row.enterState) {
                Command(hwnd, row.enterState);
                // Wherever the system put the maximised frame, its own place is gone.
                ::SetWindowPos(hwnd, nullptr, gone.left, gone.top, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            row.tell();
            Settle(hwnd);
            EXPECT_TRUE(SameRect(WindowRectOf(hwnd), row.expected))
                << Text(WindowRectOf(hwnd)) << " instead of " << Text(row.expected);
            // Restored, it stays whole on the primary too.
            Command(hwnd, IDC_FRAME_RESTORE);
            Settle(hwnd);
            RECT rc = WindowRectOf(hwnd), inside{};
            ::IntersectRect(&inside, &rc, &primaryWork);
            EXPECT_TRUE(SameRect(inside, rc)) << Text(rc);
        }
    });
}

} // namespace
