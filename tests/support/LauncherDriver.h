// Driving Orvane.exe as a real process from a test: starting it, finding its
// windows, answering its questions and waiting for its end.
#pragma once

#include <windows.h>

#include <string>

namespace testing_support {

// A started process; ended (and waited for) on destruction if still running.
class LauncherProcess {
public:
    // Starts `exe` with `commandLine` as its whole command line.
    LauncherProcess(const std::wstring& exe, const std::wstring& commandLine);
    LauncherProcess(const LauncherProcess&) = delete;
    LauncherProcess& operator=(const LauncherProcess&) = delete;
    ~LauncherProcess();

    bool Started() const { return m_info.hProcess != nullptr; }
    DWORD Id() const { return m_info.dwProcessId; }
    // The exit status once the process has ended within `limitMs`; -1 otherwise.
    long WaitForExit(DWORD limitMs);

private:
    PROCESS_INFORMATION m_info{};
};

// A visible top-level window of process `pid` (0: any) titled `title`, `width` × `height`
// when those are not 0, once there is one within `limitMs`; null otherwise.
HWND WaitForProcessWindow(DWORD pid, const std::wstring& title, int width, int height, DWORD limitMs);

// The first window below `parent` (any depth) of class `className`, or null.
HWND FindDescendant(HWND parent, const std::wstring& className);

// Answers the question box owned by `owner` (OK or Cancel) once it shows within
// `limitMs`; false when none showed.
bool AnswerQuestionOf(HWND owner, int answer, DWORD limitMs);

// The window text of a window of any process.
std::wstring TextOf(HWND hwnd);

} // namespace testing_support
