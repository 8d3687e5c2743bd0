// The server switch, walked by the unmodified Orvane.exe: from the frame with its
// game page, the player's "select server" asks first. Cancel changes nothing;
// OK closes the game host and starts a new launcher, which shows the login
// window with the platform's servers again. Each step leaves a screenshot
// "switch-NN-....png" in the test output.
#include "e2e/RoadSupport.h"
#include "install/InstallChecks.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace road;

namespace {

TEST(ServerSwitch, CancelChangesNothingAndOkStartsTheLoginAgain)
{
    DownloadedClient download;
    MovePointer(POINT{5, 5});

    ChildProcess launcher(download.Exe(), L"\"" + download.Exe() + L"\"");
    ASSERT_TRUE(launcher.Started());
    const HWND login = WaitForLoginWindow(launcher.Id(), kWaitMs);
    ASSERT_TRUE(login) << "no login window";
    const HWND loginPage = WaitForLoginPage(login);
    ASSERT_TRUE(loginPage) << "the login page does not show its servers";
    ClickFirstServer(loginPage);
    const HWND frame = WaitForMaximisedFrame(launcher.Id());
    ASSERT_TRUE(frame) << "no maximised frame";
    const HWND host = WaitForGameHost(frame);
    ASSERT_TRUE(host) << "no game host over the frame";
    DWORD hostPid = 0;
    ::GetWindowThreadProcessId(host, &hostPid);
    ASSERT_TRUE(PumpUntil([&] { return GamePageText(host).find(L"Orvane · 1区") != std::wstring::npos; }, kWaitMs));
    const RECT frameRect = ScreenRect(frame);
    const RECT hostRect = ScreenRect(host);
    const std::wstring page = GamePageText(host);
    const Capture strip = StripLabel(frame);
    EXPECT_EQ(DifferentPixels(strip, ExpectedStripLabel(L"[ 1区 ]")), 0);
    SaveScreen(L"switch-01-frame.png");

    // Cancel: the frame, its page and its strip as they were.
    ClickButton(frame, IDC_FRAME_SERVER);
    HWND question = WaitForQuestion(frame);
    ASSERT_TRUE(question) << "no question before the switch";
    SaveScreen(L"switch-02-question.png");
    const size_t beforeCancel = PlatformRequests().size();
    ClickButton(question, IDCANCEL);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(question); }));
    // The frame and the host have taken the answer in full before they are looked at.
    Settle(frame);
    Settle(host);
    EXPECT_TRUE(::IsWindowVisible(frame));
    EXPECT_TRUE(SameRect(ScreenRect(frame), frameRect));
    EXPECT_TRUE(::IsWindowVisible(host));
    EXPECT_TRUE(SameRect(ScreenRect(host), hostRect));
    EXPECT_TRUE(ProcessRuns(hostPid));
    EXPECT_EQ(GamePageText(host), page) << "the page was loaded again";
    EXPECT_EQ(DifferentPixels(StripLabel(frame), strip), 0);
    EXPECT_EQ(PlatformRequests().size(), beforeCancel) << "Cancel reached the platform";
    EXPECT_FALSE(WaitForLoginWindow(0, 0)) << "a login window appeared";
    SaveScreen(L"switch-03-cancelled.png");

    // OK: the host ends, the launcher ends, a new launcher shows the login again.
    ClickButton(frame, IDC_FRAME_SERVER);
    question = WaitForQuestion(frame);
    ASSERT_TRUE(question) << "no question before the switch";
    const size_t beforeSwitch = PlatformRequests().size();
    ClickButton(question, IDOK);
    EXPECT_EQ(launcher.WaitForExit(kWaitMs), 0);
    EXPECT_TRUE(WaitForProcessEnd(hostPid)) << "the game host still runs";
    const HWND again = WaitForLoginWindowOtherThan(launcher.Id());
    ASSERT_TRUE(again) << "no new login window";
    DWORD newLauncher = 0;
    ::GetWindowThreadProcessId(again, &newLauncher);
    const HWND pageAgain = WaitForLoginPage(again);
    EXPECT_TRUE(pageAgain) << "the new login window does not show the servers";
    EXPECT_TRUE(WaitForRequests(beforeSwitch, "login", "", 1));
    SaveScreen(L"switch-04-login-again.png");

    // The new launcher ends through the close button of its popup and the question.
    if (pageAgain) {
        const HWND popup = ::GetAncestor(pageAgain, GA_ROOT);
        ClickButton(popup, IDC_LOGIN_CLOSE);
        const HWND close = WaitForQuestion(popup);
        EXPECT_TRUE(close) << "no close question on the new login window";
        if (close)
            ClickButton(close, IDOK);
        EXPECT_TRUE(WaitForProcessEnd(newLauncher));
    }
    EndProcess(newLauncher);
    EndProcess(hostPid);
    RemoveInstallation();
}

} // namespace
