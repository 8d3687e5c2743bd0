// Helpers shared by the tests: temporary folders, whole-file reads and writes,
// Linux paths of the build tree as Windows paths.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under %TEMP%, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

void RemoveTree(const std::wstring& path);
std::vector<unsigned char> ReadBytes(const std::wstring& path);
bool WriteBytes(const std::wstring& path, const void* data, size_t size);
bool WriteText(const std::wstring& path, const std::string& text);

// A path given on the command line by CTest (a Linux path) as Wine sees it.
std::wstring WindowsPathOf(const std::wstring& linuxPath);

// The MD5 digest of a file as 32 lower-case hexadecimal digits, as the update log
// writes it; empty when the file cannot be read. Computed here with the system's
// CryptoAPI, apart from the client's own digest, so that a fault in that shows.
std::wstring Md5Of(const std::wstring& path);

// The UTF-16 text of a UTF-16LE byte sequence.
std::wstring Utf16Text(const std::vector<unsigned char>& bytes);

// What a web server makes of a URL: every %XX is the byte XX (UTF-16 units
// stand for themselves otherwise).
std::wstring PercentDecoded(const std::wstring& url);

} // namespace testing_support

namespace testing_support {
// The test program's own command-line argument `index` (0 is the program), or empty text.
std::wstring TestArgument(int index);
} // namespace testing_support

namespace testing_support {
// The messages of the update log's lines, in order (the time and the tag cut off).
std::vector<std::wstring> UpdateLogMessages(const std::wstring& logPath);

// Creates the client folder and its "res" folder in the prefix's application data.
void EnsureClientResFolder();
} // namespace testing_support

namespace testing_support {
// Runs this thread's messages (through our pre-translate chain) until `done` is
// true or `limitMs` has passed; returns `done()`. A wait that never ends fails
// its test instead of hanging it.
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 5000);
} // namespace testing_support

namespace testing_support {
// A child process of the test: started at construction, ended (and waited for) on
// destruction if it still runs. Every test starts its programs through this.
class ChildProcess {
public:
    // Starts `application` (empty: the first word of `commandLine`) with `commandLine`
    // as its whole command line; `debugged` makes this process its debugger.
    ChildProcess(const std::wstring& application, const std::wstring& commandLine, bool debugged = false);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool Started() const { return m_info.hProcess != nullptr; }
    // The system's error when the process could not be started; 0 otherwise.
    DWORD StartError() const { return m_startError; }
    DWORD Id() const { return m_info.dwProcessId; }
    HANDLE Handle() const { return m_info.hProcess; }
    // The exit status once the process has ended within `limitMs`; -1 otherwise.
    long WaitForExit(DWORD limitMs);
    // The same, but a process still running after `limitMs` is ended.
    long WaitForExitOrEnd(DWORD limitMs);

private:
    PROCESS_INFORMATION m_info{};
    DWORD m_startError = 0;
};

// What a finished child process left: its exit status (-1 when it could not be
// started or did not end within a minute, and was ended), and, when asked for,
// the lines it wrote to the debugger output.
struct ProcessRun {
    DWORD exitCode = static_cast<DWORD>(-1);
    std::vector<std::wstring> debugLines;
};
// Runs `application` with `commandLine` as its whole command line and waits for
// it; `debugOutput` runs it under this process as its debugger to collect lines.
ProcessRun RunProcess(const std::wstring& application, const std::wstring& commandLine, bool debugOutput);
} // namespace testing_support

namespace testing_support {
// A window for a test to host things in: of the class `className`, which, given
// `proc`, this process registers once with that procedure (otherwise a system
// class such as "STATIC"). Null when it cannot be made.
HWND CreateTestWindow(const wchar_t* className, DWORD style, const RECT& rect, HWND parent = nullptr,
                      WNDPROC proc = nullptr, const wchar_t* text = L"");

// The same window, destroyed with this object.
class TestWindow {
public:
    TestWindow(const wchar_t* className, DWORD style, const RECT& rect, HWND parent = nullptr,
               WNDPROC proc = nullptr, const wchar_t* text = L"")
        : m_hwnd(CreateTestWindow(className, style, rect, parent, proc, text))
    {
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    ~TestWindow()
    {
        if (::IsWindow(m_hwnd))
            ::DestroyWindow(m_hwnd);
    }
    HWND get() const { return m_hwnd; }
    RECT Client() const
    {
        RECT rc{};
        ::GetClientRect(m_hwnd, &rc);
        return rc;
    }

private:
    HWND m_hwnd;
};
} // namespace testing_support
