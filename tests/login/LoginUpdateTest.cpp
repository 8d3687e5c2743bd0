// The login window's own update run, in this process against the platform
// simulator (its login page in the stand-in browser, its version check and
// download): no game starts while a download runs, and when the checked download
// cannot be started as the finisher, the login goes on with nothing lost and the
// log says why; games chosen while the check waits for a silent platform show
// the check at once, and the latest of them starts after a few seconds without
// an update. Arguments: the client's next release, the simulator's control
// address, its files folder, the screenshot folder.
#include "client/Places.h"
#include "login/LoginWindow.h"
#include "resource.h"
#include "framework/Strings.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/Releases.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <functional>

using namespace testing_support;

namespace {

std::wstring NextRelease() { return WindowsPathOf(TestArgument(1)); }
std::wstring Control() { return TestArgument(2); }
PlatformSim Simulator() { return {Control(), WindowsPathOf(TestArgument(3))}; }

constexpr wchar_t kServedName[] = L"login-update-next.exe";

// The next release, announced to every client, sent in `download`'s way at `rate`.
ReleaseOffer NextReleaseOffer(const wchar_t* download, int rate)
{
    return ReleaseOffer{NextRelease(), kServedName, L"", download, rate};
}
constexpr DWORD kWaitMs = 60000;
// Sent by the driver: the popup's browser navigates to the std::wstring at lParam.
constexpr UINT WM_TEST_NAVIGATE = WM_APP + 40;

// The login window with its update run as it is (no installation); the driver
// can make its page navigate, and sees when a download begins. `handOver` replaces
// the hand-over when given; the window coming back on screen after one is seen.
class WatchedLogin {
public:
    explicit WatchedLogin(std::function<bool(update::BackgroundUpdate&)> handOver = nullptr,
                          update::FinisherStarter startFinisher = {})
        : window(Seams(std::move(handOver), std::move(startFinisher)))
    {
    }

    std::atomic<bool> downloading{false};
    std::atomic<int> handOvers{0};
    std::atomic<bool> shownAgain{false};

private:
    login::LoginSeams Seams(std::function<bool(update::BackgroundUpdate&)> handOver,
                            update::FinisherStarter startFinisher)
    {
        login::LoginSeams seams = login::PlayerLoginSeams();
        if (startFinisher) {
            seams.startUpdate = [startFinisher](HWND hwnd, UINT message) -> std::unique_ptr<update::BackgroundUpdate> {
                auto run = std::make_unique<update::BackgroundUpdate>(startFinisher);
                if (!run->Start(hwnd, message))
                    return nullptr;
                return run;
            };
        }
        // Run on the window's thread once it has opened: the test's messages join it.
        seams.install = [this] {
            ::SetWindowSubclass(window.Handle(), TestMessages, 1, reinterpret_cast<DWORD_PTR>(this));
        };
        auto real = seams.handOver;
        seams.handOver = [this, real, handOver](update::BackgroundUpdate& run) {
            ++handOvers;
            return handOver ? handOver(run) : real(run);
        };
        return seams;
    }

    static LRESULT CALLBACK TestMessages(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR data)
    {
        auto* self = reinterpret_cast<WatchedLogin*>(data);
        switch (message) {
        case WM_TEST_NAVIGATE:
            return self->window.Popup()->Browser()->Navigate(*reinterpret_cast<const std::wstring*>(lParam));
        case login::LoginWindow::WM_UPDATE_EVENT:
            if (wParam == update::BackgroundUpdate::DownloadStarted)
                self->downloading = true;
            break;
        case WM_SHOWWINDOW:
            // The window comes back on screen after a failed hand-over.
            if (wParam && self->handOvers > 0)
                self->shownAgain = true;
            break;
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(hwnd, TestMessages, 1);
            break;
        default:
            break;
        }
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }

public:
    // Declared last: its seams point at the members above.
    login::LoginWindow window;
};

class LoginUpdate : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureClientResFolder();
        ::DeleteFileW(m_log.c_str());
        ASSERT_TRUE(WriteText(m_installed, "the installed client"));
    }
    void TearDown() override
    {
        HttpGetBody(Control() + L"scenario?reset=1");
        ::DeleteFileW(Simulator().File(kServedName).c_str());
    }

    // The update log's last two lines.
    std::vector<std::wstring> RunEnd() const
    {
        const std::vector<std::wstring> lines = UpdateLogMessages(m_log);
        return lines.size() < 2 ? lines : std::vector<std::wstring>(lines.end() - 2, lines.end());
    }
    bool InstalledUntouched() const
    {
        const std::vector<unsigned char> kept = ReadBytes(m_installed);
        return std::string(kept.begin(), kept.end()) == "the installed client";
    }

    const std::wstring m_log = client::UpdateLogPath();
    const std::wstring m_installed = client::GetClientFolder() + L"Orvane.exe";
    const std::wstring m_temp = client::UpdateTempExeFor(client::GetAppDataFolder());
};

