/*
 * Drives a launcher frame from a test. RunFrame hands the frame to RunModalDriven along with a
 * readiness check, the script and a closing step, and afterwards ends every process that
 * StartSuspended recorded. Command and Answer act on the frame through WM_COMMAND messages.
 * Visible and the three state checks read the frame's button visibility and screen rectangle.
 * StartSuspended and EndHeldProcesses share one handle list guarded by a mutex.
 */
#include "FrameDriver.h"

#include "framework/Strings.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace testing_support {

namespace {

// The strip's nine buttons; InFullScreen requires every one of them to be hidden.
constexpr int kButtons[] = {IDC_FRAME_CLOSE,    IDC_FRAME_MAXIMIZE, IDC_FRAME_RESTORE,
                            IDC_FRAME_MINIMIZE, IDC_FRAME_SERVER,   IDC_FRAME_BOSSKEY,
                            IDC_FRAME_FULLSCREEN, IDC_FRAME_REFRESH, IDC_FRAME_CLEANCACHE};

// The processes StartSuspended made, ended once the frame's run is over: a
// frame that took a window of this test as its host no longer knows them, and
// Wine keeps the test's output open while any of them lives.
std::mutex g_heldLock;
// Each entry is a duplicated handle with terminate access only, so closing the handle returned to
// the caller leaves this one usable.
std::vector<fw::ScopedHandle> g_held;

void EndHeldProcesses()
{
    const std::lock_guard<std::mutex> lock(g_heldLock);
    for (const fw::ScopedHandle& process : g_held)
        ::TerminateProcess(process.get(), 1);
    // Clearing closes the held handles, so a later RunFrame ends only the processes started after
    // this point.
    g_held.clear();
}

RECT WorkArea()
{
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

} // namespace

void RunFrame(frame::LauncherFrame& frame, const std::function<void(HWND)>& script)
{
    // The frame shows itself while it is still setting up its buttons and hotkeys;
    // its strip's restore button comes last of what is seen.
    const auto shown = []() -> HWND {
        const HWND hwnd = WaitForProcessWindow(::GetCurrentProcessId(), fw::LoadResString(IDS_LAUNCHER_TITLE), 0, 0, 0);
        // Null until the restore button shows, so the script never starts while the frame is still
        // setting up.
        return hwnd && Visible(hwnd, IDC_FRAME_RESTORE) ? hwnd : nullptr;
    };
    const auto close = [](HWND hwnd) {
        // Posted rather than sent: the close opens a question, and a send would not return while
        // that question waited, so Answer could never reach it.
        Command(hwnd, IDC_FRAME_CLOSE, false);
        Answer(hwnd, IDOK);
    };
    RunModalDriven(frame, shown, script, close);
    // This runs after the modal run returns, so the frame gets the first chance to end its hosts
    // itself.
    EndHeldProcesses();
}

void Command(HWND frame, int id, bool wait)
{
    const WPARAM wParam = MAKEWPARAM(id, BN_CLICKED);
    // Like a real click, lParam carries the button's own window; it is null when the frame has no
    // such control.
    const LPARAM lParam = reinterpret_cast<LPARAM>(::GetDlgItem(frame, id));
    if (wait)
        ::SendMessageW(frame, WM_COMMAND, wParam, lParam);
    else
        ::PostMessageW(frame, WM_COMMAND, wParam, lParam);
}

fw::ScopedHandle StartSuspended(const std::wstring& commandLine)
{
    // CreateProcessW may write into its command line, so it is given a writable, null-terminated
    // copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                          &startup, &info))
        return {};
    ::CloseHandle(info.hThread);
    HANDLE kept = nullptr;
    // If duplication fails, the process still starts but is not tracked for ending.
    if (::DuplicateHandle(::GetCurrentProcess(), info.hProcess, ::GetCurrentProcess(), &kept, PROCESS_TERMINATE,
                          FALSE, 0)) {
        const std::lock_guard<std::mutex> lock(g_heldLock);
        g_held.emplace_back(kept);
    }
    return fw::ScopedHandle(info.hProcess);
}

bool Answer(HWND frame, int answer)
{
    HWND box = nullptr;
    // Pumps messages for up to 10 seconds while looking for a question box owned by the frame.
    PumpUntil([&] { return (box = FindOwnedQuestionBox(frame)) != nullptr; }, 10000);
    if (!box)
        return false;
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(box, answer)));
    return true;
}

HWND PageNoticeOf(HWND frame)
{
    return FindOwnedWindow(frame, [](HWND hwnd) { return ClassOf(hwnd) == L"OrvanePageNotice"; });
}

bool Visible(HWND frame, int id) { return ::IsWindowVisible(::GetDlgItem(frame, id)) != FALSE; }

bool InWorkArea(HWND frame)
{
    return SameRect(ScreenRect(frame), WorkArea()) && Visible(frame, IDC_FRAME_RESTORE) &&
           !Visible(frame, IDC_FRAME_MAXIMIZE);
}

bool InNormalState(HWND frame)
{
    const RECT work = WorkArea();
    // Centres a 1000 × 700 rectangle. For a work area of (0,0)-(1920,1040), left is 460 and top is
    // 170, giving (460,170)-(1460,870).
    const LONG left = work.left + (work.right - work.left - 1000) / 2;
    const LONG top = work.top + (work.bottom - work.top - 700) / 2;
    return SameRect(ScreenRect(frame), RECT{left, top, left + 1000, top + 700}) &&
           Visible(frame, IDC_FRAME_MAXIMIZE) && !Visible(frame, IDC_FRAME_RESTORE);
}

bool InFullScreen(HWND frame)
{
    // Full screen is measured from the origin across the primary screen's size, not the work area.
    if (!SameRect(ScreenRect(frame), RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}))
        return false;
    for (int id : kButtons)
        if (Visible(frame, id))
            return false;
    return true;
}

} // namespace testing_support
