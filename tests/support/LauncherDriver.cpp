/*
 * Finds and waits for windows of the launcher and other processes by owner, title, size, class or
 * process image, answers their question boxes and closes them. It also reads the platform
 * simulator over HTTP, pulls string fields out of its log lines, and counts or ends processes by
 * executable path. WaitForWindow is the shared poll loop: each finder is a callback that returns a
 * window or null, and it is retried until it gives one or time runs out. Enumerations pass a small
 * search struct through LPARAM, and returning FALSE stops them at the first match.
 */
#include "support/LauncherDriver.h"

#include <vector>

namespace testing_support {

namespace {


// A pid, width or height of zero means any value; `found` stays null until a window matches.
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
    // Only visible windows whose text equals the title exactly are considered.
    if ((s->pid && pid != s->pid) || !::IsWindowVisible(hwnd) || TextOf(hwnd) != *s->title)
        return TRUE;
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    if ((s->width && rc.right - rc.left != s->width) || (s->height && rc.bottom - rc.top != s->height))
        return TRUE;
    s->found = hwnd;
    return FALSE;
}

} // namespace

// Only top-level windows whose owner is exactly `owner` are considered, and the first one `match`
// accepts is returned. An empty `match` accepts any owned window.
HWND FindOwnedWindow(HWND owner, const std::function<bool(HWND)>& match)
{
    struct Search {
        HWND owner;
        const std::function<bool(HWND)>* match;
        HWND found;
    } search{owner, &match, nullptr};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (::GetWindow(hwnd, GW_OWNER) != s->owner || (*s->match && !(*s->match)(hwnd)))
                return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[256] = {};
    ::GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
    return name;
}

HWND WaitForLoginWindow(DWORD pid, DWORD limitMs)
{
    return WaitForProcessWindow(pid, kLauncherTitle, kLoginWidth, kLoginHeight, limitMs);
}

HWND WaitForLoginWindowOf(const std::wstring& exe, DWORD limitMs)
{
    return WaitForWindow(
        [&]() -> HWND {
            // A zero limit makes the inner wait look once, with pid 0 meaning any process, while
            // the outer loop does the waiting. Only the first login window found is checked
            // against `exe`.
            const HWND login = WaitForLoginWindow(0, 0);
            // Image paths are compared without regard to case.
            return login && _wcsicmp(ExecutableOfWindow(login).c_str(), exe.c_str()) == 0 ? login : nullptr;
        },
        limitMs);
}

