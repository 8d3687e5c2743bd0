#include "client/CommandLine.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <random>
#include <string>

using client::StartMode;
using testing_support::PercentDecoded;

namespace {

struct ModeCase {
    const wchar_t* commandLine;
    StartMode mode;
};

const ModeCase kModeCases[] = {
    {L"-d", StartMode::UpdateFinisher},
    {L"-d C:\\x\\a.exe", StartMode::UpdateFinisher},
    {L"-d C:\\x\\a.exe -u", StartMode::UpdateFinisher},  // begins "-d" and ends "-u": finisher wins
    {L"C:\\p\\a.exe -u", StartMode::UninstallStage1},
    {L"\"C:\\p\\a.exe\" -u", StartMode::UninstallStage1},
    {L"-u C:\\p\\a.exe", StartMode::UninstallStage2},
    {L"-u", StartMode::UninstallStage1},                  // "-u" alone has no path: stage 1
    {L"-u C:\\Orvane-u", StartMode::UninstallStage2},     // stage 2's form is decided before the end
    {L"-u -u", StartMode::UninstallStage2},
    {L"-u ", StartMode::UninstallStage2},
    {L"C:\\p\\a.exe 1", StartMode::Launcher},
    {L"\"C:\\p\\a.exe\"", StartMode::Launcher},
    {L"", StartMode::Launcher},
    {L"-", StartMode::Launcher},
    {L"-D x", StartMode::Launcher},                       // switches are case-sensitive
    {L"a.exe -U", StartMode::Launcher},
    {L"\"C:\\p\\a.exe\" -frameWnd=655432 -gameurl=http://h/", StartMode::GameHost},
    {L"\"C:\\p\\a.exe\" -frameWnd=0 -gameurl=http://h/", StartMode::Launcher},  // no frame: no host
    {L"\"C:\\p\\a.exe\" -frameWnd=655432", StartMode::Launcher},  // no blank after the handle
    {L"\"C:\\x -frameWnd=5 y\\a.exe\" 1", StartMode::Launcher},   // switch text inside the path
    {L"\"C:\\p\\a.exe\" -preparedFor=42 0123456789abcdefABCDEF0123456789", StartMode::PreparedHost},
    {L"\"C:\\p\\a.exe\" -preparedFor=42 0123456789abcdef", StartMode::Launcher},  // key too short
};

TEST(CommandLine, DecidesTheStartMode)
{
    for (const ModeCase& c : kModeCases)
        EXPECT_EQ(client::DecideStartMode(c.commandLine), c.mode) << "command line: " << testing::PrintToString(std::wstring(c.commandLine));
}

TEST(CommandLine, PreparedHostSwitchesAreReadStrictly)
{
    const std::wstring key(32, L'a');
    struct Case {
        std::wstring line;
        unsigned long pid;  // 0: no prepared host
    };
    const Case cases[] = {
        {L"\"C:\\p q\\a.exe\" -preparedFor=4242 " + key, 4242},
        {L"-preparedFor=7 " + key, 7},
        {L"\"C:\\p\\a.exe\" -preparedFor=0 " + key, 0},            // no launcher
        {L"\"C:\\p\\a.exe\" -preparedFor=4294967296 " + key, 0},   // beyond a process id
        {L"\"C:\\p\\a.exe\" -preparedFor=-5 " + key, 0},
        {L"\"C:\\p\\a.exe\" -preparedFor=5 " + key + L"0", 0},     // key too long
        {L"\"C:\\p\\a.exe\" -preparedFor=5 " + std::wstring(32, L'g'), 0},
        {L"\"C:\\p\\a.exe\" -preparedFor=5", 0},
        {L"\"C:\\x -preparedFor=5 " + key + L"\\a.exe\"", 0},       // switch text inside the path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        const auto parsed = client::ParsePreparedSwitches(c.line);
        ASSERT_EQ(parsed.has_value(), c.pid != 0);
        if (parsed) {
            EXPECT_EQ(parsed->launcherPid, c.pid);
            EXPECT_EQ(parsed->key, key);
        }
    }
    // The builder's line reads back; a key the reader would refuse makes no line.
    const auto back = client::ParsePreparedSwitches(client::PreparedHostCommandLine(L"C:\\p q\\a.exe", 99, key));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->launcherPid, 99u);
    EXPECT_EQ(client::PreparedHostCommandLine(L"a.exe", 99, L"x y"), L"");
    EXPECT_EQ(client::PreparedHostCommandLine(L"a.exe", 0, key), L"");
}

