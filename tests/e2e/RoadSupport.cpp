/*
 * Gives the road tests their view of the platform, the machine and the client's windows. Each call
 * of PlatformRequests reads the simulator's log file again, so a count taken before a step marks
 * where that step's requests begin. The window waits here all poll a finder through WaitFor while
 * this thread's messages run, for up to kWaitMs. DownloadedClient's constructor clears any earlier
 * installation and client profile before it copies Orvane.exe into its own folder, so the road
 * always begins with a first start.
 */
#include "e2e/RoadSupport.h"

#include "install/InstallChecks.h"
#include "support/LauncherDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace testing_support;

namespace road {

namespace {

// The value of "key" in one line of the simulator's log (JSON written by Python:
// `"key": "text"`, `"key": 200` or `"key": null`), as text; escapes other than
// \" and \\ are kept as they are (the targets are percent-encoded ASCII).
std::string JsonField(const std::string& line, const std::string& key)
{
    // The name carries its opening quote, so a key such as "subkind" does not match "kind".
    const std::string name = "\"" + key + "\": ";
    const size_t at = line.find(name);
    if (at == std::string::npos)
        return {};
    size_t i = at + name.size();
    // An unquoted value is a number or null and runs to the next comma or closing brace:
    // `"status": 200}` gives "200", while null gives empty text, which atoi later reads as 0.
    if (i < line.size() && line[i] != '"') {
        const size_t end = line.find_first_of(",}", i);
        const std::string value = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
        return value == "null" ? std::string() : value;
    }
    std::string value;
    // Quoted text runs from just past the opening quote to the first unescaped quote; `\"` and
    // `\\` keep only their second character, so `a\"b` gives `a"b`.
    for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
            ++i;
        value += line[i];
    }
    return value;
}

std::wstring ScreenshotPath(const std::wstring& name)
{
    // CreateDirectoryW fails when the folder is already there; that failure is ignored.
    const std::wstring folder = OutputFolder();
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\" + name;
}

// Calls `found` until it gives a window or `limitMs` has passed, running this
// thread's messages meanwhile.
template <typename Find>
HWND WaitFor(Find found, DWORD limitMs)
{
    HWND hwnd = nullptr;
    // The finder's result is stored inside the predicate, so after a timeout hwnd holds the last
    // miss, a null window.
    PumpUntil([&] { return (hwnd = found()) != nullptr; }, limitMs);
    return hwnd;
}

DWORD ProcessOfWindow(HWND hwnd)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

} // namespace

// --- The platform's side ----------------------------------------------------------

std::vector<PlatformRequest> PlatformRequests()
{
    std::vector<PlatformRequest> requests;
    // The log file named by test argument 3 holds one JSON object per line, one line for each
    // request the simulator answered.
    const std::vector<unsigned char> bytes = ReadBytes(WindowsPathOf(TestArgument(3)));
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(lines, line)) {
        // Only the last line can be unfinished, and once it is finished it takes the same place,
        // so indices taken earlier still hold.
        if (line.empty() || line.back() != '}')
            continue;  // a line still being written
        PlatformRequest request;
        request.kind = JsonField(line, "kind");
        request.target = JsonField(line, "target");
        // A missing status or sent field reads as 0.
        request.status = std::atoi(JsonField(line, "status").c_str());
        request.sent = std::atol(JsonField(line, "sent").c_str());
        request.cookie = JsonField(line, "cookie");
        // The only "version" key of a line is the scenario's.
        request.versionScenario = JsonField(line, "version");
        requests.push_back(request);
    }
    return requests;
}

std::vector<PlatformRequest> RequestsSince(size_t since, const std::string& kind, const std::string& part)
{
    const std::vector<PlatformRequest> all = PlatformRequests();
    std::vector<PlatformRequest> found;
    // `since` indexes the whole list: with since 5 and 8 entries, only entries 5 to 7 are checked;
    // a `since` past the end finds nothing.
    for (size_t i = since; i < all.size(); ++i)
        if (all[i].kind == kind && all[i].target.find(part) != std::string::npos)
            found.push_back(all[i]);
    return found;
}

