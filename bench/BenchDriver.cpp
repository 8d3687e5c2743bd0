// The Windows side of the benchmarks (bench/run): starts programs and times them
// from inside Wine, so that the client and the reference program are started and
// watched in exactly the same way. Prints "name value" lines for the script.
//
//   bench_driver window EXE REST_MS   start EXE (the minimal window program), time
//                                     until its window is visible, its private
//                                     memory after REST_MS, then close it
//   bench_driver road EXE REST_MS [SHOTS]
//                                     "Orvane.exe 1": start to login window shown,
//                                     click on the first server to game page shown
//                                     in the frame, private memory of the launcher
//                                     and the host after REST_MS, then exit (OK).
//                                     Each step seen is printed ("step NAME what");
//                                     with the folder SHOTS (the demo's road), a
//                                     screenshot of the screen is saved at each.
//   bench_driver login EXE            "Orvane.exe 1": start to login window shown
//                                     and drawn (at the display's scale), then
//                                     the launcher is ended
//   bench_driver download BASE_URL    the self-update against the platform at
//                                     BASE_URL, which announces a file that is no
//                                     program: its download, MD5 and checks, timed
//   bench_driver clean FOLDER         the client's cache cleaning of FOLDER, timed
//
// Exit status 0 when every step was seen; the first missing step is named on stderr.
#include "client/Places.h"
#include "frame/CacheClean.h"
#include "framework/Dpi.h"
#include "framework/Strings.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"
#include "update/Updater.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

constexpr DWORD kLimitMs = 60000;
constexpr DWORD kPollMs = 5;
constexpr wchar_t kMinimalTitle[] = L"Orvane bench minimal window";
// A line only the simulator's game page has.
constexpr wchar_t kGamePageMark[] = L"载入时间";
// What the frame's strip reads after a pick of the login page's first server.
constexpr wchar_t kFirstServerLabel[] = L"[ 1区 ]";

class Stopwatch {
public:
    Stopwatch() { ::QueryPerformanceCounter(&m_start); }
    double Milliseconds() const
    {
        LARGE_INTEGER now, frequency;
        ::QueryPerformanceCounter(&now);
        ::QueryPerformanceFrequency(&frequency);
        return 1000.0 * static_cast<double>(now.QuadPart - m_start.QuadPart) / static_cast<double>(frequency.QuadPart);
    }

private:
    LARGE_INTEGER m_start;
};

// Polls `found` every few milliseconds, so that the time a window takes to show is
// measured to the same small step on both sides.
HWND PollFor(const std::function<HWND()>& found)
{
    return WaitForWindow(found, kLimitMs, kPollMs);
}

HWND VisibleWindowOf(DWORD pid, const wchar_t* title, int width, int height)
{
    return WaitForProcessWindow(pid, title, width, height, 0);
}

// The private bytes of process `pid` in KiB, or -1. PagefileUsage: Windows gives the
// same number as PrivateUsage, and Wine fills only this one (the process's anonymous
// resident memory and its swap).
long long PrivateKib(DWORD pid)
{
    HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process)
        return -1;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    const bool ok = ::GetProcessMemoryInfo(process, &counters, sizeof(counters)) != FALSE;
    ::CloseHandle(process);
    return ok ? static_cast<long long>(counters.PagefileUsage / 1024) : -1;
}

void Report(const char* name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

int Missing(const char* step)
{
    std::fprintf(stderr, "bench_driver: %s\n", step);
    return 1;
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// The steps of the road as they are seen: printed, and with a screenshot each
// when a folder is given.
class Steps {
public:
    explicit Steps(std::wstring folder) : m_folder(std::move(folder)) {}

    void Seen(const char* name, const std::string& what)
    {
        ++m_count;
        std::string shot;
        if (!m_folder.empty()) {
            const std::string file = std::to_string(m_count) + "-" + name + ".png";
            const Capture screen =
                CaptureScreen(RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)});
            if (SavePng(screen, m_folder + L"\\" + std::wstring(file.begin(), file.end())))
                shot = " -> " + file;
        }
        std::printf("step %s %s%s\n", name, what.c_str(), shot.c_str());
        std::fflush(stdout);
    }

private:
    std::wstring m_folder;
    int m_count = 0;
};