TEST(CommandLine, FinisherTargetSkipsOneSeparatorCharacter)
{
    EXPECT_FALSE(client::FinisherTarget(L"-d").has_value());
    EXPECT_EQ(client::FinisherTarget(L"-d C:\\x\\a.exe").value(), L"C:\\x\\a.exe");
    EXPECT_EQ(client::FinisherTarget(L"-d\tC:\\x\\a b.exe").value(), L"C:\\x\\a b.exe");
    EXPECT_EQ(client::FinisherTarget(L"-d ").value(), L"");
    EXPECT_EQ(client::FinisherTarget(L"-dx").value(), L"");
    EXPECT_EQ(client::UninstallStage2Target(L"-u C:\\p\\a.exe"), L"C:\\p\\a.exe");
}

struct HostCase {
    const wchar_t* commandLine;
    long handle;
    const wchar_t* url;
    const wchar_t* cookies;  // null: no "-spCookie=" switch
};

const HostCase kHostCases[] = {
    {L"a.exe -frameWnd=12345 -gameurl=u?a=1 b", 12345, L"u?a=1 b", nullptr},
    {L"\"C:\\p q\\a.exe\" -frameWnd=655432 -gameurl=http://h/play_gamecode?x=1&y=2", 655432,
     L"http://h/play_gamecode?x=1&y=2", nullptr},
    // Nothing after the number: no blank, so the handle stays 0 (launcher).
    {L"a.exe -frameWnd=12345", 0, L"", nullptr},
    // No blank after the number: the rest is not a handle, but the URL is still read.
    {L"a.exe -frameWnd=12345-gameurl=u", 0, L"u", nullptr},
    {L"a.exe -frameWnd=-42 -gameurl=u", -42, L"u", nullptr},
    {L"a.exe -frameWnd=  77 -gameurl=u", 0, L"u", nullptr},  // blank first: no digits before it
    {L"a.exe -frameWnd=abc -gameurl=u", 0, L"u", nullptr},
    {L"a.exe -frameWnd=12 -gameurl=u -spCookie=k=v", 12, L"u ", L"k=v"},
    {L"-gameurl=u -spCookie=k=v", 0, L"u ", L"k=v"},
    // The cookie switch before the URL: the URL's length is taken as 0.
    {L"a.exe -frameWnd=12 -spCookie=k=v -gameurl=u", 12, L"", L"k=v -gameurl=u"},
    {L"a.exe -spCookie=a=1; b=2", 0, L"", L"a=1; b=2"},
    {L"a.exe -gameurl=", 0, L"", nullptr},
    {L"a.exe 1", 0, L"", nullptr},
    {L"-frameWnd=9 -frameWnd=8 -gameurl=u", 9, L"u", nullptr},
};

TEST(CommandLine, ParsesTheGameHostSwitches)
{
    for (const HostCase& c : kHostCases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.commandLine)));
        const client::HostSwitches s = client::ParseHostSwitches(c.commandLine);
        EXPECT_EQ(s.frameHandle, c.handle);
        EXPECT_EQ(s.gameUrl, c.url);
        ASSERT_EQ(s.cookies.has_value(), c.cookies != nullptr);
        if (c.cookies) {
            EXPECT_EQ(*s.cookies, c.cookies);
        }
    }
}

TEST(CommandLine, SplitsCookieListsAfterEverySemicolon)
{
    using Pieces = std::vector<std::wstring>;
    EXPECT_EQ(client::SplitCookieList(L"a=1; b=2;c=3"), (Pieces{L"a=1;", L" b=2;", L"c=3"}));
    EXPECT_EQ(client::SplitCookieList(L"a=1;"), (Pieces{L"a=1;", L""}));
    EXPECT_EQ(client::SplitCookieList(L""), (Pieces{L""}));
    EXPECT_EQ(client::SplitCookieList(L";;"), (Pieces{L";", L";", L""}));
    EXPECT_EQ(client::SplitCookieList(L"k=v"), (Pieces{L"k=v"}));
}

} // namespace

namespace {

// Every command line the client builds is read back by the parser that takes it
// apart in the started process.
TEST(CommandLine, BuiltLinesReadBackThroughTheParser)
{
    const wchar_t* const paths[] = {L"C:\\p\\a.exe", L"C:\\p q\\中文\\a b.exe", L"-u", L"x", L"",
                                    L"C:\\Games\\Orvane-u", L"-d", L" -u", L"\"C:\\q\" -frameWnd=1 -gameurl=x"};
    for (const wchar_t* path : paths) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
        const std::wstring finisher = client::FinisherCommandLine(path);
        EXPECT_EQ(client::DecideStartMode(finisher), StartMode::UpdateFinisher);
        EXPECT_EQ(client::FinisherTarget(finisher).value_or(L"<none>"), path);

        const std::wstring stage2 = client::UninstallStage2CommandLine(path);
        EXPECT_EQ(client::DecideStartMode(stage2), StartMode::UninstallStage2);
        EXPECT_EQ(client::UninstallStage2Target(stage2), path);
    }
    EXPECT_EQ(client::DecideStartMode(L"\"C:\\p\\a.exe\" " + client::UninstallShortcutArguments()),
              StartMode::UninstallStage1);
}

