// The road of one game walked by the unmodified Orvane.exe: what the end-to-end
// tests share. Each test program gets, as its arguments, the screenshot folder,
// Orvane.exe and the platform simulator's request log (Linux paths).
//
// Everything here looks at what a player sees or what the machine keeps: windows
// and their places, the screen's pixels, files, processes, and the requests the
// platform received. Input goes through the system's input queue (SendInput), as
// a player's does.
#pragma once

#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include <windows.h>

#include <string>
#include <vector>

namespace road {

using testing_support::Capture;

constexpr DWORD kWaitMs = 60000;
using testing_support::kLauncherTitle;
constexpr int kStripHeight = 30;   // the frame's title strip
constexpr char kFirstServer[] = "svname=1%E5%8C%BA";  // "1区" in the game URL

// --- The platform's side ----------------------------------------------------------

// One request the simulator logged (tools/platform-sim: kind, target, status, cookie).
struct PlatformRequest {
    std::string kind;    // "login", "version", "game", "download", "other"
    std::string target;  // as the client sent it
    int status = 0;      // 0: no answer was sent
    long sent = 0;       // body bytes sent
    std::string cookie;  // the Cookie header, empty without one
    std::string versionScenario;  // the version answer in force ("none": "-1")
};
// Every request the simulator has logged since it started.
std::vector<PlatformRequest> PlatformRequests();
// The requests of `kind` whose target contains `part`, logged from entry `since`
// on (an earlier PlatformRequests().size()).
std::vector<PlatformRequest> RequestsSince(size_t since, const std::string& kind, const std::string& part = {});
// Waits until there are at least `count` such requests.
bool WaitForRequests(size_t since, const std::string& kind, const std::string& part, size_t count,
                     DWORD limitMs = kWaitMs);

// --- The machine's side -----------------------------------------------------------

// The registry profile of Orvane.exe, where the installation mirrors its entry.
constexpr wchar_t kClientProfile[] = L"Software\\HalvexOrvane\\Orvane";

// Orvane.exe copied into a fresh download folder (not the client folder), after
// everything an installation makes has been removed: the road of a first start.
class DownloadedClient {
public:
    DownloadedClient();
    const std::wstring& Exe() const { return m_exe; }

private:
    testing_support::TempDir m_folder;
    std::wstring m_exe;
};

bool ProcessRuns(DWORD pid);
// Waits until process `pid` has ended (true) or `limitMs` has passed.
bool WaitForProcessEnd(DWORD pid, DWORD limitMs = kWaitMs);
// Ends process `pid` when it still runs (a test that failed half way).
void EndProcess(DWORD pid);

// The whole screen as it is now, saved as `name` in the screenshot folder.
Capture SaveScreen(const std::wstring& name);

// --- The login window -------------------------------------------------------------

// A visible login window of any process but `except`; null when none shows within
// kWaitMs (testing_support::WaitForLoginWindow waits for one of a given process).
HWND WaitForLoginWindowOtherThan(DWORD except);
// The popup's page window once it shows the platform's login page with its
// servers; null otherwise.
HWND WaitForLoginPage(HWND login);

// --- The frame --------------------------------------------------------------------

// The launcher frame of process `pid` once it is maximised to the work area.
HWND WaitForMaximisedFrame(DWORD pid);
// The game host's window over `frame` (a window of another process, inside the
// frame or owned by it), once there is one; null otherwise.
HWND WaitForGameHost(HWND frame);
// The text the stand-in browser of the host shows (URL, page text).
std::wstring GamePageText(HWND host);
// A player's click on the middle of button `id` of `window` (a button of the
// frame's title strip, of the login popup, of a question box).
void ClickButton(HWND window, int id);
// The title strip from x 203 on, 240 × 30, as the screen shows it now.
Capture StripLabel(HWND frame);
// (testing_support::ExpectedStripLabel draws it as it should be.)

// The question box `owner` shows, once it is there; null otherwise.
HWND WaitForQuestion(HWND owner);

} // namespace road
