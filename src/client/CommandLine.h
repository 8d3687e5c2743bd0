// The command-line grammar of the executable, as pure functions of the text that
// GetCommandLineW returns, so every mode decision can be checked without
// starting a process; and the builders of every command line the client starts
// itself, each reading back through the parser that takes it apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client {

enum class StartMode {
    UpdateFinisher,   // begins with "-d": put a downloaded executable in place
    UninstallStage2,  // "-u", a separator and a path: the copy started by stage 1
    UninstallStage1,  // ends with "-u": the uninstall shortcut or entry
    GameHost,         // a non-zero "-frameWnd=" handle: the game page inside that frame
    PreparedHost,     // "-preparedFor=", a launcher's process id and a key: a game
                      // host made ready ahead, waiting for its frame and game URL
    Launcher,         // everything else: the login window, then the launcher frame
};

// The first match of: begins with "-d"; begins with "-u" and goes on past it
// (stage 2's own form, decided before the end is looked at, so a path that ends
// in "-u" stays a path); ends with "-u"; a non-zero frame handle among the host
// switches; the prepared host's switches. Otherwise the launcher.
StartMode DecideStartMode(std::wstring_view commandLine);

// The file the update finisher replaces: the text from the fourth character on
// (the character after "-d" is a separator, whatever it is). No value when the
// command line is exactly "-d", which does nothing.
std::optional<std::wstring> FinisherTarget(std::wstring_view commandLine);

// The path after "-u" and its separator in an uninstall stage-2 command line.
std::wstring UninstallStage2Target(std::wstring_view commandLine);

struct HostSwitches {
    long frameHandle = 0;           // "-frameWnd=": non-zero selects the game host
    std::wstring gameUrl;           // "-gameurl=": may contain blanks
    std::optional<std::wstring> cookies;  // the text after "-spCookie=", when present
};

// Reads "-frameWnd=", "-gameurl=" and "-spCookie=" in one pass over the command
// line, after its program path when that comes first in quotes.
HostSwitches ParseHostSwitches(std::wstring_view commandLine);

// The prepared host's switches: the launcher that may hand it a frame, and the
// key that launcher gave it, which the hand-over must carry.
struct PreparedSwitches {
    unsigned long launcherPid = 0;
    std::wstring key;
};

// The number of characters of a prepared host's key: hexadecimal digits.
constexpr size_t kPreparedKeyLength = 32;

// Reads `-preparedFor=<pid> <key>` after the program path (when that comes first
// in quotes): a non-zero decimal process id, one blank and exactly
// kPreparedKeyLength hexadecimal digits ending the line. No value otherwise.
std::optional<PreparedSwitches> ParsePreparedSwitches(std::wstring_view commandLine);

// Cuts a cookie list after every ';' (the ';' stays with its piece, a blank after
// it starts the next piece); the rest after the last ';' is the final piece, even
// when it is empty.
std::vector<std::wstring> SplitCookieList(std::wstring_view list);

// --- Builders ---------------------------------------------------------------------

// True for a game URL that may go on the host's command line: a web address (see
// fw::IsWebAddress).
bool IsSafeGameUrl(const std::wstring& url);

// The game URL as it goes on the host's command line: the '-' of every text the
// host would read as a switch of its own ("-frameWnd=", "-gameurl=",
// "-spCookie="), and of a final "-u", written as "%2D" (the same address for a
// web server).
std::wstring EncodeGameUrlForHostLine(const std::wstring& url);

// The longest command line the system passes to a new process, in characters
// without the terminating NUL: CreateProcess takes 32,767 with it.
constexpr size_t kLongestCommandLine = 32766;

// The game-host command line: `"<exe>" -frameWnd=<handle> -gameurl=<url>`, the
// handle as a signed 32-bit decimal, the URL encoded as above and never cut. It
// always reads back as the game host with exactly these switches and the whole
// URL. Empty when the URL is not safe to pass or the line would be longer than
// the system takes (no host is started then: a host given the front of a signed
// address would only show the platform's error page).
std::wstring HostCommandLine(const std::wstring& exePath, long frameHandle, const std::wstring& gameUrl);

// The prepared host's command line: `"<exe>" -preparedFor=<pid> <key>`. Empty when
// the key is not what ParsePreparedSwitches reads back.
std::wstring PreparedHostCommandLine(const std::wstring& exePath, unsigned long launcherPid,
                                     const std::wstring& key);

// The update finisher's whole command line, "-d <target>", for the downloaded copy
// that replaces `target`.
std::wstring FinisherCommandLine(const std::wstring& target);

// Uninstall stage 2's whole command line, "-u <path>", naming the installed exe
// that the temporary copy removes.
std::wstring UninstallStage2CommandLine(const std::wstring& installedExe);

// The arguments of the uninstall shortcut and the Uninstall entry: they end the
// command line with "-u", which selects stage 1.
std::wstring UninstallShortcutArguments();

} // namespace client
