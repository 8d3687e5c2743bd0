// The game host prepared while the login shows, as real processes: Orvane.exe
// started in its prepared form for this test program, which plays the launcher.
// It must load nothing of the game before the pick, take its frame and URL only
// from its own launcher with its key, be the host the frame shows at the pick,
// give way to a fresh host when it has died, and end with the login.
// Winsock must come before windows.h.
#include "LoopbackServer.h"

#include "FrameDriver.h"
#include "client/CommandLine.h"
#include "frame/GameHostProtocol.h"
#include "frame/LauncherFrame.h"
#include "frame/PreparedHost.h"
#include "framework/Process.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include "GameHostTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace testing_support;

namespace {

constexpr char kGamePage[] = "<html><body><p>Orvane game page, served for the prepared host.</p></body></html>";

// Orvane.exe in the prepared form for this process, with the switches the
// launcher's own start gives it (the start's line names this test program).
frame::PreparedHost StartPreparedOrvane()
{
    return frame::PreparedHost::Start([](const std::wstring& line) {
        return fw::StartCommandLine(L"\"" + OrvaneExe() + L"\"" + line.substr(line.find(L" -preparedFor=")));
    });
}

// Waits until the prepared host's window takes messages.
bool Ready(frame::PreparedHost& prepared)
{
    return PumpUntil([&] { return prepared.Answers(); }, 30000);
}

// The hidden dialog of process `pid`, the prepared host's window.
HWND DialogOf(DWORD pid)
{
    struct Search {
        DWORD pid;
        HWND found;
    } search{pid, nullptr};
    ::EnumWindows(
        [](HWND hwnd, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            if (ProcessOf(hwnd) == s->pid && ClassOf(hwnd) == L"#32770") {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool Ended(DWORD pid, DWORD limitMs)
{
    const fw::ScopedHandle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    return !process || ::WaitForSingleObject(process.get(), limitMs) == WAIT_OBJECT_0;
}

frame::FrameSeams Seams(std::atomic<int>& freshStarts)
{
    return frame::FrameSeams{[] {}, [](fw::Thread&, HWND) { return false; },
                             [&freshStarts](const std::wstring& line) {
                                 ++freshStarts;
                                 return fw::StartCommandLine(line);
                             }};
}

TEST(PreparedHost, IsTheHostTheFrameShowsAtThePickAndLoadsNothingBefore)
{
    LoopbackServer server;
    ASSERT_TRUE(server.Listening());
    server.SetPage("/play_gamecode", kGamePage);
    RememberOrvaneForForwarding();

    frame::PreparedHost prepared = StartPreparedOrvane();
    ASSERT_TRUE(Ready(prepared)) << "the prepared host never answered";
    const DWORD preparedPid = prepared.ProcessId();
    const HWND preparedWindow = DialogOf(preparedPid);
    ASSERT_NE(preparedWindow, nullptr);
    EXPECT_FALSE(::IsWindowVisible(preparedWindow)) << "a prepared host waits hidden";
    // Time for anything it might load by itself.
    PumpMessages(1500);
    EXPECT_TRUE(server.Requests().empty()) << "the game's server was asked before the pick";

    std::atomic<int> freshStarts{0};
    frame::LauncherFrame frame(server.Url(L"/play_gamecode?sid=7"), Seams(freshStarts), std::move(prepared));
    bool finished = false;
    RunFrame(frame, [&](HWND hwnd) {
        HWND host = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (host = GameHostOver(hwnd)) != nullptr && ::IsWindowVisible(host); }, 30000))
            << "no host attached";
        EXPECT_EQ(ProcessOf(host), preparedPid) << "the prepared host is the one shown";
        EXPECT_EQ(host, preparedWindow);
        EXPECT_EQ(freshStarts, 0);
        EXPECT_TRUE(PumpUntil([&] { return PageText(host).find(L"Orvane game page") != std::wstring::npos; }, 20000));
        EXPECT_EQ(server.Count("/play_gamecode"), 1);
        EXPECT_TRUE(HostInPageArea(host, hwnd, false, frame::GameHostEmbedding()));
        Settle(hwnd);
        PumpMessages(300);
        SavePng(CaptureScreen(ScreenRect(hwnd)), OutputFolder() + L"\\prepared-host-game-page.png");

        Command(hwnd, IDC_FRAME_CLOSE, false);
        ASSERT_TRUE(Answer(hwnd, IDOK));
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
        EXPECT_TRUE(Ended(preparedPid, 10000)) << "the host ends with the frame";
        finished = true;
    });
    EXPECT_TRUE(finished);
}

TEST(PreparedHost, ADeadPreparedHostGivesWayToAFreshOne)
{
    LoopbackServer server;
    ASSERT_TRUE(server.Listening());
    server.SetPage("/play_gamecode", kGamePage);
    RememberOrvaneForForwarding();

    frame::PreparedHost prepared = StartPreparedOrvane();
    ASSERT_TRUE(Ready(prepared));
    const DWORD preparedPid = prepared.ProcessId();
    {
        const fw::ScopedHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, preparedPid));
        ASSERT_TRUE(process);
        ::TerminateProcess(process.get(), 9);
        ::WaitForSingleObject(process.get(), 5000);
    }

