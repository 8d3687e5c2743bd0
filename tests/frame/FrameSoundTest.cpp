// The frame's sound switch as the player meets it: the strip's button and the tray
// item turn the sound off and on and keep it in the settings file, the boss key
// (and its button and the tray's show/hide) silences the game while the frame is
// hidden, and the game host is told each time. The host here is a window of the
// test that records what it is told; the screenshots show the button's faces.
#include "FrameDriver.h"

#include "client/Settings.h"
#include "frame/FrameHotKeys.h"
#include "frame/GameHostProtocol.h"
#include "frame/LauncherFrame.h"
#include "frame/TrayIcon.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

constexpr wchar_t kGameUrl[] = L"http://127.0.0.1:18690/play_gamecode?sid=1&svname%3D1%E5%8C%BA/x";

// What the stand-in host was last told about its sound: -1 before any word.
std::atomic<int> g_hostSilent{-1};

LRESULT CALLBACK SoundHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == frame::WM_GAMEWND_SOUND)
        g_hostSilent = wParam != 0 ? 1 : 0;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

frame::FrameSeams QuietSeams()
{
    return {[] {}, [](fw::Thread&, HWND) { return false; }, StartSuspended};
}

std::wstring SoundOffSetting() { return client::ReadSystemSetting(L"Setting", L"soundoff", L"(none)"); }

// Sends `message` to the frame; the stand-in host, a window of this driver
// thread, then takes what the frame posted it.
void Tell(HWND frame, UINT message, WPARAM wParam)
{
    ::SendMessageW(frame, message, wParam, 0);
    PumpMessages(50);
}

enum class Act { SoundButton, TraySound, BossKey, BossButton, TrayToggle };

struct Step {
    Act act;
    int hostSilent;          // what the host was told last
    const wchar_t* setting;  // soundoff in the settings file afterwards
};

struct Scenario {
    const char* name;
    const wchar_t* startSetting;  // nullptr: the file has no soundoff
    int silentAtAttach;
    std::vector<Step> steps;
};

class FrameSound : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureClientResFolder();
        ::DeleteFileW(client::GetSystemSetPath().c_str());
        client::WriteSystemSetting(L"Setting", L"screentoggle", L"F10");
    }
    void TearDown() override { ::DeleteFileW(client::GetSystemSetPath().c_str()); }
};

