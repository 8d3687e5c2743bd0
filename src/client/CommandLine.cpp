#include "client/CommandLine.h"

#include "framework/WebAddress.h"

#include <cwchar>

namespace client {

namespace {
constexpr std::wstring_view kFinisher = L"-d";
constexpr std::wstring_view kUninstall = L"-u";
constexpr std::wstring_view kFrameWnd = L"-frameWnd=";
constexpr std::wstring_view kGameUrl = L"-gameurl=";
constexpr std::wstring_view kCookie = L"-spCookie=";
constexpr std::wstring_view kPreparedFor = L"-preparedFor=";

// A '-' in a game URL that the host's reader would take for the start of a switch.
constexpr wchar_t kEncodedDash[] = L"%2D";

std::wstring_view FirstTwo(std::wstring_view s) { return s.substr(0, 2); }
std::wstring_view LastTwo(std::wstring_view s) { return s.size() < 2 ? s : s.substr(s.size() - 2); }

// The C library's wide decimal reading: leading white space, a sign, digits up
// to the first non-digit, 0 when there are none.
long ReadDecimal(std::wstring_view text)
{
    const std::wstring copy(text);
    return std::wcstol(copy.c_str(), nullptr, 10);
}

// A quoted program path in front is a file name, never a switch: what follows it.
std::wstring_view AfterProgramPath(std::wstring_view w)
{
    if (!w.empty() && w.front() == L'"') {
        const size_t closing = w.find(L'"', 1);
        if (closing != std::wstring_view::npos)
            return w.substr(closing + 1);
    }
    return w;
}

bool IsPreparedKey(std::wstring_view key)
{
    return key.size() == kPreparedKeyLength &&
           key.find_first_not_of(L"0123456789abcdefABCDEF") == std::wstring_view::npos;
}

// "<switch> <value>": the separator the parsers skip is one blank.
std::wstring SwitchAndValue(std::wstring_view sw, const std::wstring& value)
{
    std::wstring line(sw);
    line += L' ';
    line += value;
    return line;
}
} // namespace

StartMode DecideStartMode(std::wstring_view commandLine)
{
    if (FirstTwo(commandLine) == kFinisher)
        return StartMode::UpdateFinisher;
    // Stage 2's line is "-u", a separator and the installed path; only "-u" alone
    // is stage 1's. Looking at the end first would take an installed path that
    // ends in "-u" for stage 1 and ask the player again.
    if (FirstTwo(commandLine) == kUninstall && commandLine.size() > kUninstall.size())
        return StartMode::UninstallStage2;
    if (LastTwo(commandLine) == kUninstall)
        return StartMode::UninstallStage1;
    if (ParseHostSwitches(commandLine).frameHandle != 0)
        return StartMode::GameHost;
    if (ParsePreparedSwitches(commandLine))
        return StartMode::PreparedHost;
    return StartMode::Launcher;
}

std::optional<std::wstring> FinisherTarget(std::wstring_view commandLine)
{
    if (commandLine == kFinisher)
        return std::nullopt;
    return std::wstring(commandLine.size() > 3 ? commandLine.substr(3) : std::wstring_view{});
}

std::wstring UninstallStage2Target(std::wstring_view commandLine)
{
    return std::wstring(commandLine.size() > 3 ? commandLine.substr(3) : std::wstring_view{});
}

HostSwitches ParseHostSwitches(std::wstring_view commandLine)
{
    HostSwitches result;
    std::wstring_view w = commandLine;
    // A quoted program path in front is a file name, never a switch: a folder
    // named "x -frameWnd=5" must not give the process a frame to attach to.
    if (!w.empty() && w.front() == L'"') {
        const size_t closing = w.find(L'"', 1);
        if (closing != std::wstring_view::npos)
            w = w.substr(closing + 1);
    }

    if (const size_t at = w.find(kFrameWnd); at != std::wstring_view::npos) {
        w = w.substr(at + kFrameWnd.size());
        if (const size_t blank = w.find(L' '); blank != std::wstring_view::npos) {
            result.frameHandle = ReadDecimal(w.substr(0, blank));
            w = w.substr(blank);
        }
    }

    const size_t cookieAt = w.find(kCookie);
    if (const size_t p = w.find(kGameUrl); p != std::wstring_view::npos) {
        const size_t start = p + kGameUrl.size();
        if (cookieAt != std::wstring_view::npos)
            result.gameUrl = std::wstring(w.substr(start, cookieAt > start ? cookieAt - start : 0));
        else
            result.gameUrl = std::wstring(w.substr(start));
    }

    if (cookieAt != std::wstring_view::npos)
        result.cookies = std::wstring(w.substr(cookieAt + kCookie.size()));
    return result;
}

std::optional<PreparedSwitches> ParsePreparedSwitches(std::wstring_view commandLine)
{
    std::wstring_view w = AfterProgramPath(commandLine);
    while (!w.empty() && w.front() == L' ')
        w.remove_prefix(1);
    if (!w.starts_with(kPreparedFor))
        return std::nullopt;
    w.remove_prefix(kPreparedFor.size());
    const size_t blank = w.find(L' ');
    if (blank == 0 || blank == std::wstring_view::npos || blank > 10)
        return std::nullopt;
    const std::wstring_view digits = w.substr(0, blank);
    if (digits.find_first_not_of(L"0123456789") != std::wstring_view::npos)
        return std::nullopt;
    const unsigned long long pid = std::wcstoull(std::wstring(digits).c_str(), nullptr, 10);
    const std::wstring_view key = w.substr(blank + 1);
    if (pid == 0 || pid > 0xFFFFFFFFull || !IsPreparedKey(key))
        return std::nullopt;
    return PreparedSwitches{static_cast<unsigned long>(pid), std::wstring(key)};
}

std::vector<std::wstring> SplitCookieList(std::wstring_view list)
{
    std::vector<std::wstring> pieces;
    for (size_t semicolon; (semicolon = list.find(L';')) != std::wstring_view::npos;) {
        pieces.emplace_back(list.substr(0, semicolon + 1));
        list = list.substr(semicolon + 1);
    }
    pieces.emplace_back(list);
    return pieces;
}

bool IsSafeGameUrl(const std::wstring& url)
{
    // The URL comes from a web page and ends the host's command line: a web
    // address on one line, nothing the host could be made to open otherwise.
    return fw::IsWebAddress(url);
}

std::wstring EncodeGameUrlForHostLine(const std::wstring& url)
{
    // The host finds its switches by searching its whole command line, and start-up
    // reads a line that ends in "-u" as the uninstaller. So the '-' of every switch
    // text in the URL, and of a final "-u", is written as "%2D", which a web server
    // reads as the same address.
    std::wstring out;
    out.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        bool encode = false;
        if (url[i] == L'-') {
            for (std::wstring_view sw : {kFrameWnd, kGameUrl, kCookie})
                encode = encode || url.compare(i, sw.size(), sw) == 0;
            encode = encode || (i + 2 == url.size() && url[i + 1] == L'u');
        }
        if (encode)
            out += kEncodedDash;
        else
            out += url[i];
    }
    return out;
}

std::wstring PreparedHostCommandLine(const std::wstring& exePath, unsigned long launcherPid,
                                     const std::wstring& key)
{
    if (launcherPid == 0 || !IsPreparedKey(key))
        return {};
    return L"\"" + exePath + L"\" " + std::wstring(kPreparedFor) + std::to_wstring(launcherPid) + L" " + key;
}

std::wstring HostCommandLine(const std::wstring& exePath, long frameHandle, const std::wstring& gameUrl)
{
    if (!IsSafeGameUrl(gameUrl))
        return {};
    std::wstring line = L"\"" + exePath + L"\" " + std::wstring(kFrameWnd) + std::to_wstring(frameHandle) +
                        L" " + std::wstring(kGameUrl) + EncodeGameUrlForHostLine(gameUrl);
    if (line.size() > kLongestCommandLine)
        return {};
    return line;
}

std::wstring FinisherCommandLine(const std::wstring& target) { return SwitchAndValue(kFinisher, target); }

std::wstring UninstallStage2CommandLine(const std::wstring& installedExe)
{
    return SwitchAndValue(kUninstall, installedExe);
}

std::wstring UninstallShortcutArguments() { return std::wstring(kUninstall); }

} // namespace client