    std::atomic<int> freshStarts{0};
    frame::LauncherFrame frame(server.Url(L"/play_gamecode"), Seams(freshStarts), std::move(prepared));
    bool finished = false;
    RunFrame(frame, [&](HWND hwnd) {
        HWND host = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (host = GameHostOver(hwnd)) != nullptr && ::IsWindowVisible(host); }, 30000))
            << "no fresh host attached";
        EXPECT_NE(ProcessOf(host), preparedPid);
        EXPECT_EQ(freshStarts, 1);
        EXPECT_TRUE(PumpUntil([&] { return PageText(host).find(L"Orvane game page") != std::wstring::npos; }, 20000));
        HostProcess hostProcess;
        ASSERT_TRUE(hostProcess.Open(host));
        Command(hwnd, IDC_FRAME_CLOSE, false);
        ASSERT_TRUE(Answer(hwnd, IDOK));
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }));
        EXPECT_NE(hostProcess.WaitForExit(10000), HostProcess::kStillRunning);
        finished = true;
    });
    EXPECT_TRUE(finished);
}

// The login ends without a pick (the exit, the update's hand-over): the launcher
// lets its prepared host go, which ends it; a launcher that ends without doing
// so (a crash) leaves a host that ends by itself.
TEST(PreparedHost, EndsWithTheLogin)
{
    DWORD pid = 0;
    {
        frame::PreparedHost prepared = StartPreparedOrvane();
        ASSERT_TRUE(Ready(prepared));
        pid = prepared.ProcessId();
    }
    EXPECT_TRUE(Ended(pid, 5000)) << "the prepared host outlived its login";

    FrameProcess launcher;
    ASSERT_NE(launcher.Window(), nullptr);
    HostProcess host;
    ASSERT_TRUE(host.Start(client::PreparedHostCommandLine(OrvaneExe(), ProcessOf(launcher.Window()),
                                                           std::wstring(client::kPreparedKeyLength, L'5'))));
    ASSERT_TRUE(PumpUntil([&] { return DialogOf(host.Id()) != nullptr; }, 30000));
    launcher.Kill();
    EXPECT_NE(host.WaitForExit(10000), HostProcess::kStillRunning) << "the host outlived its launcher";
}

// Only its own launcher, with the key it was given, hands the host a frame: a
// wrong key, or a frame of another process, is refused and the host stays hidden.
TEST(PreparedHost, TakesAFrameOnlyFromItsLauncherWithItsKey)
{
    const std::wstring key(client::kPreparedKeyLength, L'c');
    HostProcess host;
    ASSERT_TRUE(host.Start(client::PreparedHostCommandLine(OrvaneExe(), ::GetCurrentProcessId(), key)));
    HWND window = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (window = DialogOf(host.Id())) != nullptr; }, 30000));

    FrameWindow ownFrame(100, 100, 600, 400);
    FrameProcess otherLauncher;
    ASSERT_NE(otherLauncher.Window(), nullptr);
    const struct {
        const char* name;
        std::wstring key;
        HWND frame;
        ULONG_PTR tag;
        bool taken;
    } cases[] = {
        {"another key", std::wstring(client::kPreparedKeyLength, L'd'), ownFrame.get(), frame::kHandOverTag, false},
        {"a frame of another process", key, otherLauncher.Window(), frame::kHandOverTag, false},
        {"another tag", key, ownFrame.get(), frame::kHandOverTag + 1, false},
        {"its launcher's frame and key", key, ownFrame.get(), frame::kHandOverTag, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring text = frame::HandOverText(c.key, c.frame, L"http://127.0.0.1:9/nothing");
        COPYDATASTRUCT data{c.tag, static_cast<DWORD>(text.size() * sizeof(wchar_t)), const_cast<wchar_t*>(text.data())};
        DWORD_PTR taken = 0;
        ASSERT_NE(::SendMessageTimeoutW(window, WM_COPYDATA, reinterpret_cast<WPARAM>(c.frame),
                                        reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 5000, &taken),
                  0);
        EXPECT_EQ(taken != 0, c.taken);
        if (!c.taken) {
            PumpMessages(200);
            EXPECT_FALSE(::IsWindowVisible(window));
            EXPECT_EQ(ownFrame.Attached(), nullptr);
        }
    }
    // The one it took: it joins that frame.
    EXPECT_TRUE(PumpUntil([&] { return ownFrame.Attached() == window; }, 10000));
}

} // namespace
