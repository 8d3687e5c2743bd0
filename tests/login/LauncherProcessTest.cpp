// The launcher as a real process against the platform simulator: "Orvane.exe 1"
// shows the login window with the simulator's login page in the stand-in browser,
// a click on the first server link opens the maximised frame with that server in
// its title strip, and a yes to the frame's exit question ends the process with 0.
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

constexpr DWORD kWaitMs = 60000;

void Save(const Capture& capture, const wchar_t* name)
{
    const std::wstring folder = WindowsPathOf(TestArgument(2));
    ::CreateDirectoryW(folder.c_str(), nullptr);
    EXPECT_TRUE(SavePng(capture, folder + L"\\" + name)) << name;
}

// The page engine the stand-in browser found asked for when it was made: the
// per-program feature controls for this file name (IE 11 mode, the graphics card).
void ExpectModernPageEngine(HWND page)
{
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(::GetPropW(page, L"StandInBrowserEmulation")), 11000u + 1);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(::GetPropW(page, L"StandInGpuRendering")), 1u + 1);
}

// The page of the game host whose window the frame owns (the form Wine draws).
HWND GamePageOf(HWND frame)
{
    for (HWND w = ::GetWindow(frame, GW_HWNDFIRST); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        if (::GetWindow(w, GW_OWNER) == frame) {
            if (const HWND page = FindDescendant(w, L"Internet Explorer_Server"))
                return page;
        }
    }
    return FindDescendant(frame, L"Internet Explorer_Server");
}

RECT RectOf(HWND hwnd)
{
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    return rc;
}

TEST(LauncherProcess, LogsInThroughTheLoginPageAndEndsFromTheFrameWithStatusZero)
{
    ChildProcess launcher(WindowsPathOf(TestArgument(1)), L"Orvane.exe 1");
    ASSERT_TRUE(launcher.Started());

    const HWND login = WaitForLoginWindow(launcher.Id(), kWaitMs);
    ASSERT_TRUE(login) << "no login window";
    // The login page of the simulator, with its servers, in the popup's browser.
    HWND server = nullptr;
    const bool pageShown = PumpUntil(
        [&] {
            FindOwnedWindow(login, [&server](HWND popup) {
                return (server = FindDescendant(popup, L"Internet Explorer_Server")) != nullptr;
            });
            return server && TextOf(server).find(L"1区") != std::wstring::npos && ::IsWindowVisible(server);
        },
        kWaitMs);
    ASSERT_TRUE(pageShown) << (server ? TextOf(server) : L"no page window");
    ExpectModernPageEngine(server);
    PumpMessages(500);
    Save(CaptureScreen(RectOf(login)), L"launcher_login.png");

    // A person's click on the first server.
    ClickFirstServer(server);

    // The frame: maximised to the work area, "[ 1区 ]" in its strip.
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const HWND frame = WaitForProcessWindow(launcher.Id(), kLauncherTitle, work.right - work.left, work.bottom - work.top, kWaitMs);
    ASSERT_TRUE(frame) << "no maximised frame";
    EXPECT_FALSE(::IsWindow(login));
    EXPECT_EQ(RectOf(frame).left, work.left);
    EXPECT_EQ(RectOf(frame).top, work.top);
    PumpMessages(500);
    const Capture shot = CaptureScreen(RectOf(frame));
    Save(shot, L"launcher_frame.png");
    POINT strip{203, 0};
    ::ClientToScreen(frame, &strip);
    const Capture label = CaptureScreen(RECT{strip.x, strip.y, strip.x + 240, strip.y + 30});
    EXPECT_EQ(DifferentPixels(label, ExpectedStripLabel(L"[ 1区 ]")), 0);
    EXPECT_GT(DifferentPixels(label, ExpectedStripLabel(L"[ 2区 晨曦 ]")), 0) << "the comparison tells servers apart";
    HWND gamePage = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (gamePage = GamePageOf(frame)) != nullptr; }, kWaitMs)) << "no game page";
    ExpectModernPageEngine(gamePage);

    // The exit question, answered yes.
    ::PostMessageW(frame, WM_COMMAND, MAKEWPARAM(IDC_FRAME_CLOSE, BN_CLICKED), 0);
    ASSERT_TRUE(AnswerQuestionOf(frame, IDOK, kWaitMs));
    EXPECT_EQ(launcher.WaitForExit(kWaitMs), 0);
}

} // namespace
