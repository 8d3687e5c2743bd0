#include "support/LauncherDriver.h"

#include <vector>

namespace testing_support {

namespace {

// Calls `found` until it gives a window or `limitMs` has passed.
template <typename Find>
HWND WaitForWindow(Find found, DWORD limitMs)
{
    const ULONGLONG end = ::GetTickCount64() + limitMs;
    for (;;) {
        if (HWND hwnd = found())
            return hwnd;
        if (::GetTickCount64() >= end)
            return nullptr;
        ::Sleep(50);
    }
}

struct TopLevelSearch {
    DWORD pid;
    const std::wstring* title;
    int width;
    int height;
    HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND hwnd, LPARAM param)
{
    auto* s = reinterpret_cast<TopLevelSearch*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if ((s->pid && pid != s->pid) || !::IsWindowVisible(hwnd) || TextOf(hwnd) != *s->title)
        return TRUE;
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    if ((s->width && rc.right - rc.left != s->width) || (s->height && rc.bottom - rc.top != s->height))
        return TRUE;
    s->found = hwnd;
    return FALSE;
}

struct OwnedSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK MatchQuestion(HWND hwnd, LPARAM param)
{
    auto* s = reinterpret_cast<OwnedSearch*>(param);
    if (::GetWindow(hwnd, GW_OWNER) == s->owner && ::IsWindowVisible(hwnd) && ::GetDlgItem(hwnd, IDOK) &&
        ::GetDlgItem(hwnd, IDCANCEL)) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

LauncherProcess::LauncherProcess(const std::wstring& exe, const std::wstring& commandLine)
{
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_info))
        m_info = PROCESS_INFORMATION{};
}

LauncherProcess::~LauncherProcess()
{
    if (!m_info.hProcess)
        return;
    if (::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_info.hProcess, 99);
        ::WaitForSingleObject(m_info.hProcess, 10000);
    }
    ::CloseHandle(m_info.hThread);
    ::CloseHandle(m_info.hProcess);
}

long LauncherProcess::WaitForExit(DWORD limitMs)
{
    DWORD status = 0;
    if (!m_info.hProcess || ::WaitForSingleObject(m_info.hProcess, limitMs) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(m_info.hProcess, &status))
        return -1;
    return static_cast<long>(status);
}

HWND WaitForProcessWindow(DWORD pid, const std::wstring& title, int width, int height, DWORD limitMs)
{
    return WaitForWindow(
        [&]() -> HWND {
            TopLevelSearch search{pid, &title, width, height, nullptr};
            ::EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
            return search.found;
        },
        limitMs);
}

HWND FindDescendant(HWND parent, const std::wstring& className)
{
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[260] = {};
        ::GetClassNameW(child, name, static_cast<int>(std::size(name)));
        if (className == name)
            return child;
        if (HWND below = FindDescendant(child, className))
            return below;
    }
    return nullptr;
}

bool AnswerQuestionOf(HWND owner, int answer, DWORD limitMs)
{
    const HWND box = WaitForWindow(
        [&]() -> HWND {
            OwnedSearch search{owner, nullptr};
            ::EnumWindows(MatchQuestion, reinterpret_cast<LPARAM>(&search));
            return search.found;
        },
        limitMs);
    if (!box)
        return false;
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(box, answer)));
    return true;
}

std::wstring TextOf(HWND hwnd)
{
    // Another process's window answers WM_GETTEXT through its own thread; a hung
    // one gives empty text instead of blocking the test.
    wchar_t text[4096] = {};
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(hwnd, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                          &copied);
    return text;
}

} // namespace testing_support
