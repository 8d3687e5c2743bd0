// The self-update as the player watches it: the unmodified Orvane.exe, installed
// and started as its shortcut starts it, is offered a release that the platform
// simulator sends slowly. While the download runs, the login window answers at
// once, can be moved and minimised, and shows the download on a panel over the
// page; closing it stops the download; a refused or broken download takes the
// panel away and the login goes on. Arguments: the screenshot folder, Orvane.exe,
// the platform address, the simulator's control address, its files folder.
#include "client/Places.h"
#include "e2e/UpdateRoadSupport.h"
#include "install/InstallChecks.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"
#include "update/VersionResource.h"

#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <set>

using namespace testing_support;

namespace {

// The longest a window may take to answer a message while the download runs.
constexpr UINT kAnswerMs = 100;

std::wstring ClientExe() { return WindowsPathOf(TestArgument(2)); }

RECT RectOf(HWND hwnd)
{
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    return rc;
}

// The login popup lying on `login`.
HWND PopupOf(HWND login)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(login, &pid);
    // The popup comes once the login window is on screen.
    HWND popup = nullptr;
    PumpUntil(
        [&] {
            popup = FindOwnedWindow(login, [pid](HWND hwnd) {
                DWORD owner = 0;
                ::GetWindowThreadProcessId(hwnd, &owner);
                const RECT rc = RectOf(hwnd);
                return owner == pid && ::IsWindowVisible(hwnd) && rc.right - rc.left == 1050 &&
                       rc.bottom - rc.top == 594;
            });
            return popup != nullptr;
        },
        kUpdateWaitMs);
    return popup;
}

