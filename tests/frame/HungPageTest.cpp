// A game page that stops answering, with the real game host (Orvane.exe, handed
// the frame's switches by this test program): its threads are suspended from
// outside, as a page's endless script or a driver stall would hold them. The
// frame's watchdog must show the notice, wait and reload must do what they say,
// a host ended from outside (or one that never attached) must be told, and the
// frame's own changes of state must never leave it held by the hung host.
// Winsock must come before windows.h.
#include "LoopbackServer.h"

#include "FrameDriver.h"
#include "frame/HostWatchdog.h"
#include "frame/LauncherFrame.h"
#include "framework/Process.h"
#include "framework/Strings.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include "GameHostTestSupport.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <atomic>
#include <vector>

using namespace testing_support;

namespace {

constexpr char kGamePath[] = "/play_hung";

// Suspends (or resumes) every thread of process `pid`; the number of threads changed.
int SuspendProcess(DWORD pid, bool suspend)
{
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    int changed = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != pid)
            continue;
        if (const HANDLE thread = ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID)) {
            if ((suspend ? ::SuspendThread(thread) : ::ResumeThread(thread)) != static_cast<DWORD>(-1))
                ++changed;
            ::CloseHandle(thread);
        }
    }
    ::CloseHandle(snapshot);
    return changed;
}

// The notice shows `line` (a string id), and the wait button when `wait`.
bool NoticeSays(HWND frame, UINT line, bool wait)
{
    const HWND notice = PageNoticeOf(frame);
    return notice && ::IsWindowVisible(notice) && TextOf(notice) == fw::LoadResString(line) &&
           (::IsWindowVisible(::GetDlgItem(notice, IDC_PAGE_WAIT)) != FALSE) == wait;
}

bool NoticeShown(HWND frame)
{
    const HWND notice = PageNoticeOf(frame);
    return notice && ::IsWindowVisible(notice);
}

// A host other than `old` attached to the frame and showing the game page.
HWND NewHostShowingThePage(HWND frame, HWND old)
{
    HWND host = nullptr;
    PumpUntil(
        [&] {
            host = GameHostOver(frame);
            return host && host != old && ::IsWindowVisible(host) &&
                   PageText(host).find(L"Orvane hung-page test") != std::wstring::npos;
        },
        30000);
    return host && host != old ? host : nullptr;
}

void SaveFrame(HWND frame, const wchar_t* name)
{
    WaitUntilDrawn(PageNoticeOf(frame));
    PumpMessages(400);
    SavePng(CaptureScreen(ScreenRect(frame)), OutputFolder() + L"\\" + name);
}

frame::FrameSeams QuietSeams()
{
    return frame::FrameSeams{[] {}, [](fw::Thread&, HWND) { return false; }, {}};
}

class HungPage : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listening());
        server.SetPage(kGamePath, "<html><body><p>Orvane hung-page test.</p></body></html>");
        RememberOrvaneForForwarding();
    }
    LoopbackServer server;
};