TEST_F(FrameSound, ButtonTrayAndBossKeyTellTheHostAndKeepThePlayersChoice)
{
    const Scenario scenarios[] = {
        {"sound on, boss key", L"0", 0,
         {{Act::BossKey, 1, L"0"}, {Act::BossKey, 0, L"0"}}},
        {"sound off, boss key", L"1", 1,
         {{Act::BossKey, 1, L"1"}, {Act::BossKey, 1, L"1"}, {Act::SoundButton, 0, L"0"}}},
        {"no setting yet: sound on, the button writes it", nullptr, 0,
         {{Act::SoundButton, 1, L"1"}, {Act::TraySound, 0, L"0"}}},
        {"an odd value reads as a number", L" 2", 1,
         {{Act::TraySound, 0, L"0"}}},
        {"turned off from the tray while hidden by the boss-key button", L"0", 0,
         {{Act::BossButton, 1, L"0"}, {Act::TraySound, 1, L"1"}, {Act::TrayToggle, 1, L"1"},
          {Act::SoundButton, 0, L"0"}}},
        {"turned on while hidden: silent until shown", L"1", 1,
         {{Act::TrayToggle, 1, L"1"}, {Act::TraySound, 1, L"0"}, {Act::BossKey, 0, L"0"}}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        ::DeleteFileW(client::GetSystemSetPath().c_str());
        client::WriteSystemSetting(L"Setting", L"screentoggle", L"F10");
        if (s.startSetting)
            client::WriteSystemSetting(L"Setting", L"soundoff", s.startSetting);
        g_hostSilent = -1;
        frame::LauncherFrame launcher(kGameUrl, QuietSeams());
        RunFrame(launcher, [&](HWND hwnd) {
            const HWND host = CreateTestWindow(L"OrvaneSoundHost", WS_CHILD | WS_VISIBLE, RECT{0, 30, 200, 130}, hwnd,
                                               SoundHostProc, L"host");
            ASSERT_TRUE(host);
            Tell(hwnd, frame::WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(host));
            EXPECT_EQ(g_hostSilent, s.silentAtAttach) << "told at the attach";
            for (size_t i = 0; i < s.steps.size(); ++i) {
                const Step& step = s.steps[i];
                switch (step.act) {
                case Act::SoundButton:
                    Tell(hwnd, WM_COMMAND, IDC_FRAME_SOUND);
                    break;
                case Act::TraySound:
                    Tell(hwnd, WM_COMMAND, ID_MENU_SOUND);
                    break;
                case Act::BossKey:
                    Tell(hwnd, WM_HOTKEY, frame::kBossKeyHotKey);
                    break;
                case Act::BossButton:
                    Tell(hwnd, WM_COMMAND, IDC_FRAME_BOSSKEY);
                    break;
                case Act::TrayToggle:
                    Tell(hwnd, WM_COMMAND, ID_MENU_TOGGLE);
                    break;
                }
                EXPECT_EQ(g_hostSilent, step.hostSilent) << "step " << i;
                EXPECT_EQ(SoundOffSetting(), step.setting) << "step " << i;
            }
            // The frame shown at the end: the exit question needs it.
            if (!::IsWindowVisible(hwnd))
                ::SendMessageW(hwnd, WM_COMMAND, ID_MENU_TOGGLE, 0);
        });
    }
}

TEST_F(FrameSound, TheSettingsFileKeepsItsOtherLines)
{
    client::WriteSystemSetting(L"Setting", L"soundoff", L"0");
    client::WriteSystemSetting(L"Setting", L"screenshots", L"Ctrl+Shift+A");
    frame::LauncherFrame launcher(kGameUrl, QuietSeams());
    RunFrame(launcher, [](HWND hwnd) {
        ::SendMessageW(hwnd, WM_COMMAND, IDC_FRAME_SOUND, 0);
        ::SendMessageW(hwnd, WM_COMMAND, IDC_FRAME_SOUND, 0);
        ::SendMessageW(hwnd, WM_COMMAND, IDC_FRAME_SOUND, 0);
    });
    EXPECT_EQ(SoundOffSetting(), L"1");
    EXPECT_EQ(client::ReadSystemSetting(L"Setting", L"screenshots", L""), L"Ctrl+Shift+A");
    EXPECT_EQ(client::ReadSystemSetting(L"Setting", L"screentoggle", L""), L"F10");
}

// The button's place in the strip of a frame `hwnd`, in screen pixels.
RECT SoundButtonOnScreen(HWND hwnd) { return ScreenRect(::GetDlgItem(hwnd, IDC_FRAME_SOUND)); }

// The tooltip text the button gives now.
std::wstring ToolTipOf(HWND button)
{
    // The button's tooltip is a window of the frame's thread naming the button as its tool.
    std::wstring text;
    HWND tip = nullptr;
    while ((tip = ::FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) != nullptr) {
        TOOLINFOW info{};
        info.cbSize = sizeof(info);
        info.hwnd = button;
        info.uId = 1;
        wchar_t buffer[256] = {};
        info.lpszText = buffer;
        ::SendMessageW(tip, TTM_GETTEXTW, std::size(buffer), reinterpret_cast<LPARAM>(&info));
        if (buffer[0])
            return buffer;
    }
    return text;
}

TEST_F(FrameSound, TheButtonShowsAndNamesItsState)
{
    client::WriteSystemSetting(L"Setting", L"soundoff", L"0");
    frame::LauncherFrame launcher(kGameUrl, QuietSeams());
    RunFrame(launcher, [](HWND hwnd) {
        const HWND button = ::GetDlgItem(hwnd, IDC_FRAME_SOUND);
        ASSERT_TRUE(button);
        ASSERT_TRUE(PumpUntil([&] {
            ::SetForegroundWindow(hwnd);
            return ::GetForegroundWindow() == hwnd;
        }));
        EXPECT_TRUE(::IsWindowVisible(button));
        RECT client{};
        ::GetClientRect(hwnd, &client);
        const RECT place = ScreenRect(button);
        const POINT origin = ScreenPoint(hwnd, 0, 0);
        EXPECT_EQ(place.left - origin.x, client.right - 551);
        EXPECT_EQ(place.right - place.left, 59);

        // A wider piece of the strip around the button, so its neighbours show too.
        const auto save = [&](const wchar_t* name) {
            const RECT at = SoundButtonOnScreen(hwnd);
            SavePng(CaptureScreen(RECT{at.left - 8, at.top - 3, at.right + 70, at.bottom + 3}), OutputFolder() + L"\\" + name);
        };
        const auto settled = [&] {
            Settle(hwnd);
            PumpMessages(150);
            return CaptureScreen(SoundButtonOnScreen(hwnd));
        };
        // The hover face once the button has seen the pointer stay on it.
        const auto hovered = [&](const Capture& plain) {
            Capture now;
            PumpUntil([&] {
                MovePointer(POINT{(place.left + place.right) / 2 + 1, (place.top + place.bottom) / 2});
                MovePointer(POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2});
                PumpMessages(100);
                now = CaptureScreen(SoundButtonOnScreen(hwnd));
                return DifferentPixels(now, plain) > 100;
            }, 5000);
            return now;
        };
        MovePointer(ScreenPoint(hwnd, 300, 300));
        const Capture on = settled();
        save(L"sound-button-on.png");
        const Capture onHover = hovered(on);
        save(L"sound-button-on-hover.png");
        EXPECT_EQ(ToolTipOf(button), L"声音：开（点击静音）");

        MovePointer(ScreenPoint(hwnd, 300, 300));
        ::SendMessageW(hwnd, WM_COMMAND, IDC_FRAME_SOUND, 0);
        const Capture off = settled();
        save(L"sound-button-off.png");
        const Capture offHover = hovered(off);
        save(L"sound-button-off-hover.png");
        EXPECT_EQ(ToolTipOf(button), L"已静音（点击取消静音）");
        MovePointer(ScreenPoint(hwnd, 300, 300));

        EXPECT_GT(DifferentPixels(on, onHover), 100) << "the hover face has its plate";
        EXPECT_GT(DifferentPixels(on, off), 20) << "the faces of on and off differ";
        EXPECT_GT(DifferentPixels(off, offHover), 100);
        // Pressed shows the face itself, as every strip button does.
        EXPECT_EQ(DifferentPixels(CapturePng(IDB_FRAME_SOUND_OFF), CapturePng(IDB_FRAME_SOUND_OFF_PRESSED)), 0);
        ::SendMessageW(hwnd, WM_COMMAND, IDC_FRAME_SOUND, 0);
        EXPECT_EQ(DifferentPixels(settled(), on), 0) << "back to the first face exactly";
    });
}

} // namespace