// True when the page (every control of the popup but its two buttons) takes input.
bool PageEnabled(HWND popup)
{
    bool any = false;
    for (HWND child = ::GetWindow(popup, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        if (id == IDC_LOGIN_MINIMIZE || id == IDC_LOGIN_CLOSE)
            continue;
        any = true;
        if (!::IsWindowEnabled(child))
            return false;
    }
    return any;
}

// The percentage a panel's text shows ("正在下载更新 45% 1.5 MB / 3.3 MB"); -1 when none.
int PercentIn(const std::wstring& text)
{
    const size_t sign = text.find(L'%');
    if (sign == std::wstring::npos)
        return -1;
    size_t start = sign;
    while (start > 0 && iswdigit(text[start - 1]))
        --start;
    return start == sign ? -1 : std::stoi(text.substr(start, sign - start));
}

// True when `login` answers a message within kAnswerMs.
bool Answers(HWND login)
{
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(login, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerMs, &result) != 0;
}

void Save(HWND login, const wchar_t* name)
{
    EXPECT_TRUE(SavePng(CaptureScreen(RectOf(login)), OutputFolder() + L"\\" + name)) << name;
}

class UpdateProgress : public UpdateRoadFixture {
protected:
    void SetUp() override
    {
        UpdateRoadFixture::SetUp();

        // The next release, made from the client itself; the client where the
        // installation puts it.
        const RaisedRelease release = MakeRaisedRelease(ClientExe(), m_next);
        ASSERT_EQ(release.error, L"");
        m_current = release.current;
        m_raised = release.raised;
        EnsureClientResFolder();
        ASSERT_TRUE(::CopyFileW(ClientExe().c_str(), m_p.installedExe.c_str(), FALSE));
    }
    // Serves `file` as the announced release, sent at `rate` bytes a second in `mode`.
    void Serve(const std::wstring& file, const wchar_t* mode, int rate)
    {
        ReleaseOffer offer = NextReleaseOffer(file, m_raised);
        offer.download = mode;
        offer.rate = rate;
        ASSERT_EQ(ServeRelease(Simulator(), offer), L"");
    }

    // The installed client's login window, once it shows.
    HWND StartLauncher(std::unique_ptr<ChildProcess>& launcher)
    {
        launcher = std::make_unique<ChildProcess>(m_p.installedExe, L"\"" + m_p.installedExe + L"\" 1");
        if (!launcher->Started())
            return nullptr;
        return WaitForLoginWindow(launcher->Id(), kUpdateWaitMs);
    }

    // The update log's last `count` lines.
    std::vector<std::wstring> LastLogLines(size_t count) const
    {
        const std::vector<std::wstring> lines = UpdateLogMessages(m_log);
        return std::vector<std::wstring>(lines.end() - static_cast<ptrdiff_t>(std::min(count, lines.size())),
                                         lines.end());
    }

    bool Exists(const std::wstring& path) const { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    TempDir m_dir;
    const std::wstring m_next = m_dir / L"Orvane.exe";
    std::wstring m_current;
    std::wstring m_raised;
};

TEST_F(UpdateProgress, TheWindowAnswersMovesAndMinimisesWhileThePanelShowsARisingPercentage)
{
    // About seven seconds for the 3.3 MB client.
    Serve(m_next, L"full", 500000);
    std::unique_ptr<ChildProcess> launcher;
    const HWND login = StartLauncher(launcher);
    ASSERT_TRUE(login) << "no login window";
    const HWND popup = PopupOf(login);
    ASSERT_TRUE(popup);
    // The window's opening (its browser and the installation, done on its thread
    // right after the artwork shows) ends before the login page can load and the
    // update begin; the update is watched from there on.
    ASSERT_TRUE(PumpUntil([&] { return Answers(login); }, kUpdateWaitMs));

    // When the window did not answer in time: the time into the run and the last
    // percentage seen (-1 before the panel).
    std::vector<std::pair<ULONGLONG, int>> unanswered;
    const ULONGLONG start = ::GetTickCount64();
    std::vector<int> percents;
    bool moved = false;
    bool minimised = false;
    const wchar_t* const shots[] = {L"update_progress_early.png", L"update_progress_late.png"};
    int shotsTaken = 0;
    const ULONGLONG end = ::GetTickCount64() + kUpdateWaitMs;
    // As long as the login window is on screen (it leaves it to hand over), it
    // is asked every few milliseconds; the panel is read as the player sees it.
    while (::WaitForSingleObject(launcher->Handle(), 10) == WAIT_TIMEOUT && ::GetTickCount64() < end) {
        if (!::IsWindowVisible(login))
            continue;
        if (!Answers(login) && ::IsWindowVisible(login))
            unanswered.emplace_back(::GetTickCount64() - start, percents.empty() ? -1 : percents.back());
        const HWND panel = UpdatePanelOf(launcher->Id());
        if (!panel)
            continue;
        const int percent = PercentIn(TextOf(panel));
        if (percent < 0)
            continue;
        percents.push_back(percent);
        if (percents.size() == 1) {
            // The panel lies over the page, which takes no input meanwhile.
            const RECT page = RectOf(popup);
            const RECT covered = RectOf(panel);
            EXPECT_TRUE(SameRect(covered, RECT{page.left, page.top + 60, page.left + 888, page.bottom}));
            EXPECT_FALSE(PageEnabled(popup));
        }
        // Two moments of the panel, before the window moves.
        if (shotsTaken < 2 && percent >= (shotsTaken == 0 ? 10 : 25)) {
            Save(login, shots[shotsTaken++]);
        }
        if (!moved && percent >= 30) {
            // Moved as a drag moves it: the popup and the panel follow.
            moved = true;
            ::SetWindowPos(login, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            EXPECT_TRUE(PumpUntil([&] { return RectOf(popup).left == 280 && RectOf(popup).top == 90; }, 2000));
            EXPECT_TRUE(PumpUntil([&] { return RectOf(panel).left == 280 && RectOf(panel).top == 150; }, 2000));
        }
        if (!minimised && percent >= 40) {
            // Minimised, the panel goes with the popup; restored, both come back.
            minimised = true;
            ::ShowWindow(login, SW_MINIMIZE);
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(panel) && !::IsWindowVisible(popup); }, 2000));
            ::ShowWindow(login, SW_RESTORE);
            EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(panel) && ::IsWindowVisible(popup); }, 2000));
        }
    }
    EXPECT_EQ(launcher->WaitForExit(kUpdateWaitMs), 0) << "the launcher did not hand over";
    EXPECT_TRUE(unanswered.empty()) << "the login window took longer than " << kAnswerMs
                                    << " ms to answer (ms into the run, percent): "
                                    << testing::PrintToString(unanswered);
    EXPECT_TRUE(moved && minimised) << "the panel never reached 40 %";
    EXPECT_EQ(shotsTaken, 2);
    // The percentage only rises, through several steps.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GE(std::set<int>(percents.begin(), percents.end()).size(), 5u);

    // The finisher put the release in place and started it.
    const HWND newLogin = WaitForLoginWindow(0, kUpdateWaitMs);
    ASSERT_TRUE(newLogin);
    EXPECT_TRUE(PumpUntil([&] { return ReadBytes(m_p.installedExe) == ReadBytes(m_next); }, kUpdateWaitMs));
    EXPECT_EQ(CloseLoginWindow(newLogin, kUpdateWaitMs), 0);
}

