/*
 * Implements the helpers for tests that run a game host: a popup FrameWindow that paints itself in
 * one colour and records the window sent with WM_GAMEWND_ATTACH, a HostProcess wrapper over one
 * process handle, window searches by process and class, and polled geometry and pixel checks. The
 * same test program also takes other roles, chosen by its command line. With --frame-process it
 * shows a FrameWindow in a process of its own. Started as a game host (" -frameWnd=" present), it
 * either forwards to the Orvane.exe path stored by RememberOrvaneForForwarding, plays a hung host,
 * or runs the host code in child form while ChildHostForm's variable is set.
 */
#include "GameHostTestSupport.h"

#include "browser/BrowserContainer.h"
#include "client/CommandLine.h"
#include "framework/Application.h"
#include "framework/Strings.h"
#include "frame/FrameEntry.h"
#include "frame/GameHostEmbedding.h"
#include "frame/GameHostProtocol.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/TestSupport.h"
#include "ui/SkinnedWindow.h"

#include <cstring>
#include <vector>

namespace testing_support {

namespace {
// Registers the frame's window class, and lets FrameProcess find that frame among another
// process's windows by class name.
constexpr wchar_t kFrameClass[] = L"OrvaneHostTestFrame";
// Kept in this process's environment so that a copy of this program started from here can read it
// back.
constexpr wchar_t kForwardVariable[] = L"ORVANE_TEST_HOST_EXE";
constexpr wchar_t kHostFormVariable[] = L"ORVANE_TEST_HOST_FORM";
// Compared with argv[1] only, in IsFrameProcessCommandLine.
constexpr char kFrameProcessArgument[] = "--frame-process";

// The value of the environment variable `name`, however long; empty when unset.
std::wstring Environment(const wchar_t* name)
{
    // Too small a buffer gives the size it needs, NUL included: `size` or more.
    return fw::ReadIntoGrowingBuffer(
        [name](wchar_t* buffer, DWORD size) { return ::GetEnvironmentVariableW(name, buffer, size); });
}
} // namespace

std::wstring OrvaneExe() { return WindowsPathOf(TestArgument(2)); }

std::wstring OwnPath() { return fw::ModulePath(); }

FrameWindow::FrameWindow(int x, int y, int width, int height)
{
    // The static lambda runs once per process, so every later FrameWindow reuses the same class
    // atom.
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kFrameClass;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        return ::RegisterClassW(&wc);
    }();
    // Passes `this` as the create parameter, which Proc stores on WM_NCCREATE. WS_CLIPCHILDREN
    // keeps the magenta fill from painting over a host attached as a child.
    m_hwnd = ::CreateWindowExW(0, MAKEINTATOM(atom), L"test frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y,
                               width, height, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    ::UpdateWindow(m_hwnd);
}

FrameWindow::~FrameWindow()
{
    // m_hwnd is null once WM_NCDESTROY has run, so a window that is already gone is not destroyed
    // again.
    if (m_hwnd)
        ::DestroyWindow(m_hwnd);
}

LRESULT CALLBACK FrameWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    // Messages that arrive before WM_NCCREATE find no pointer stored, so every use of `self`
    // checks it for null.
    auto* self = reinterpret_cast<FrameWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    // wParam carries the host's window handle, as RunHungHost sends it.
    case frame::WM_GAMEWND_ATTACH:
        if (self)
            self->m_attached = reinterpret_cast<HWND>(wParam);
        return 0;
    // Erasing is skipped because WM_PAINT fills the whole client area anyway.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(hwnd, &paint);
        // As a COLORREF this is 0x00BBGGRR. For magenta that gives 0xFF00FF, the same value as
        // kFrameColour's 0x00RRGGBB.
        HBRUSH brush = ::CreateSolidBrush(RGB(0xFF, 0x00, 0xFF));
        RECT client{};
        ::GetClientRect(hwnd, &client);
        ::FillRect(dc, &client, brush);
        ::DeleteObject(brush);
        ::EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_NCDESTROY:
        if (self)
            self->m_hwnd = nullptr;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HostProcess::~HostProcess() { Terminate(); }

void HostProcess::Terminate()
{
    // Exit code 1. The wait of up to 5 s lets the process end before its handle is closed.
    if (m_process && !HasExited()) {
        ::TerminateProcess(m_process, 1);
        ::WaitForSingleObject(m_process, 5000);
    }
    Release();
}

// Closes the handle but keeps m_id.
void HostProcess::Release()
{
    if (m_process)
        ::CloseHandle(m_process);
    m_process = nullptr;
}

bool HostProcess::Start(const std::wstring& commandLine)
{
    // Any process held from before is ended first.
    Terminate();
    // CreateProcessW may write into its command-line buffer, so it is given a writable,
    // NUL-terminated copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // No handles are inherited, and the child gets this process's environment and current
    // directory.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return false;
    ::CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_id = info.dwProcessId;
    return true;
}

bool HostProcess::Open(HWND window)
{
    m_id = ProcessOf(window);
    // These are the rights that HasExited, WaitForExit and Terminate use: waiting, reading the
    // exit code, and ending the process.
    m_process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, m_id);
    return m_process != nullptr;
}