std::string SizeText(HWND hwnd)
{
    const RECT rc = ScreenRect(hwnd);
    return std::to_string(rc.right - rc.left) + "x" + std::to_string(rc.bottom - rc.top) + " at (" +
           std::to_string(rc.left) + ", " + std::to_string(rc.top) + ")";
}

// Whether the frame's strip shows `label` on screen as the frame draws it.
bool StripReads(HWND frame, const std::wstring& label)
{
    const POINT strip = ScreenPoint(frame, 203, 0);
    const Capture shown = CaptureScreen(RECT{strip.x, strip.y, strip.x + 240, strip.y + 30});
    return DifferentPixels(shown, ExpectedStripLabel(label)) == 0;
}

int RunWindow(const std::wstring& exe, DWORD restMs)
{
    const Stopwatch clock;
    ChildProcess program(exe, Quoted(exe));
    if (!program.Started())
        return Missing("the minimal window program did not start");
    const HWND window = PollFor([&] { return VisibleWindowOf(program.Id(), kMinimalTitle, 0, 0); });
    if (!window)
        return Missing("no window of the minimal program");
    Report("window_shown_ms", clock.Milliseconds());
    ::Sleep(restMs);
    Report("window_private_kib", static_cast<double>(PrivateKib(program.Id())));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    return program.WaitForExit(kLimitMs) == 0 ? 0 : Missing("the minimal program did not end with 0");
}

int RunLogin(const std::wstring& exe)
{
    const Stopwatch start;
    ChildProcess launcher(exe, L"Orvane.exe 1");
    if (!launcher.Started())
        return Missing("Orvane.exe did not start");
    // The window at the display's scale (the screen is chosen so that it fits).
    const fw::Scale scale(fw::SystemDpi());
    const HWND login = PollFor([&] {
        return WaitForProcessWindow(launcher.Id(), kLauncherTitle, scale.Px(kLoginWidth), scale.Px(kLoginHeight), 0);
    });
    if (!login)
        return Missing("no login window at the display's scale");
    Report("login_shown_ms", start.Milliseconds());
    if (!WaitUntilDrawn(login, kLimitMs))
        return Missing("the login window is not drawn");
    Report("login_drawn_ms", start.Milliseconds());
    // Nothing after the window is measured: the launcher is ended at once.
    launcher.WaitForExitOrEnd(0);
    return 0;
}