struct HostLineCase {
    long handle;
    const wchar_t* url;
};

const HostLineCase kHostLineCases[] = {
    {655432, L"http://127.0.0.1/play_gamecode?a=1 b"},
    {-60876, L"https://h/x"},
    {1, L"HTTP://H/upper-case scheme"},
    {0x7FFFFFFF, L"http://h/play_gamecode?svname=1%E5%8C%BA"},
    // Quotes, blanks and backslashes before quotes travel as they are: the host
    // reads its URL to the end of the line, not as a quoted argument.
    {7, L"http://h/p?a=\"q r\"&b=\\\"c\\\\\"d"},
    {7, L"http://h/p?\" -x=9 \" \"\""},
    {7, L"http://h/dir\\"},
    {7, L"http://h/ \"  -u\\\\"},
};

TEST(CommandLine, HostLineReadsBackAsHandleAndUrl)
{
    for (const HostLineCase& c : kHostLineCases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.url)));
        const std::wstring line = client::HostCommandLine(L"C:\\p q\\Orvane.exe", c.handle, c.url);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(client::DecideStartMode(line), StartMode::GameHost);
        const client::HostSwitches s = client::ParseHostSwitches(line);
        EXPECT_EQ(s.frameHandle, c.handle);
        EXPECT_EQ(s.gameUrl, c.url);
        EXPECT_FALSE(s.cookies.has_value());
    }
}