// The login window once it is on screen, for RunModalDriven.
std::function<HWND()> Shown(login::LoginWindow& window)
{
    return [&window]() -> HWND {
        const HWND hwnd = window.Handle();
        return hwnd && ::IsWindowVisible(hwnd) ? hwnd : nullptr;
    };
}

// Ends a login the test left open: the close question answered yes.
void CloseLogin(HWND hwnd)
{
    ::PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    AnswerQuestionOf(hwnd, IDOK, kWaitMs);
}

TEST_F(LoginUpdate, AGameChosenDuringTheDownloadWaitsForItsEndAndStartsWhenItFails)
{
    // About two seconds of download that stops half way.
    ASSERT_EQ(ServeRelease(Simulator(), NextReleaseOffer(L"short", 1000000)), L"");
    const std::wstring game = L"http://127.0.0.1:9/game/qvrz/play_gamecode.php?sid=1";
    WatchedLogin loginWindow;
    const INT_PTR result = RunModalDriven(
        loginWindow.window,
        Shown(loginWindow.window),
        [&](HWND hwnd) {
            ASSERT_TRUE(PumpUntil([&] { return loginWindow.downloading.load(); }, kWaitMs)) << "no download";
            // A page script leads to a game while the panel covers the page.
            ::SendMessageW(hwnd, WM_TEST_NAVIGATE, 0, reinterpret_cast<LPARAM>(&game));
            PumpMessages(300);
            EXPECT_TRUE(::IsWindow(hwnd)) << "a game started from a client being updated";
            // The download fails: the panel goes and the game chosen starts.
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }, kWaitMs));
        },
        CloseLogin);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(loginWindow.window.GetGameUrl(), game);
    EXPECT_EQ(RunEnd(), (std::vector<std::wstring>{L"Update file refused:the download is incomplete",
                                                   L"====================="}));
    EXPECT_TRUE(InstalledUntouched());
}

TEST_F(LoginUpdate, AFinisherThatCannotStartLeavesTheLoginGoingOnWithNothingLostAndTheReasonLogged)
{
    ASSERT_EQ(ServeRelease(Simulator(), NextReleaseOffer(L"full", 0)), L"");

    // The real login window and update run, but the system refuses to start the
    // checked download, as when a virus scanner has taken it away or a policy
    // forbids it. The file is held open against deletion from its check on, so
    // the refusal comes through the run's finisher seam, with the error a file
    // taken away gives.
    WatchedLogin loginWindow(nullptr, [](const std::wstring&, const std::wstring&) -> DWORD {
        return ERROR_FILE_NOT_FOUND;
    });
    const INT_PTR result = RunModalDriven(
        loginWindow.window,
        Shown(loginWindow.window),
        [&](HWND hwnd) {
            ASSERT_TRUE(PumpUntil([&] { return loginWindow.shownAgain.load(); }, kWaitMs)) << "no hand-over";
            Settle(hwnd);
            EXPECT_EQ(loginWindow.handOvers, 1);
            EXPECT_TRUE(::IsWindowVisible(hwnd));
            EXPECT_TRUE(::IsWindowVisible(loginWindow.window.Popup()->Handle()));
            EXPECT_EQ(loginWindow.window.Progress(), nullptr) << "the panel stays";
            // Nothing was installed, nothing of the download stays, and the log
            // ends the run with why.
            EXPECT_TRUE(InstalledUntouched());
            EXPECT_EQ(::GetFileAttributesW(m_temp.c_str()), INVALID_FILE_ATTRIBUTES);
            const std::vector<std::wstring> end = RunEnd();
            ASSERT_EQ(end.size(), 2u);
            EXPECT_EQ(end[0].rfind(L"Update file refused:the finisher cannot be started: ", 0), 0u)
                << testing::PrintToString(end);
            EXPECT_EQ(end[1], L"=====================");

            // The login goes on: the player picks a server and the game starts.
            const HWND page = LoginPageOf(hwnd);
            ASSERT_TRUE(page);
            ClickFirstServer(page);
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }, kWaitMs));
        },
        CloseLogin);
    EXPECT_EQ(result, 0);
    EXPECT_NE(loginWindow.window.GetGameUrl().find(L"play_gamecode"), std::wstring::npos) << "no game";
}