TEST_F(HungPage, TheNoticeComesGoesWhenThePageAnswersAndReloadStartsANewHost)
{
    frame::LauncherFrame frame(server.Url(std::wstring(L"/play_hung?sid=3")), QuietSeams());
    bool finished = false;
    RunFrame(frame, [&](HWND hwnd) {
        const HWND first = NewHostShowingThePage(hwnd, nullptr);
        ASSERT_TRUE(first) << "no host";
        HostProcess firstProcess;
        ASSERT_TRUE(firstProcess.Open(first));
        EXPECT_FALSE(NoticeShown(hwnd));

        // Suspended: the notice within 7 s, offering to wait and to reload.
        ASSERT_GT(SuspendProcess(firstProcess.Id(), true), 0);
        const Clock::time_point suspended = Clock::now();
        EXPECT_TRUE(PumpUntil([&] { return NoticeSays(hwnd, IDS_PAGE_NOT_RESPONDING, true); }, 7000));
        std::printf("hung page: notice %.0f ms after the suspension\n", MillisecondsSince(suspended));
        SaveFrame(hwnd, L"frame-page-not-responding.png");

        // Wait: the notice stays without its button; the page answers again: it goes.
        Command(hwnd, IDC_PAGE_WAIT);
        EXPECT_TRUE(NoticeSays(hwnd, IDS_PAGE_NOT_RESPONDING, false));
        SuspendProcess(firstProcess.Id(), false);
        EXPECT_TRUE(PumpUntil([&] { return !NoticeShown(hwnd); }, 5000)) << "the page answered again";

        // Hung again; reload: the old host goes, a new one loads the game URL afresh.
        SuspendProcess(firstProcess.Id(), true);
        ASSERT_TRUE(PumpUntil([&] { return NoticeShown(hwnd); }, 7000));
        const int loads = server.Count(kGamePath);
        Command(hwnd, IDC_PAGE_RELOAD);
        EXPECT_NE(firstProcess.WaitForExit(5000), HostProcess::kStillRunning) << "the hung host was ended";
        const HWND second = NewHostShowingThePage(hwnd, first);
        ASSERT_TRUE(second) << "no new host";
        EXPECT_GT(server.Count(kGamePath), loads) << "the page server saw the game URL again";
        EXPECT_FALSE(NoticeShown(hwnd));

        // Ended from outside: the stopped notice, with reload alone; the tray's refresh brings the page back.
        HostProcess secondProcess;
        ASSERT_TRUE(secondProcess.Open(second));
        secondProcess.Terminate();
        EXPECT_TRUE(PumpUntil([&] { return NoticeSays(hwnd, IDS_PAGE_STOPPED, false); }, 5000));
        SaveFrame(hwnd, L"frame-page-stopped.png");
        Command(hwnd, ID_MENU_REFRESH);
        const HWND third = NewHostShowingThePage(hwnd, second);
        EXPECT_TRUE(third) << "the page came back";
        EXPECT_FALSE(NoticeShown(hwnd));

        Command(hwnd, IDC_FRAME_CLOSE, false);
        ASSERT_TRUE(Answer(hwnd, IDOK));
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }, 10000));
        finished = true;
    });
    EXPECT_TRUE(finished);
}

// Every way of the player over a suspended host, each followed at once by the
// close (or the server switch): the question still comes within 12 s, and OK
// ends both processes. The frame may be held inside the system by the hung
// host's window (under Wine, owned popups follow their owner's change of state
// through a message the system waits for); its watchdog then ends the host
// after 10 s.
TEST_F(HungPage, EveryWayOfThePlayerStillReachesTheQuestion)
{
    struct Step {
        UINT message;
        WPARAM wParam;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        int question;  // the button that asks
    } cases[] = {
        {"restore", {{WM_COMMAND, IDC_FRAME_RESTORE}}, IDC_FRAME_CLOSE},
        {"maximise", {{WM_COMMAND, IDC_FRAME_RESTORE}, {WM_COMMAND, IDC_FRAME_MAXIMIZE}}, IDC_FRAME_CLOSE},
        {"minimise", {{WM_COMMAND, IDC_FRAME_MINIMIZE}, {WM_SYSCOMMAND, SC_RESTORE}}, IDC_FRAME_CLOSE},
        {"boss key and tray", {{WM_COMMAND, IDC_FRAME_BOSSKEY}, {WM_COMMAND, ID_MENU_TOGGLE}}, IDC_FRAME_CLOSE},
        {"full screen", {{WM_COMMAND, IDC_FRAME_FULLSCREEN}}, IDC_FRAME_CLOSE},
        {"refresh", {{WM_COMMAND, IDC_FRAME_REFRESH}}, IDC_FRAME_CLOSE},
        {"server switch", {}, IDC_FRAME_SERVER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame::LauncherFrame frame(server.Url(std::wstring(L"/play_hung?sid=5")), QuietSeams());
        bool finished = false;
        RunFrame(frame, [&](HWND hwnd) {
            const HWND host = NewHostShowingThePage(hwnd, nullptr);
            ASSERT_TRUE(host) << "no host";
            HostProcess hostProcess;
            ASSERT_TRUE(hostProcess.Open(host));
            ASSERT_GT(SuspendProcess(hostProcess.Id(), true), 0);
            const Clock::time_point pressed = Clock::now();
            for (const Step& step : c.steps)
                ::PostMessageW(hwnd, step.message, step.wParam, 0);
            Command(hwnd, c.question, false);
            HWND box = nullptr;
            EXPECT_TRUE(PumpUntil([&] { return (box = FindOwnedQuestionBox(hwnd)) != nullptr; }, 12000))
                << "no question within 12 s";
            std::printf("hung page, %s: question %.0f ms after the press\n", c.name, MillisecondsSince(pressed));
            if (!box) {
                SuspendProcess(hostProcess.Id(), false);
                return;
            }
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(box, IDOK)));
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }, 10000)) << "the frame ended";
            EXPECT_NE(hostProcess.WaitForExit(10000), HostProcess::kStillRunning) << "the host ended";
            finished = true;
        });
        EXPECT_TRUE(finished);
    }
}