bool HostProcess::HasExited() const
{
    // An object with no handle counts as exited, so Terminate on it only releases.
    return !m_process || ::WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0;
}

DWORD HostProcess::WaitForExit(DWORD limitMs)
{
    // Messages are taken meanwhile, as the launcher frame does: a host that is a
    // child of a window of this thread waits for it while its window goes.
    if (!m_process || !PumpUntil([&] { return HasExited(); }, limitMs))
        return kStillRunning;
    // If GetExitCodeProcess fails, kStillRunning is returned.
    DWORD code = kStillRunning;
    ::GetExitCodeProcess(m_process, &code);
    return code;
}

DWORD ProcessOf(HWND hwnd)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

namespace {
// A null `owner` accepts any parent. `found` receives the first match.
struct WindowSearch {
    DWORD pid;
    HWND owner;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    // Class names longer than 63 characters are cut off here.
    wchar_t cls[64] = {};
    ::GetClassNameW(hwnd, cls, 64);
    // GetParent gives a child window's parent and a top-level popup's owner, so one test covers
    // both host forms.
    if (ProcessOf(hwnd) == search->pid && std::wcscmp(cls, search->className) == 0 &&
        (!search->owner || ::GetParent(hwnd) == search->owner)) {
        search->found = hwnd;
        // Returning FALSE stops the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}
} // namespace

HWND HostWindowOf(DWORD pid, HWND frame)
{
    // "#32770" is the system dialog class. Top-level windows, the owned-popup form, are searched
    // first, then the frame's descendants for the child form.
    WindowSearch search{pid, frame, L"#32770", nullptr};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        ::EnumChildWindows(frame, MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

FrameProcess::FrameProcess()
{
    // Runs this executable again with --frame-process; in the child, RunFrameProcess shows the
    // frame.
    if (!m_process.Start(L"\"" + OwnPath() + L"\" " + std::wstring(kFrameProcessArgument,
                                                                    kFrameProcessArgument + std::strlen(kFrameProcessArgument))))
        return;
    // Polls up to 200 times with 100 ms between tries, about 20 s in all. m_window stays null if
    // no visible frame of that process appears, or if the start failed.
    for (int i = 0; i < 200 && !m_window; ++i) {
        WindowSearch search{m_process.Id(), nullptr, kFrameClass, nullptr};
        ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        m_window = search.found && ::IsWindowVisible(search.found) ? search.found : nullptr;
        if (!m_window)
            ::Sleep(100);
    }
}

FrameProcess::~FrameProcess() { Kill(); }

void FrameProcess::Kill() { m_process.Terminate(); }

bool HostCovers(HWND host, HWND frame, bool fullScreen)
{
    // Polls for up to 5 s, taking messages meanwhile. Example: a client area at screen (60,40) of
    // size 800x600 gives (60,40)-(860,640). Unless full screen, its top moves down by the title
    // strip height, and the host's screen rectangle must match exactly.
    return PumpUntil(
        [&] {
            RECT area{};
            ::GetClientRect(frame, &area);
            ::MapWindowPoints(frame, HWND_DESKTOP, reinterpret_cast<POINT*>(&area), 2);
            if (!fullScreen)
                area.top += ui::kTitleStripHeight;
            return SameRect(ScreenRect(host), area);
        },
        5000);
}

bool HostInPageArea(HWND host, HWND frame, bool fullScreen, frame::HostEmbedding form)
{
    if (!HostCovers(host, frame, fullScreen))
        return false;
    // The owned-popup form is judged by screen position alone. The child form must also match
    // GameHostArea in the frame's client coordinates.
    return form != frame::HostEmbedding::Child ||
           SameRect(RectInClientOf(host, frame), frame::GameHostArea(frame, fullScreen, frame::HostEmbedding::Child));
}

std::string HostFormName(frame::HostEmbedding form)
{
    return form == frame::HostEmbedding::Child ? "Child" : "OwnedPopup";
}

std::wstring PageText(HWND host)
{
    // Without a server window the result is empty, and the text is cut to 4095 characters.
    HWND server = browser::FindIEServerBelow(::GetDlgItem(host, IDC_GAME_VIEW));
    wchar_t text[4096] = {};
    if (server)
        ::GetWindowTextW(server, text, static_cast<int>(std::size(text)));
    return text;
}

namespace {
bool ScreenShows(HWND frame, int x, int y, uint32_t colour)
{
    const POINT at = ScreenPoint(frame, x, y);
    const Capture pixel = CaptureScreen(RECT{at.x, at.y, at.x + 1, at.y + 1});
    // The width check rejects a capture that failed.
    return pixel.width == 1 && pixel.At(0, 0) == colour;
}
} // namespace

bool ShowsPage(HWND frame, int x, int y)
{
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    // GetSysColor returns 0x00BBGGRR and Capture compares 0x00RRGGBB, so the bytes are swapped.
    // Example: RGB(0x10,0x20,0x30) is 0x302010 and becomes 0x102030.
    const uint32_t colour = (GetRValue(window) << 16) | (GetGValue(window) << 8) | GetBValue(window);
    return PumpUntil([&] { return ScreenShows(frame, x, y, colour); }, 5000);
}

// A single look with no waiting, unlike ShowsPage.
bool ShowsFrameColour(HWND frame, int x, int y) { return ScreenShows(frame, x, y, kFrameColour); }

bool IsFrameProcessCommandLine(int argc, char** argv)
{
    return argc > 1 && std::strcmp(argv[1], kFrameProcessArgument) == 0;
}

int RunFrameProcess()
{
    // The loop runs until GetMessageW returns 0 or -1. The test ends this process from outside
    // with FrameProcess::Kill.
    FrameWindow frame(60, 40, 800, 600);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}

// The leading space is part of the match, so the switch must follow another argument.
bool IsGameHostCommandLine() { return std::wcsstr(::GetCommandLineW(), L" -frameWnd=") != nullptr; }

void RememberOrvaneForForwarding() { ::SetEnvironmentVariableW(kForwardVariable, OrvaneExe().c_str()); }

int ForwardToOrvane()
{
    // Unset means nothing to forward to, so the process exits with 1.
    const std::wstring orvane = Environment(kForwardVariable);
    if (orvane.empty())
        return 1;
    const std::wstring line = ::GetCommandLineW();
    HostProcess host;
    // Keeps everything from " -frameWnd=" onwards and puts the quoted Orvane path in front.
    // Example: `"<this exe>" -frameWnd=5 x` becomes `"<orvane>" -frameWnd=5 x`.
    if (!host.Start(L"\"" + orvane + L"\"" + line.substr(line.find(L" -frameWnd="))))
        return 1;
    // This process stands for the host until it ends: the frame watches the
    // process it started until the host's window attaches.
    DWORD status = HostProcess::kStillRunning;
    // Each wait returns kStillRunning after 60 s without an exit, so the loop ends only once the
    // host has gone. `status` is then its exit code, which becomes this process's own.
    do
        status = host.WaitForExit(60000);
    while (!host.HasExited());
    host.Release();
    return static_cast<int>(status);
}

bool IsHungHostCommandLine()
{
    return IsGameHostCommandLine() && std::wcsstr(::GetCommandLineW(), kHungHostPage) != nullptr;
}

int RunHungHost()
{
    const client::HostSwitches switches = client::ParseHostSwitches(::GetCommandLineW());
    const HWND frame = reinterpret_cast<HWND>(static_cast<LONG_PTR>(switches.frameHandle));
    // A dialog-class popup owned by the frame, so HostWindowOf finds it as the owned-popup form.
    const HWND host = ::CreateWindowExW(0, L"#32770", L"hung host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, frame,
                                        nullptr, nullptr, nullptr);
    if (!host)
        return 1;
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(frame, frame::WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(host), 0, SMTO_NORMAL, 10000,
                          &answer);
    // A page's script that never returns: the window thread takes no message again.
    ::Sleep(60000);
    // Reached only if the process outlives the minute-long sleep.
    return 2;
}

ChildHostForm::ChildHostForm() { ::SetEnvironmentVariableW(kHostFormVariable, L"child"); }

// Passing nullptr removes the variable, so the form applies only while the object lives.
ChildHostForm::~ChildHostForm() { ::SetEnvironmentVariableW(kHostFormVariable, nullptr); }

bool IsChildFormHostCommandLine() { return IsGameHostCommandLine() && Environment(kHostFormVariable) == L"child"; }

int RunChildFormHost()
{
    // What the executable's start-up gives the game host: OLE for the page's control.
    fw::Application application;
    // OLE support is turned on before RunGameHost, which embeds the page's control.
    application.EnableControlContainer();
    const client::HostSwitches switches = client::ParseHostSwitches(::GetCommandLineW());
    const HWND frame = reinterpret_cast<HWND>(static_cast<LONG_PTR>(switches.frameHandle));
    // The host's result becomes this process's exit code.
    return frame::RunGameHost(frame, switches.gameUrl, frame::HostEmbedding::Child);
}

RECT RectInClientOf(HWND window, HWND frame)
{
    RECT rc = ScreenRect(window);
    ::MapWindowPoints(HWND_DESKTOP, frame, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

} // namespace testing_support
