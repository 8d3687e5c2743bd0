// Helpers for the tests that run the real game host (Orvane.exe): a frame window
// standing in for the launcher frame, the host's process, a frame in a process
// of its own that a test can kill, and timing.
#pragma once

#include "frame/GameHostEmbedding.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace testing_support {

using Clock = std::chrono::steady_clock;
inline double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Orvane.exe as a Windows path (the test's second argument).
std::wstring OrvaneExe();
// This test program's own path.
std::wstring OwnPath();

// The colour a FrameWindow paints its whole client area with (0x00RRGGBB).
constexpr uint32_t kFrameColour = 0xFF00FF;

// A visible top-level window of this process in the frame's place: it paints
// itself in kFrameColour and remembers the window that sent it WM_GAMEWND_ATTACH.
class FrameWindow {
public:
    FrameWindow(int x, int y, int width, int height);
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;
    ~FrameWindow();
    HWND get() const { return m_hwnd; }
    HWND Attached() const { return m_attached; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hwnd = nullptr;
    HWND m_attached = nullptr;
};

// A started process that the test may wait for; one still running at the end of
// the test is ended.
class HostProcess {
public:
    HostProcess() = default;
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;
    ~HostProcess();
    // Starts `commandLine` (program path first).
    bool Start(const std::wstring& commandLine);
    // Takes the process that owns `window`.
    bool Open(HWND window);
    // Ends the process (when it still runs) and lets it go.
    void Terminate();
    // Lets the process go without ending it.
    void Release();
    DWORD Id() const { return m_id; }
    bool HasExited() const;
    // The exit status once the process has ended within `limitMs`, else
    // kStillRunning. Messages to this thread are taken while it waits.
    DWORD WaitForExit(DWORD limitMs);
    static constexpr DWORD kStillRunning = 0xDEADBEEF;

private:
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
};

// This test program again, showing a FrameWindow in a process of its own.
class FrameProcess {
public:
    FrameProcess();
    FrameProcess(const FrameProcess&) = delete;
    FrameProcess& operator=(const FrameProcess&) = delete;
    ~FrameProcess();
    HWND Window() const { return m_window; }
    void Kill();

private:
    HostProcess m_process;
    HWND m_window = nullptr;
};

// The process that owns `hwnd`.
DWORD ProcessOf(HWND hwnd);

// The dialog window of process `pid` over `frame`: a child of it or a top-level
// window it owns.
HWND HostWindowOf(DWORD pid, HWND frame);

// Waits until `host` lies over the frame's client area, below the title strip
// unless `fullScreen`; false when it does not within a few seconds.
bool HostCovers(HWND host, HWND frame, bool fullScreen);
// HostCovers, and for a host in child form also its place in the frame's client
// coordinates.
bool HostInPageArea(HWND host, HWND frame, bool fullScreen, frame::HostEmbedding form);
// "Child" or "OwnedPopup": the name of a test run in that form.
std::string HostFormName(frame::HostEmbedding form);
// The text the stand-in browser in the host shows (its URL, status, keys, page text).
std::wstring PageText(HWND host);
// Waits until the screen shows the page's background (the stand-in paints on the
// system's window colour) at client point (x, y) of `frame`.
bool ShowsPage(HWND frame, int x, int y);
// Whether the screen shows kFrameColour there now.
bool ShowsFrameColour(HWND frame, int x, int y);

// Entry points of the test program's two other roles.
bool IsFrameProcessCommandLine(int argc, char** argv);
int RunFrameProcess();
// Started by a launcher frame as its game host: starts Orvane.exe with the same
// switches instead (the path comes from the environment the test set) and ends
// with it, so that the frame's watch over the process it started sees the host.
bool IsGameHostCommandLine();
int ForwardToOrvane();
// Started as the game host for a game URL naming kHungHostPage: a host window
// that attaches itself to the frame and then never takes a message again.
constexpr wchar_t kHungHostPage[] = L"/hung-host";
bool IsHungHostCommandLine();
int RunHungHost();
void RememberOrvaneForForwarding();

// The child form of the game host, which the system would not choose under Wine.
// While an object lives, a host started as this test program (directly or by a
// launcher frame of this process) runs the host's own code here in child form,
// instead of handing over to Orvane.exe; a frame of this process is given the
// form through its seams (FrameSeams::hostEmbedding). The shipped exe is never
// told: it has no way to be.
class ChildHostForm {
public:
    ChildHostForm();
    ChildHostForm(const ChildHostForm&) = delete;
    ChildHostForm& operator=(const ChildHostForm&) = delete;
    ~ChildHostForm();
};
bool IsChildFormHostCommandLine();
int RunChildFormHost();

// `window`'s rectangle in the client coordinates of `frame`.
RECT RectInClientOf(HWND window, HWND frame);

} // namespace testing_support
