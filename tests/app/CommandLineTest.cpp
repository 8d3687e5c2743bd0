/*
 * Table-driven tests of the command-line parsing in app/CommandLine.h. They cover which start mode
 * a command line selects, the target path after "-d" and "-u", the values of the "-frameWnd=",
 * "-gameurl=" and "-spCookie=" switches, and how a cookie list is split. Each table row pairs an
 * input with its expected result, and one loop checks every row, naming the input on failure so a
 * bad row identifies itself.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using app::StartMode;

namespace {

struct ModeCase {
    const wchar_t* commandLine;
    StartMode mode;
};

// Anything matching neither switch rule, including the empty line and a lone "-", falls back to
// HostOrLauncher.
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
        EXPECT_EQ(app::DecideStartMode(c.commandLine), c.mode) << "command line: " << testing::PrintToString(std::wstring(c.commandLine));
}

// FinisherTarget drops "-d" and exactly one following character, whatever it is. So "-dx" gives
// empty text, and in "-d\tC:\x\a b.exe" only the tab goes, while the blank inside the path stays.
// "-d" alone has no separator to skip and gives no value.
TEST(CommandLine, FinisherTargetSkipsOneSeparatorCharacter)
{
    EXPECT_FALSE(app::FinisherTarget(L"-d").has_value());
    EXPECT_EQ(app::FinisherTarget(L"-d C:\\x\\a.exe").value(), L"C:\\x\\a.exe");
    EXPECT_EQ(app::FinisherTarget(L"-d\tC:\\x\\a b.exe").value(), L"C:\\x\\a b.exe");
    EXPECT_EQ(app::FinisherTarget(L"-d ").value(), L"");
    EXPECT_EQ(app::FinisherTarget(L"-dx").value(), L"");
    EXPECT_EQ(app::UninstallStage2Target(L"-u C:\\p\\a.exe"), L"C:\\p\\a.exe");
}

struct HostCase {
    const wchar_t* commandLine;
    long handle;
    const wchar_t* url;
    const wchar_t* cookies;  // null: no "-spCookie=" switch
};

// Where "-spCookie=" follows the URL, the URL stops just before the switch but keeps the blank
// ahead of it ("u "). With two "-frameWnd=" switches, the first one is read.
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
        const app::HostSwitches s = app::ParseHostSwitches(c.commandLine);
        EXPECT_EQ(s.frameHandle, c.handle);
        EXPECT_EQ(s.gameUrl, c.url);
        // ASSERT rather than EXPECT, so a missing cookie value ends the test before the
        // dereference below reads it.
        ASSERT_EQ(s.cookies.has_value(), c.cookies != nullptr);
        if (c.cookies) {
            EXPECT_EQ(*s.cookies, c.cookies);
        }
    }
}

// Each semicolon stays on the piece before it, and a final piece always follows the last
// semicolon. So "a=1;" gives a trailing empty piece, "" gives one empty piece, and ";;" gives
// three pieces.
TEST(CommandLine, SplitsCookieListsAfterEverySemicolon)
{
    using Pieces = std::vector<std::wstring>;
    EXPECT_EQ(app::SplitCookieList(L"a=1; b=2;c=3"), (Pieces{L"a=1;", L" b=2;", L"c=3"}));
    EXPECT_EQ(app::SplitCookieList(L"a=1;"), (Pieces{L"a=1;", L""}));
    EXPECT_EQ(app::SplitCookieList(L""), (Pieces{L""}));
    EXPECT_EQ(app::SplitCookieList(L";;"), (Pieces{L";", L";", L""}));
    EXPECT_EQ(app::SplitCookieList(L"k=v"), (Pieces{L"k=v"}));
}

} // namespace