HWND WaitForWindow(const std::function<HWND()>& found, DWORD limitMs, DWORD stepMs)
{
    const ULONGLONG end = ::GetTickCount64() + limitMs;
    for (;;) {
        // `found` is tried before the deadline is checked, so a limit of 0 still gives it one try.
        if (HWND hwnd = found())
            return hwnd;
        if (::GetTickCount64() >= end)
            return nullptr;
        ::Sleep(stepMs);
    }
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
    // Depth-first: each child is checked, then its whole subtree, before the next sibling.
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

HWND GameHostOver(HWND frame)
{
    DWORD framePid = 0;
    ::GetWindowThreadProcessId(frame, &framePid);
    // A game host is a dialog-class window belonging to a process other than the frame's.
    const auto isHost = [framePid](HWND hwnd) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hwnd, &pid);
        return pid != framePid && ClassOf(hwnd) == L"#32770";
    };
    // A host owned by the frame comes first; otherwise a direct child of the frame is looked for.
    if (const HWND popup = FindOwnedWindow(frame, isHost))
        return popup;
    struct Search {
        HWND frame;
        const decltype(isHost)* isHost;
        HWND found;
    } search{frame, &isHost, nullptr};
    ::EnumChildWindows(
        frame,
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            // EnumChildWindows also visits grandchildren, so the parent check keeps only the
            // frame's own children.
            if (::GetParent(hwnd) != s->frame || !(*s->isHost)(hwnd))
                return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool AnswerQuestionOf(HWND owner, int answer, DWORD limitMs)
{
    const HWND box = WaitForWindow(
        [&] {
            return FindOwnedWindow(owner, [](HWND hwnd) {
                // A question box is a visible owned window with both an OK and a Cancel control.
                return ::IsWindowVisible(hwnd) && ::GetDlgItem(hwnd, IDOK) && ::GetDlgItem(hwnd, IDCANCEL);
            });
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

// --- The end-to-end roads: the platform simulator, processes by image, closing ------
#include "framework/Handles.h"
#include "framework/Internet.h"

#include <tlhelp32.h>

namespace testing_support {

std::string HttpGetBody(const std::wstring& url)
{
    std::string body;
    fw::InternetSession session;
    // The body is read fresh from the server each time, and nothing is written to the cache.
    fw::HttpFile file = session.OpenUrl(url, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE);
    char piece[4096];
    const bool whole = fw::ReadBody(file, piece, sizeof(piece), [&](const char* data, DWORD n) {
        body.append(data, n);
        return true;
    });
    // A read that did not finish gives an empty body rather than a cut-off one.
    if (!whole)
        body.clear();
    return body;
}

std::vector<std::string> SimulatorLog(const std::wstring& control, size_t since)
{
    std::vector<std::string> lines;
    const std::string text = HttpGetBody(control + L"log?since=" + std::to_wstring(since));
    // Only text ended by '\n' becomes a line; a trailing piece without one is dropped, so "a\nb\n"
    // gives two lines but "a\nb" gives just "a".
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::wstring JsonStringField(const std::string& line, const std::string& name)
{
    // The key matches only with exactly one space after the colon, as `"name": "`.
    const std::string key = "\"" + name + "\": \"";
    size_t at = line.find(key);
    if (at == std::string::npos)
        return {};
    std::string value;
    for (at += key.size(); at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\' && at + 1 < line.size()) {
            const char c = line[++at];
            // \r, \n and \t become their control characters; any other escaped character, such as
            // \" or \\, is kept as the character itself.
            value.push_back(c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c);
        } else {
            value.push_back(line[at]);
        }
    }
    // An empty value returns at once, before the conversion calls.
    if (value.empty())
        return {};
    // The first call measures the wide length; the second converts into a string of that size.
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), wide.data(), size);
    return wide;
}

namespace {
std::wstring ExecutableOf(HANDLE process)
{
    wchar_t image[MAX_PATH] = {};
    DWORD size = static_cast<DWORD>(std::size(image));
    // `size` comes back holding the number of characters written, which bounds the returned
    // string.
    return ::QueryFullProcessImageNameW(process, 0, image, &size) ? std::wstring(image, size) : std::wstring();
}
} // namespace

int ProcessesOf(const std::wstring& path, bool end)
{
    fw::ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // The handle is released rather than closed when the snapshot failed.
    if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) {
        snapshot.release();
        return 0;
    }
    int found = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        // Processes that cannot be opened with these rights are skipped and not counted.
        fw::ScopedHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE,
                                               FALSE, entry.th32ProcessID));
        // A wait that does not time out means the process has already ended, so it is skipped.
        if (!process || _wcsicmp(ExecutableOf(process.get()).c_str(), path.c_str()) != 0 ||
            ::WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT)
            continue;
        ++found;
        if (end) {
            ::TerminateProcess(process.get(), 98);
            ::WaitForSingleObject(process.get(), 10000);
        }
    }
    // Running matches are counted whether or not they were ended.
    return found;
}

std::wstring ExecutableOfWindow(HWND hwnd)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    fw::ScopedHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    return process ? ExecutableOf(process.get()) : std::wstring();
}

long CloseLoginWindow(HWND login, DWORD limitMs)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(login, &pid);
    fw::ScopedHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process)
        return -1;
    // -1 comes back when the process cannot be opened, no question box appears, or the process
    // does not exit in time.
    DWORD status = static_cast<DWORD>(-1);
    ::PostMessageW(login, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (AnswerQuestionOf(login, IDOK, limitMs) && ::WaitForSingleObject(process.get(), limitMs) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(process.get(), &status);
    return static_cast<long>(status);
}

HWND WaitForProcessDialog(DWORD pid, DWORD limitMs)
{
    struct Search {
        DWORD pid;
        HWND found;
    };
    return WaitForWindow(
        [&]() -> HWND {
            Search search{pid, nullptr};
            ::EnumWindows(
                [](HWND hwnd, LPARAM param) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(param);
                    DWORD owner = 0;
                    ::GetWindowThreadProcessId(hwnd, &owner);
                    // Longer class names are cut to 15 characters, which still tells "#32770"
                    // apart.
                    wchar_t cls[16] = {};
                    ::GetClassNameW(hwnd, cls, static_cast<int>(std::size(cls)));
                    if (owner == s->pid && ::IsWindowVisible(hwnd) && std::wstring(cls) == L"#32770") {
                        s->found = hwnd;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.found;
        },
        limitMs);
}

} // namespace testing_support