TEST_F(UpdateProgress, ClosingDuringTheDownloadStopsItInstallsNothingAndEndsWithStatusZero)
{
    // About seventeen seconds for the whole file: the close comes early in it.
    Serve(m_next, L"full", 200000);
    std::unique_ptr<ChildProcess> launcher;
    const HWND login = StartLauncher(launcher);
    ASSERT_TRUE(login) << "no login window";
    ASSERT_TRUE(PumpUntil(
        [&] {
            const HWND panel = UpdatePanelOf(launcher->Id());
            return panel && PercentIn(TextOf(panel)) >= 5;
        },
        kUpdateWaitMs));
    ::PostMessageW(login, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(AnswerQuestionOf(login, IDOK, 10000));
    EXPECT_EQ(launcher->WaitForExit(20000), 0);

    EXPECT_FALSE(Exists(m_tempExe)) << "the partial download stayed";
    EXPECT_EQ(ProcessesOf(m_tempExe, false), 0) << "a finisher runs";
    EXPECT_EQ(ReadBytes(m_p.installedExe), ReadBytes(ClientExe()));
    EXPECT_EQ(LastLogLines(2), (std::vector<std::wstring>{
                                   L"Update file refused:the player closed the client during the update",
                                   kLogSeparator}));
}

TEST_F(UpdateProgress, AYesEndsTheProcessWithinTwoSecondsWhenTheServerNeverAnswers)
{
    // The platform accepts the check's connection, or the download's, and never
    // answers. What Wine cannot show: on Windows a stop closes the request, which
    // breaks off the wait and lets the update's thread end by itself; Wine's
    // WinINet keeps waiting, and a connection never accepted (a dropped SYN,
    // which Wine's ignored connect time-out holds for minutes) cannot be made on
    // loopback. Both leave the thread waiting, as here: the process ends anyway,
    // since the login window waits for that thread only a moment.
    const struct {
        const char* name;
        const wchar_t* change;  // the scenario after the release is served
        const char* kind;       // the request that gets no answer, as the simulator logs it
    } cases[] = {
        {"during the check", L"version=stall", "version"},
        {"while the download waits for its answer", L"download=stall", "download"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(m_next, L"full", 0);
        ASSERT_NE(HttpGetBody(Control() + L"scenario?" + c.change).find("stall"), std::string::npos);
        const size_t since = Simulator().LoggedRequests();
        std::unique_ptr<ChildProcess> launcher;
        const HWND login = StartLauncher(launcher);
        ASSERT_TRUE(login) << "no login window";
        ASSERT_TRUE(PumpUntil([&] { return Simulator().Logged(since, c.kind); }, kUpdateWaitMs))
            << "the request never came";
        // The client now waits inside its request.
        PumpMessages(500);
        ::PostMessageW(login, WM_SYSCOMMAND, SC_CLOSE, 0);
        ASSERT_TRUE(AnswerQuestionOf(login, IDOK, 10000));
        const ULONGLONG yes = ::GetTickCount64();
        const long status = launcher->WaitForExitOrEnd(kUpdateWaitMs);
        const ULONGLONG took = ::GetTickCount64() - yes;
        EXPECT_EQ(status, 0);
        EXPECT_LE(took, 2000u) << "the process ended " << took << " ms after the yes";
        EXPECT_EQ(ProcessesOf(m_tempExe, false), 0) << "a finisher runs";
        EXPECT_EQ(ReadBytes(m_p.installedExe), ReadBytes(ClientExe()));
    }
}

TEST_F(UpdateProgress, ARefusedFileOrABrokenDownloadTakesThePanelAwayAndTheLoginGoesOn)
{
    const struct {
        const char* name;
        bool sameVersion;     // the client itself, not newer: refused once checked
        const wchar_t* mode;  // "short": the body stops half way
        std::wstring why;     // the log's last line before the separator (a prefix)
    } cases[] = {
        {"a file that is not newer", true, L"full", L"Update file refused:the version \""},
        {"a body that stops half way", false, L"short", L"Update file refused:the download is incomplete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW(m_log.c_str());
        // Both are served under one name: the first refusal must not spare the
        // second case its download.
        ::DeleteFileW(m_refused.c_str());
        Serve(c.sameVersion ? ClientExe() : m_next, c.mode, 1000000);
        std::unique_ptr<ChildProcess> launcher;
        const HWND login = StartLauncher(launcher);
        ASSERT_TRUE(login) << "no login window";
        const HWND popup = PopupOf(login);
        ASSERT_TRUE(popup);
        ASSERT_TRUE(PumpUntil([&] { return UpdatePanelOf(launcher->Id()) != nullptr; }, kUpdateWaitMs)) << "no panel";
        EXPECT_TRUE(PumpUntil([&] { return UpdatePanelOf(launcher->Id()) == nullptr; }, kUpdateWaitMs)) << "the panel stays";

        // The login goes on: its window answers, the page takes input again.
        EXPECT_EQ(::WaitForSingleObject(launcher->Handle(), 500), static_cast<DWORD>(WAIT_TIMEOUT));
        EXPECT_TRUE(::IsWindowVisible(login) && ::IsWindowVisible(popup));
        EXPECT_TRUE(PumpUntil([&] { return PageEnabled(popup); }, 2000));
        EXPECT_TRUE(Answers(login));
        const std::vector<std::wstring> last = LastLogLines(2);
        ASSERT_EQ(last.size(), 2u);
        EXPECT_EQ(last[0].rfind(c.why, 0), 0u) << testing::PrintToString(last[0]);
        EXPECT_EQ(last[1], kLogSeparator);
        EXPECT_FALSE(Exists(m_tempExe));
        EXPECT_EQ(ReadBytes(m_p.installedExe), ReadBytes(ClientExe()));
        EXPECT_EQ(CloseLoginWindow(login, kUpdateWaitMs), 0);
    }
}

} // namespace