TEST(CommandLine, RefusesGameUrlsThatAreNoWebAddressAndEncodesSwitchTexts)
{
    const struct {
        const wchar_t* url;
        const wchar_t* onLine;  // the URL as it goes on the host's line; null: refused
    } cases[] = {
        {L"http://127.0.0.1:18690/play_gamecode?sid=1", L"http://127.0.0.1:18690/play_gamecode?sid=1"},
        {L"https://h/play_gamecode?svname=1%E5%8C%BA", L"https://h/play_gamecode?svname=1%E5%8C%BA"},
        {L"HTTPS://h/p", L"HTTPS://h/p"},  // schemes are case-insensitive, as for the external browser
        {L"http://h/p?x= -spCookie=sid=evil;", L"http://h/p?x= %2DspCookie=sid=evil;"},
        {L"http://h/p?-frameWnd=1", L"http://h/p?%2DframeWnd=1"},
        {L"http://h/p?-gameurl=x", L"http://h/p?%2Dgameurl=x"},
        {L"http://h/p?a=-u", L"http://h/p?a=%2Du"},
        // Only a final "-u" and the exact switch texts: every other '-' stays.
        {L"http://my-host/p?-u=1&-spcookie=2-", L"http://my-host/p?-u=1&-spcookie=2-"},
        {L"http://h/p?-spCookie=-spCookie=", L"http://h/p?%2DspCookie=%2DspCookie="},
        {L"http://h/p\r\nx", nullptr},
        {L"http://", nullptr},
        {L"file:///C:/x.exe", nullptr},
        {L"javascript:alert(1)", nullptr},
        {L"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.url)));
        EXPECT_EQ(client::IsSafeGameUrl(c.url), c.onLine != nullptr);
        const std::wstring line = client::HostCommandLine(L"a.exe", 1, c.url);
        if (c.onLine)
            EXPECT_EQ(line, std::wstring(L"\"a.exe\" -frameWnd=1 -gameurl=") + c.onLine);
        else
            EXPECT_TRUE(line.empty());
    }
}

// For any game URL the frame accepts, the line it builds reads back as the game
// host with the same frame handle, no cookies and the whole URL, which decodes to
// the same address. The URLs are made of the pieces the reader looks for, so that
// switch texts, a final "-u", blanks, quotes, backslashes and escapes meet in
// every order, and some are thousands of characters long.
TEST(CommandLine, EveryHostLineReadsBackAsTheGameHost)
{
    const std::wstring pieces[] = {L"-spCookie=", L"-frameWnd=", L"-gameurl=", L"-u", L"-d", L"-", L"u", L" ",
                                   L"%2D", L"%", L"2", L"D", L"=", L";", L"a", L"/", L"?", L"&", L"区", L"\"",
                                   L"\\", L"\\\"", L"k=v"};
    const long handles[] = {1, 655432, 0x7FFFFFFF, -1, -60876, static_cast<long>(0x80000000u)};
    // Program paths long and short, with switch texts and blanks in them.
    const std::wstring exes[] = {L"C:\\Program Files\\Orvane.exe", L"C:\\" + std::wstring(300, L'p') + L"\\Orvane.exe",
                                 L"C:\\x -frameWnd=5 -u\\" + std::wstring(990, L'q') + L"\\Orvane.exe",
                                 L"C:\\" + std::wstring(1100, L'r') + L"\\-gameurl=-u"};
    std::mt19937 random(20261213);
    size_t longest = 0;
    for (int round = 0; round < 20000; ++round) {
        std::wstring url = random() % 2 ? L"http://127.0.0.1:18690/play_gamecode?" : L"https://h/";
        const size_t count = random() % 400 == 0 ? 400 + random() % 600 : random() % 12;
        for (size_t i = 0; i < count; ++i)
            url += pieces[random() % std::size(pieces)];
        const long handle = handles[random() % std::size(handles)];
        SCOPED_TRACE(testing::PrintToString(url) + " handle " + std::to_string(handle));

        const std::wstring exe = exes[random() % std::size(exes)];
        const std::wstring line = client::HostCommandLine(exe, handle, url);
        ASSERT_EQ(client::DecideStartMode(line), StartMode::GameHost);
        const client::HostSwitches read = client::ParseHostSwitches(line);
        ASSERT_EQ(read.frameHandle, handle);
        ASSERT_FALSE(read.cookies.has_value());
        ASSERT_EQ(read.gameUrl, client::EncodeGameUrlForHostLine(url));
        ASSERT_EQ(PercentDecoded(read.gameUrl), PercentDecoded(url));
        longest = std::max(longest, line.size());
    }
    EXPECT_GT(longest, 4000u) << "some lines were far longer than a 1024-character buffer";
}

// The line is as long as its parts, up to the longest command line the system
// passes on; a URL that would make it longer starts no host rather than a host
// with the front of the address.
TEST(CommandLine, HostLineTakesUrlsUpToTheSystemsLimitWhole)
{
    const std::wstring exe = L"C:\\Users\\a b\\AppData\\Roaming\\vexom\\qvrz\\Orvane.exe";
    const std::wstring front = L"\"" + exe + L"\" -frameWnd=-60876 -gameurl=";
    const std::wstring scheme = L"http://127.0.0.1:18690/play_gamecode?sig=";
    // A URL of `length` characters: the scheme and then a signature of letters.
    auto urlOf = [&](size_t length) { return scheme + std::wstring(length - scheme.size(), L'z'); };
    const size_t fits = client::kLongestCommandLine - front.size();
    const struct {
        size_t urlLength;
        bool started;
    } cases[] = {
        {1023, true},
        {1200, true},
        {8191, true},
        {fits - 1, true},
        {fits, true},      // the line is exactly the longest the system takes
        {fits + 1, false},
        {100000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("URL of " + std::to_string(c.urlLength) + " characters");
        const std::wstring url = urlOf(c.urlLength);
        const std::wstring line = client::HostCommandLine(exe, -60876, url);
        ASSERT_EQ(!line.empty(), c.started);
        if (c.started) {
            EXPECT_EQ(line, front + url);
            EXPECT_EQ(client::ParseHostSwitches(line).gameUrl, url);
        }
    }
    // Encoding makes a URL longer ("-u" at the end becomes "%2Du"): the limit is
    // the line's, after encoding.
    const std::wstring endsInU = urlOf(fits - 2) + L"-u";
    EXPECT_EQ(client::HostCommandLine(exe, -60876, urlOf(fits - 2) + L"xu").size(), client::kLongestCommandLine);
    EXPECT_TRUE(client::HostCommandLine(exe, -60876, endsInU).empty());
}

// A process starts with a line of exactly the longest length. The system's
// documentation gives 32,767 characters with the terminating NUL as its limit;
// Wine starts longer lines too, so the refusal of one character more cannot be
// shown here, and the constant is checked against the documented figure.
TEST(CommandLine, TheLongestLineStartsAProcess)
{
    static_assert(client::kLongestCommandLine + 1 == 32767);
    wchar_t self[MAX_PATH] = {};
    ASSERT_NE(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const std::wstring front = L"\"" + std::wstring(self) + L"\" ";
    std::wstring line = front + std::wstring(client::kLongestCommandLine - front.size(), L'z');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(::CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                                 &startup, &info));
    ::TerminateProcess(info.hProcess, 0);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
}

} // namespace