TEST_F(LoginUpdate, GamesChosenDuringASilentCheckShowItAndTheLatestStartsWithoutAnUpdateAfterTheWait)
{
    // The platform would announce an update, but holds the check's connection
    // without answering.
    ASSERT_EQ(ServeRelease(Simulator(), NextReleaseOffer(L"full", 0)), L"");
    ASSERT_NE(HttpGetBody(Control() + L"scenario?version=stall").find("stall"), std::string::npos);
    const size_t since = Simulator().LoggedRequests();
    const std::wstring first = L"http://127.0.0.1:9/game/qvrz/play_gamecode.php?sid=1";
    const std::wstring latest = L"http://127.0.0.1:9/game/qvrz/play_gamecode.php?sid=2";
    WatchedLogin loginWindow;
    ULONGLONG waited = 0;
    const INT_PTR result = RunModalDriven(
        loginWindow.window,
        Shown(loginWindow.window),
        [&](HWND hwnd) {
            ASSERT_TRUE(PumpUntil([&] { return Simulator().Logged(since, "version"); }, kWaitMs)) << "no check";
            // The player picks a server: the panel says at once that the client checks.
            const ULONGLONG picked = ::GetTickCount64();
            ::SendMessageW(hwnd, WM_TEST_NAVIGATE, 0, reinterpret_cast<LPARAM>(&first));
            Settle(hwnd);
            ui::ProgressPanel* panel = loginWindow.window.Progress();
            ASSERT_NE(panel, nullptr) << "nothing shows the check";
            EXPECT_TRUE(panel->Checking());
            EXPECT_TRUE(::IsWindowVisible(panel->Handle()));
            EXPECT_EQ(TextOf(panel->Handle()), fw::LoadResString(IDS_UPDATE_CHECKING));
            PumpMessages(300);
            const std::wstring folder = WindowsPathOf(TestArgument(4));
            ::CreateDirectoryW(folder.c_str(), nullptr);
            EXPECT_TRUE(SavePng(CaptureScreen(ScreenRect(hwnd)), folder + L"\\login_update_checking.png"));
            // A second game, as a page's script may still lead to one under the panel.
            ::SendMessageW(hwnd, WM_TEST_NAVIGATE, 0, reinterpret_cast<LPARAM>(&latest));
            PumpMessages(300);
            EXPECT_TRUE(::IsWindow(hwnd)) << "a game started while the check may still answer";
            // No answer within the wait: the game starts, without the update.
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }, kWaitMs));
            waited = ::GetTickCount64() - picked;
        },
        CloseLogin);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(loginWindow.window.GetGameUrl(), latest);
    EXPECT_GE(waited, login::LoginWindow::kGameWaitMs - 500u);
    EXPECT_LE(waited, login::LoginWindow::kGameWaitMs + 2000u) << "the game waited " << waited << " ms";
    EXPECT_EQ(RunEnd(), (std::vector<std::wstring>{
                            L"Check version given up: the game starts without waiting for the answer.",
                            L"====================="}));
    EXPECT_TRUE(InstalledUntouched());
    EXPECT_EQ(loginWindow.handOvers, 0);
}

} // namespace
