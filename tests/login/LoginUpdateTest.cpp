// The login window's own update run, in this process against the platform
// simulator (its login page in the stand-in browser, its version check and
// download): when the checked download cannot be started as the finisher, the
// login goes on with nothing lost and the log says why. Arguments: the client's
// next release, the simulator's control address, its files folder.
#include "client/Places.h"
#include "login/LoginWindow.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace testing_support;

namespace {

std::wstring NextRelease() { return WindowsPathOf(TestArgument(1)); }
std::wstring Control() { return TestArgument(2); }
std::wstring SimFile(const std::wstring& name) { return WindowsPathOf(TestArgument(3)) + L"\\" + name; }

constexpr wchar_t kServedName[] = L"login-update-next.exe";
constexpr DWORD kWaitMs = 60000;

// The real login window and update run, but the checked download disappears
// just before it is started, as when a virus scanner takes it away: the start
// of the finisher fails as it would then.
class LoginWhoseFinisherCannotStart : public login::LoginWindow {
public:
    std::atomic<int> handOvers{0};
    std::atomic<bool> shownAgain{false};

protected:
    void InstallOnOpen() override {}
    bool HandOverUpdate(update::BackgroundUpdate& run) override
    {
        ::DeleteFileW(client::UpdateTempExeFor(client::GetAppDataFolder()).c_str());
        ++handOvers;
        return login::LoginWindow::HandOverUpdate(run);
    }
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        // The window comes back on screen after the failed hand-over.
        if (message == WM_SHOWWINDOW && wParam && handOvers > 0)
            shownAgain = true;
        return login::LoginWindow::HandleMessage(message, wParam, lParam, result);
    }
};

TEST(LoginUpdate, AFinisherThatCannotStartLeavesTheLoginGoingOnWithNothingLostAndTheReasonLogged)
{
    EnsureClientResFolder();
    const std::wstring log = client::UpdateLogPath();
    const std::wstring installed = client::GetClientFolder() + L"Orvane.exe";
    const std::wstring temp = client::UpdateTempExeFor(client::GetAppDataFolder());
    ::DeleteFileW(log.c_str());
    ASSERT_TRUE(WriteText(installed, "the installed client"));
    ASSERT_TRUE(::CopyFileW(NextRelease().c_str(), SimFile(kServedName).c_str(), FALSE));
    HttpGetBody(Control() + L"scenario?version=update&download=full&file=" + kServedName);

    LoginWhoseFinisherCannotStart loginWindow;
    const INT_PTR result = RunModalDriven(
        loginWindow,
        [&]() -> HWND {
            const HWND hwnd = loginWindow.Handle();
            return hwnd && ::IsWindowVisible(hwnd) ? hwnd : nullptr;
        },
        [&](HWND hwnd) {
            ASSERT_TRUE(PumpUntil([&] { return loginWindow.shownAgain.load(); }, kWaitMs)) << "no hand-over";
            Settle(hwnd);
            EXPECT_EQ(loginWindow.handOvers, 1);
            EXPECT_TRUE(::IsWindowVisible(hwnd));
            EXPECT_TRUE(::IsWindowVisible(loginWindow.Popup()->Handle()));
            EXPECT_EQ(loginWindow.Progress(), nullptr) << "the panel stays";
            // Nothing was installed, nothing of the download stays, and the log
            // ends the run with why.
            const std::vector<unsigned char> kept = ReadBytes(installed);
            EXPECT_EQ(std::string(kept.begin(), kept.end()), "the installed client");
            EXPECT_EQ(::GetFileAttributesW(temp.c_str()), INVALID_FILE_ATTRIBUTES);
            const std::vector<std::wstring> lines = UpdateLogMessages(log);
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[lines.size() - 2].rfind(L"Update file refused:the finisher cannot be started: ", 0), 0u)
                << testing::PrintToString(lines);
            EXPECT_EQ(lines.back(), L"=====================");

            // The login goes on: the player picks a server and the game starts.
            const HWND page = LoginPageOf(hwnd);
            ASSERT_TRUE(page);
            ClickFirstServer(page);
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); }, kWaitMs));
        },
        [&](HWND hwnd) {
            ::PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            AnswerQuestionOf(hwnd, IDOK, kWaitMs);
        });
    EXPECT_EQ(result, 0);
    EXPECT_NE(loginWindow.GetGameUrl().find(L"play_gamecode"), std::wstring::npos) << "no game";

    HttpGetBody(Control() + L"scenario?reset=1");
    ::DeleteFileW(SimFile(kServedName).c_str());
}

} // namespace
