#include "client/CommandLine.h"

#include <gtest/gtest.h>

using client::StartMode;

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
    {L"-u", StartMode::UninstallStage1},                  // ends with "-u" is checked first
    {L"C:\\p\\a.exe 1", StartMode::HostOrLauncher},
    {L"\"C:\\p\\a.exe\"", StartMode::HostOrLauncher},
    {L"", StartMode::HostOrLauncher},
    {L"-", StartMode::HostOrLauncher},
    {L"-D x", StartMode::HostOrLauncher},                 // switches are case-sensitive
    {L"a.exe -U", StartMode::HostOrLauncher},
};

TEST(CommandLine, DecidesTheStartMode)
{
    for (const ModeCase& c : kModeCases)
        EXPECT_EQ(client::DecideStartMode(c.commandLine), c.mode) << "command line: " << testing::PrintToString(std::wstring(c.commandLine));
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
    const wchar_t* const paths[] = {L"C:\\p\\a.exe", L"C:\\p q\\中文\\a b.exe", L"-u", L"x"};
    for (const wchar_t* path : paths) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
        const std::wstring finisher = client::FinisherCommandLine(path);
        EXPECT_EQ(client::DecideStartMode(finisher), StartMode::UpdateFinisher);
        EXPECT_EQ(client::FinisherTarget(finisher).value_or(L"<none>"), path);

        const std::wstring stage2 = client::UninstallStage2CommandLine(path);
        if (std::wstring_view(path).ends_with(L"-u")) {
            // A path ending in "-u" makes the line look like stage 1's: installed
            // paths end in ".exe", so the builder never meets one.
            EXPECT_EQ(client::DecideStartMode(stage2), StartMode::UninstallStage1);
        } else {
            EXPECT_EQ(client::DecideStartMode(stage2), StartMode::UninstallStage2);
            EXPECT_EQ(client::UninstallStage2Target(stage2), path);
        }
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
};

TEST(CommandLine, HostLineReadsBackAsHandleAndUrl)
{
    for (const HostLineCase& c : kHostLineCases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.url)));
        const std::wstring line = client::HostCommandLine(L"C:\\p q\\Orvane.exe", c.handle, c.url);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(client::DecideStartMode(line), StartMode::HostOrLauncher);
        const client::HostSwitches s = client::ParseHostSwitches(line);
        EXPECT_EQ(s.frameHandle, c.handle);
        EXPECT_EQ(s.gameUrl, c.url);
        EXPECT_FALSE(s.cookies.has_value());
    }
}

TEST(CommandLine, RefusesGameUrlsThatCouldBeReadAsSwitches)
{
    const struct {
        const wchar_t* url;
        bool safe;
    } cases[] = {
        {L"http://127.0.0.1:18690/play_gamecode?sid=1", true},
        {L"https://h/play_gamecode?svname=1%E5%8C%BA", true},
        {L"HTTPS://h/p", true},  // schemes are case-insensitive, as for the external browser
        {L"http://h/p?x= -spCookie=sid=evil;", false},
        {L"http://h/p?-frameWnd=1", false},
        {L"http://h/p?-gameurl=x", false},
        {L"http://h/p\r\nx", false},
        {L"http://", false},
        {L"file:///C:/x.exe", false},
        {L"javascript:alert(1)", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(client::IsSafeGameUrl(c.url), c.safe) << testing::PrintToString(std::wstring(c.url));
        EXPECT_EQ(client::HostCommandLine(L"a.exe", 1, c.url).empty(), !c.safe);
    }
}

} // namespace
