#include "framework/Process.h"

#include "framework/Handles.h"

#include <vector>

namespace fw {

namespace {

// Creates the process; its handle, or an empty one when none was created.
ScopedHandle Create(const wchar_t* application, const std::wstring& commandLine, DWORD flags,
                    SECURITY_ATTRIBUTES* security, STARTUPINFOW& startup)
{
    // CreateProcessW may write into the command line, so it gets a private copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    PROCESS_INFORMATION info{};
    const BOOL ok = ::CreateProcessW(application, commandLine.empty() ? nullptr : line.data(),
                                     security, security, FALSE, flags, nullptr, nullptr,
                                     &startup, &info);
    const ScopedHandle thread(info.hThread);
    return ScopedHandle(ok ? info.hProcess : nullptr);
}

// The process runs on its own: no handle is kept.
bool Launch(const wchar_t* application, const std::wstring& commandLine, DWORD flags,
            SECURITY_ATTRIBUTES* security, STARTUPINFOW& startup)
{
    return static_cast<bool>(Create(application, commandLine, flags, security, startup));
}

} // namespace

bool StartDetachedProcess(const std::wstring& application, const std::wstring& commandLine)
{
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof(security);
    security.bInheritHandle = TRUE;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    return Launch(application.c_str(), commandLine, CREATE_DEFAULT_ERROR_MODE, &security, startup);
}

bool StartWithoutWindow(const std::wstring& application, const std::wstring& commandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    return Launch(application.c_str(), commandLine, CREATE_NO_WINDOW | CREATE_DEFAULT_ERROR_MODE, nullptr, startup);
}

ScopedHandle StartCommandLine(const std::wstring& commandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    return Create(nullptr, commandLine, NORMAL_PRIORITY_CLASS, nullptr, startup);
}

std::wstring QuoteArgument(const std::wstring& arg)
{
    // The rules of CommandLineToArgvW: backslashes are literal unless they precede
    // a quote; then each pair stands for one backslash and an odd one escapes it.
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

} // namespace fw