// A host's process that never announces its window: held before its page (its
// first thread suspended from its start), or ended before it. The frame says so
// as it does for a page that stops answering or has stopped, and the page comes
// back by waiting or by reload.
TEST_F(HungPage, AHostThatNeverAttachesIsToldAndThePageComesBack)
{
    enum class Then { Wait, Reload, EndFromOutside };
    const struct {
        const char* name;
        Then then;
        UINT notice;  // what the notice says, before the player does anything
        bool wait;    // with the wait button
    } cases[] = {
        {"held, waited for until it goes on", Then::Wait, IDS_PAGE_NOT_RESPONDING, true},
        {"held, reloaded", Then::Reload, IDS_PAGE_NOT_RESPONDING, true},
        {"ended from outside", Then::EndFromOutside, IDS_PAGE_STOPPED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first start is held from its beginning; the later ones start as the player's do.
        std::atomic<int> starts{0};
        std::atomic<DWORD> heldId{0};
        frame::FrameSeams seams = QuietSeams();
        seams.startGameHost = [&](const std::wstring& line) {
            if (++starts > 1)
                return fw::StartCommandLine(line);
            fw::ScopedHandle held = StartSuspended(line);
            heldId = held ? ::GetProcessId(held.get()) : 0;
            return held;
        };
        frame::LauncherFrame frame(server.Url(std::wstring(L"/play_hung?sid=6")), seams);
        bool finished = false;
        RunFrame(frame, [&](HWND hwnd) {
            ASSERT_TRUE(PumpUntil([&] { return heldId != 0; }, 10000)) << "no held start";
            const fw::ScopedHandle held(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, heldId));
            ASSERT_TRUE(held);
            const Clock::time_point started = Clock::now();
            if (c.then == Then::EndFromOutside)
                ::TerminateProcess(held.get(), 3);
            EXPECT_TRUE(PumpUntil([&] { return NoticeSays(hwnd, c.notice, c.wait); }, frame::kHostAttachLimitMs + 5000));
            std::printf("host never attached, %s: notice %.0f ms after its start\n", c.name, MillisecondsSince(started));
            if (c.then == Then::Wait)
                SaveFrame(hwnd, L"frame-page-not-attached.png");

            HWND host = nullptr;
            switch (c.then) {
            case Then::Wait:
                // The notice stays without its button until the window comes.
                Command(hwnd, IDC_PAGE_WAIT);
                EXPECT_TRUE(NoticeSays(hwnd, IDS_PAGE_NOT_RESPONDING, false));
                ASSERT_GT(SuspendProcess(heldId, false), 0);
                host = NewHostShowingThePage(hwnd, nullptr);
                EXPECT_EQ(starts, 1) << "waiting starts nothing";
                break;
            case Then::Reload:
            case Then::EndFromOutside:
                Command(hwnd, IDC_PAGE_RELOAD);
                EXPECT_EQ(::WaitForSingleObject(held.get(), 5000), WAIT_OBJECT_0) << "the held host was ended";
                host = NewHostShowingThePage(hwnd, nullptr);
                EXPECT_EQ(starts, 2);
                break;
            }
            EXPECT_TRUE(host) << "the page came";
            EXPECT_FALSE(NoticeShown(hwnd));

            Command(hwnd, IDC_FRAME_CLOSE, false);
            ASSERT_TRUE(Answer(hwnd, IDOK));
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }, 10000));
            EXPECT_EQ(::WaitForSingleObject(held.get(), 10000), WAIT_OBJECT_0) << "no host is left";
            finished = true;
        });
        EXPECT_TRUE(finished);
    }
}

} // namespace
