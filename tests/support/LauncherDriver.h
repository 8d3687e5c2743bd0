// Driving Orvane.exe as a real process from a test: starting it, finding its
// windows, answering its questions and waiting for its end.
#pragma once

#include "support/TestSupport.h"

#include <windows.h>

#include <functional>
#include <string>

namespace testing_support {

// The launcher's title, which its login window and its frame both carry.
inline constexpr wchar_t kLauncherTitle[] = L"Orvane登录器";
// The login window's size: its artwork's.
inline constexpr int kLoginWidth = 1351;
inline constexpr int kLoginHeight = 747;

// A visible top-level window of process `pid` (0: any) titled `title`, `width` × `height`
// when those are not 0, once there is one within `limitMs`; null otherwise.
HWND WaitForProcessWindow(DWORD pid, const std::wstring& title, int width, int height, DWORD limitMs);

// The visible login window of process `pid` (0: any), once there is one within
// `limitMs`; null otherwise.
HWND WaitForLoginWindow(DWORD pid, DWORD limitMs);
// The visible login window of a process whose executable is `exe` (in any letter
// case), once there is one within `limitMs`; null otherwise.
HWND WaitForLoginWindowOf(const std::wstring& exe, DWORD limitMs);

// The first top-level window owned by `owner` (in any process) for which `match`
// holds, or any owned one without `match`; null when there is none.
HWND FindOwnedWindow(HWND owner, const std::function<bool(HWND)>& match = nullptr);

// The class name of a window of any process.
std::wstring ClassOf(HWND hwnd);

// Calls `found` every `stepMs` until it gives a window; null once `limitMs` has passed.
HWND WaitForWindow(const std::function<HWND()>& found, DWORD limitMs, DWORD stepMs = 50);

// The first window below `parent` (any depth) of class `className`, or null.
HWND FindDescendant(HWND parent, const std::wstring& className);

// The game host's dialog over `frame`: a dialog of another process owned by the
// frame (the popup form under Wine) or a child of it (the child form); null when
// there is none yet.
HWND GameHostOver(HWND frame);

// Answers the question box owned by `owner` (OK or Cancel) once it shows within
// `limitMs`; false when none showed.
bool AnswerQuestionOf(HWND owner, int answer, DWORD limitMs);

// The window text of a window of any process.
std::wstring TextOf(HWND hwnd);

} // namespace testing_support

// --- The end-to-end roads: the platform simulator, processes by image, closing ------
#include <vector>

namespace testing_support {

// One GET of `url` from the test (no cache); the body, empty when it fails.
std::string HttpGetBody(const std::wstring& url);

// The simulator's request log from entry `since` on, one JSON object a line,
// through its control address (".../_sim/").
std::vector<std::string> SimulatorLog(const std::wstring& control, size_t since);

// The value of the string field `name` of one JSON line, as UTF-16 (empty when the
// field is missing or null).
std::wstring JsonStringField(const std::string& line, const std::string& name);

// The live processes whose executable is `path`; ended first when `end` is set.
int ProcessesOf(const std::wstring& path, bool end);

// The full path of the executable of the process that owns `hwnd`; empty when unknown.
std::wstring ExecutableOfWindow(HWND hwnd);

// Closes a login window as a player does (its close command, yes to the question)
// and waits for its process; the exit status, or -1 when it did not end in time.
long CloseLoginWindow(HWND login, DWORD limitMs);

// The visible dialog window (class "#32770") of process `pid`, once there is one
// within `limitMs`; null otherwise.
HWND WaitForProcessDialog(DWORD pid, DWORD limitMs);

} // namespace testing_support