int RunRoad(const std::wstring& exe, DWORD restMs, const std::wstring& shots)
{
    Steps steps(shots);
    const Stopwatch start;
    ChildProcess launcher(exe, L"Orvane.exe 1");
    if (!launcher.Started())
        return Missing("Orvane.exe did not start");
    const HWND login = PollFor([&] { return WaitForLoginWindow(launcher.Id(), 0); });
    if (!login)
        return Missing("no login window");
    Report("login_shown_ms", start.Milliseconds());
    if (!WaitUntilDrawn(login, kLimitMs))
        return Missing("the login window is not drawn");
    steps.Seen("login-window", "\"Orvane登录器\" " + SizeText(login));

    // The login page with its servers, in the popup's browser, on screen: the
    // page's white where its first server's row is.
    const HWND server = PollFor([&] { return LoginPageOf(login); });
    if (!server)
        return Missing("no login page with servers");
    if (!PumpUntil([&] { return ScreenColourAt(server, 400, 20) == PageBackground(); }, kLimitMs))
        return Missing("the login page is not on screen");
    steps.Seen("login-page", "the page lists the servers " + SizeText(server));

    ClickFirstServer(server);
    const Stopwatch pick;
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HWND frame = nullptr;
    HWND host = nullptr;
    const HWND game = PollFor([&]() -> HWND {
        if (!frame)
            frame = VisibleWindowOf(launcher.Id(), kLauncherTitle, work.right - work.left, work.bottom - work.top);
        if (frame && !host)
            host = GameHostOver(frame);
        if (!host || !::IsWindowVisible(host))
            return nullptr;
        HWND page = FindDescendant(host, L"Internet Explorer_Server");
        return page && TextOf(page).find(kGamePageMark) != std::wstring::npos ? page : nullptr;
    });
    if (!game)
        return Missing(frame ? (host ? "no game page in the host" : "no game host over the frame") : "no frame");
    Report("game_shown_ms", pick.Milliseconds());
    if (!PumpUntil([&] { return StripReads(frame, kFirstServerLabel); }, kLimitMs))
        return Missing("the strip does not read the first server's name");
    steps.Seen("frame", "maximised " + SizeText(frame) + ", its strip reads \"[ 1区 ]\", the game page below it");

    ::Sleep(restMs);
    DWORD hostPid = 0;
    ::GetWindowThreadProcessId(host, &hostPid);
    Report("launcher_private_kib", static_cast<double>(PrivateKib(launcher.Id())));
    Report("host_private_kib", static_cast<double>(PrivateKib(hostPid)));

    ::PostMessageW(frame, WM_COMMAND, MAKEWPARAM(IDC_FRAME_CLOSE, BN_CLICKED), 0);
    const HWND question = PollFor([&] { return FindOwnedQuestionBox(frame); });
    if (!question || !WaitUntilDrawn(question, kLimitMs) || !WaitUntilDrawn(::GetDlgItem(question, IDOK), kLimitMs))
        return Missing("no exit question");
    steps.Seen("exit-question", "question box " + SizeText(question));
    if (!AnswerQuestionOf(frame, IDOK, kLimitMs))
        return Missing("the exit question could not be answered");
    const long status = launcher.WaitForExit(kLimitMs);
    if (status != 0)
        return Missing("the launcher did not end with 0");
    steps.Seen("answered-ok", "Orvane.exe ended with status 0");
    return 0;
}

int RunDownload(const std::wstring& baseUrl)
{
    update::Updater module;
    module.Init(client::UpdateTempExeName(), client::ClientSubFolder());
    if (!module.CheckVersion(baseUrl, fw::LoadResString(IDS_VERSION_PAGE), L"1.0.1.0").Ok())
        return Missing("no update announced");
    const size_t logged = UpdateLogMessages(client::UpdateLogPath()).size();
    const Stopwatch clock;
    // The file is refused by the checks and deleted, so this returns.
    module.DownloadAndRun(module.DownloadUrl());
    Report("download_s", clock.Milliseconds() / 1000.0);
    const std::vector<std::wstring> lines = UpdateLogMessages(client::UpdateLogPath());
    for (size_t i = logged; i < lines.size(); ++i)
        if (lines[i].rfind(L"Finish download,file md5=", 0) == 0)
            return 0;
    return Missing("the download did not finish");
}

int RunClean(const std::wstring& folder)
{
    const Stopwatch clock;
    const int result = frame::CleanFolder(folder);
    Report("clean_ms", clock.Milliseconds());
    // What the cleaning left inside the folder (nothing, for a tree without desktop.ini).
    int left = 0;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            left += name != L"." && name != L"..";
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    Report("clean_left", left);
    return result == 1 && left == 0 ? 0 : Missing("the cleaning left entries behind");
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"window" && argc == 4)
        return RunWindow(argv[2], static_cast<DWORD>(_wtoi(argv[3])));
    if (mode == L"road" && (argc == 4 || argc == 5))
        return RunRoad(argv[2], static_cast<DWORD>(_wtoi(argv[3])), argc == 5 ? argv[4] : L"");
    if (mode == L"login" && argc == 3)
        return RunLogin(argv[2]);
    if (mode == L"download" && argc == 3)
        return RunDownload(argv[2]);
    if (mode == L"clean" && argc == 3)
        return RunClean(argv[2]);
    std::fprintf(stderr, "usage: bench_driver window EXE REST_MS | road EXE REST_MS [SHOTS] | login EXE | download BASE_URL | clean FOLDER\n");
    return 2;
}