bool WaitForRequests(size_t since, const std::string& kind, const std::string& part, size_t count, DWORD limitMs)
{
    // The log is read again on each poll, and only matching requests from `since` on are counted.
    return PumpUntil([&] { return RequestsSince(since, kind, part).size() >= count; }, limitMs);
}

// --- The machine's side -----------------------------------------------------------

DownloadedClient::DownloadedClient() : m_exe(m_folder / L"Orvane.exe")
{
    // Earlier installations and the profile key are removed first, so the copy starts as a first
    // start would.
    RemoveInstallation();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kClientProfile);
    EXPECT_FALSE(PathExists(Places().installedExe));
    EXPECT_TRUE(::CopyFileW(WindowsPathOf(TestArgument(2)).c_str(), m_exe.c_str(), FALSE)) << "no copy of Orvane.exe";
}

bool ProcessRuns(DWORD pid)
{
    // A pid that has ended (or cannot be opened) gives false; a zero-time wait that times out
    // means the process is not yet signalled.
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return false;
    const bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return runs;
}

bool WaitForProcessEnd(DWORD pid, DWORD limitMs)
{
    return PumpUntil([&] { return !ProcessRuns(pid); }, limitMs);
}

void EndProcess(DWORD pid)
{
    HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!process)
        return;
    // Only a process still running is terminated, with exit code 99, and then waited on for up to
    // ten seconds.
    if (::WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(process, 99);
        ::WaitForSingleObject(process, 10000);
    }
    ::CloseHandle(process);
}

Capture SaveScreen(const std::wstring& name)
{
    // Whatever was just changed is drawn first.
    PumpMessages(400);
    const Capture screen =
        CaptureScreen(RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)});
    EXPECT_TRUE(SavePng(screen, ScreenshotPath(name))) << "screenshot " << testing::PrintToString(name);
    return screen;
}

// --- The login window -------------------------------------------------------------

HWND WaitForLoginWindowOtherThan(DWORD except)
{
    return WaitFor(
        [&]() -> HWND {
            HWND login = WaitForLoginWindow(0, 0);
            // A login window of process `except` counts as none, so polling goes on until another
            // process shows one.
            return login && ProcessOfWindow(login) != except ? login : nullptr;
        },
        kWaitMs);
}

HWND WaitForLoginPage(HWND login)
{
    return WaitFor([&] { return LoginPageOf(login); }, kWaitMs);
}

// --- The frame --------------------------------------------------------------------

HWND WaitForMaximisedFrame(DWORD pid)
{
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return WaitFor(
        [&]() -> HWND {
            // The frame counts as maximised only when its size is the work area's and its top-left
            // corner is the work area's corner.
            HWND frame = WaitForProcessWindow(pid, kLauncherTitle, work.right - work.left, work.bottom - work.top, 0);
            const RECT rc = ScreenRect(frame);
            return frame && rc.left == work.left && rc.top == work.top ? frame : nullptr;
        },
        kWaitMs);
}

HWND WaitForGameHost(HWND frame)
{
    return WaitFor([&] { return GameHostOver(frame); }, kWaitMs);
}

std::wstring GamePageText(HWND host)
{
    HWND page = FindDescendant(host, L"Internet Explorer_Server");
    // Empty before the browser window exists inside the host.
    return page ? TextOf(page) : std::wstring();
}

void ClickButton(HWND window, int id)
{
    const RECT button = ScreenRect(::GetDlgItem(window, id));
    // A real pointer click at the button's centre, so the button must be visible on screen.
    Click(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
}

Capture StripLabel(HWND frame)
{
    // The label is captured from x 203 of the frame's client area, 240 pixels wide and
    // kStripHeight tall, for a pixel comparison.
    const POINT strip = ScreenPoint(frame, 203, 0);
    return CaptureScreen(RECT{strip.x, strip.y, strip.x + 240, strip.y + kStripHeight});
}

HWND WaitForQuestion(HWND owner)
{
    const HWND box = WaitFor([&] { return FindOwnedQuestionBox(owner); }, kWaitMs);
    // Drawn with its buttons before it is looked at or clicked.
    if (box && WaitUntilDrawn(box))
        WaitUntilDrawn(::GetDlgItem(box, IDOK));
    return box;
}


} // namespace road
